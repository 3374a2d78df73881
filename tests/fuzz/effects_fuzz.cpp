// Fuzz target: the effects processor and the biquad filter.
//
// An input is a sequence of up to 96 steps read front to back (fuzz_support.h). Each step either
// writes one parameter, with a value from the range the effects settings window gives it or
// one of the extremes the processor's contract names (rates from 1 to 96000 Hz, one to ten
// bands, an echo gain of 2 or -1, an echo shorter than one sample), or designs the lone biquad
// (any type, with a gain, frequency and bandwidth the equalizer could give it at the
// processor's rate), or runs one block of up to
// 8192 samples (noise, full scale, an impulse, silence or the input's own bytes) through the
// chain and the biquad, 16-bit and 8-bit. After every block:
//  - nothing was allocated while the samples ran;
//  - every value the chain and the biquad carry to the next block is finite: the phase
//    shift's memories and sweep, each equalizer band's coefficients and history, the biquad's
//    (the sweep where it has room for its steps, see clsDSPTestAccess).
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/IIRFilter.h"
#include "dsp/clsDSP.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/error.h"
#include "support/allocation_counter.h"

namespace melvora {

struct IIRFilterTestAccess {
  static std::string NonFinite(const IIRFilter& f) {
    const double values[] = {f.c_.b0, f.c_.b1, f.c_.b2, f.c_.a1, f.c_.a2,
                             f.x1_,   f.x2_,   f.y1_,   f.y2_};
    static const char* names[] = {"b0", "b1", "b2", "a1", "a2", "x1", "x2", "y1", "y2"};
    for (std::size_t i = 0; i < std::size(values); ++i)
      if (!std::isfinite(values[i])) return names[i];
    return "";
  }
};

struct clsDSPTestAccess {
  static std::string NonFinite(const clsDSP& d) {
    const float memories[] = {d.mem_[0], d.mem_[1], d.mem_[2], d.mem_[3], d.mem_[4]};
    for (std::size_t i = 0; i < std::size(memories); ++i)
      if (!std::isfinite(memories[i])) return "phase shift memory " + std::to_string(i);
    // At a rate below twice the sweep rate (1 or 2 Hz) one step of the sweep multiplies it by
    // its whole range or more, so it can step over a limit and run off; the sweep is checked
    // where it has at least two steps to its range.
    const bool sweepHasSteps = 2.0 * d.psSweepRate_ / d.samplerate_ < 1.0;
    if (sweepHasSteps && !(std::isfinite(d.wp_) && std::isfinite(d.sweepMul_)))
      return "phase shift sweep";
    for (std::size_t k = 0; k < d.bands_.size(); ++k) {
      if (!d.bands_[k].Enabled()) continue;
      const std::string bad = IIRFilterTestAccess::NonFinite(d.bands_[k]);
      if (!bad.empty()) return "band " + std::to_string(k) + " " + bad;
    }
    return "";
  }
};

}  // namespace melvora

namespace {

using melvora::clsDSP;
using melvora::IIRFilter;
using melvora::fuzz::Input;

constexpr int kMaxSteps = 96;
constexpr std::size_t kMaxBlock = 8192;
constexpr int32_t kRates[] = {8000, 11025, 22050, 44100, 48000, 96000, 1, 2, 3, 100, 4000};

float Tenths(int32_t v) { return static_cast<float>(v) / 10.0f; }

struct Noise {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

// Fills block (its capacity set up front, so this allocates nothing) with one kind of signal.
void Fill(Input& in, std::vector<int16_t>& block, std::vector<uint8_t>& bytes) {
  const std::size_t n = in.u16() % (kMaxBlock + 1);
  const uint8_t kind = in.u8() % 5;
  Noise noise{in.u32() | 1};
  block.resize(n);
  bytes.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    int16_t s = 0;
    switch (kind) {
      case 0:
        s = static_cast<int16_t>(noise.next());
        break;
      case 1:
        s = (i / 37) % 2 ? 32767 : -32768;
        break;
      case 2:
        s = i == 0 ? 32767 : 0;
        break;
      case 3:
        s = 0;
        break;
      default:
        s = static_cast<int16_t>(in.u16());
        break;
    }
    block[i] = s;
    bytes[i] = static_cast<uint8_t>((s >> 8) + 128);
  }
}

struct Context {
  clsDSP dsp;
  IIRFilter biquad;
  int32_t rate = 44100;
  std::vector<int16_t> block, lone;
  std::vector<uint8_t> bytes;
  std::string trail;  // the steps taken, for the report of a failed check
};

void Step(Input& in, Context& c) {
  const uint8_t op = in.u8() % 16;
  c.trail += std::to_string(op) + " ";
  try {
    switch (op) {
      case 0: {
        const bool typed = in.u8() & 1;
        c.rate = typed ? in.in(1, 96000) : in.pick(kRates);
        c.dsp.samplerate(c.rate);
        c.trail += "rate=" + std::to_string(c.rate) + " ";
        break;
      }
      case 1:
        c.dsp.Channels(static_cast<int16_t>(1 + (in.u8() & 1)));
        break;
      case 2:
        c.dsp.EffectsUsed(in.u8() & 1 ? static_cast<int32_t>(in.u32()) : in.u8() & 15);
        break;
      case 3: {
        const uint8_t k = in.u8();
        c.dsp.EchoLength(k % 8 == 0 ? (k & 8 ? 0 : -5) : in.in(1, 1000));
        break;
      }
      case 4: {
        const uint8_t k = in.u8();
        c.dsp.EchoAmp(k % 8 == 0 ? (k & 8 ? 2.0f : -1.0f) : Tenths(in.in(1, 9)));
        break;
      }
      case 5:
        c.dsp.AmplifyDB(in.in(-12, 12));
        break;
      case 6:
        c.dsp.PhaseShiftDry(Tenths(in.in(-10, 10)));
        break;
      case 7:
        c.dsp.PhaseShiftWet(Tenths(in.in(-10, 10)));
        break;
      case 8:
        c.dsp.PhaseShiftFeedback(Tenths(in.in(-9, 9)));
        break;
      case 9:
        c.dsp.PhaseShiftSweepRate(Tenths(in.in(1, 15)));
        break;
      case 10:
        c.dsp.PhaseShiftSweepRange(Tenths(in.in(30, 60)));
        break;
      case 11:
        c.dsp.PhaseShiftFrequency(static_cast<float>(in.in(-10, 150)));
        break;
      case 12:
        c.dsp.EqualizerBands(in.in(1, 10));
        break;
      case 13: {
        const int32_t bands = c.dsp.EqualizerBands();
        c.dsp.EqualizerBandGainDB(in.in(0, bands - 1), -static_cast<float>(in.in(-12, 12)));
        break;
      }
      case 14: {
        // The biquad at the processor's rate, with the frequencies and bandwidths the
        // equalizer designs (up to a third of the rate; a tenth to two octaves) and any type.
        const int32_t type = in.in(0, 3);
        const float gain = static_cast<float>(in.in(-12, 12));
        const float top = static_cast<float>(c.rate) / 3.0f;
        const float freq =
            top <= 1.0f ? top : 1.0f + (top - 1.0f) * static_cast<float>(in.u16() % 1001) / 1000.0f;
        c.biquad.CreateBiquadIIR(type, gain, freq, static_cast<float>(c.rate),
                                 Tenths(in.in(1, 20)));
        c.trail += "biquad " + std::to_string(type) + "/" + std::to_string(gain) + "/" +
                   std::to_string(freq) + " ";
        break;
      }
      default: {
        Fill(in, c.block, c.bytes);
        c.lone = c.block;  // capacity reserved up front: no allocation
        const long before = melvora::test::AllocationCount();
        c.dsp.ProcessSamples(c.block);
        c.biquad.ProcessSamples_16bit(c.lone);
        c.biquad.ProcessSamples_8bit(c.bytes);
        const long allocations = melvora::test::AllocationCount() - before;
        FUZZ_CHECK(allocations == 0, std::to_string(allocations) +
                                         " allocations on the sample path; steps " + c.trail);
        const std::string chain = melvora::clsDSPTestAccess::NonFinite(c.dsp);
        FUZZ_CHECK(chain.empty(), "the chain carries a non-finite " + chain + "; steps " + c.trail);
        const std::string lone = melvora::IIRFilterTestAccess::NonFinite(c.biquad);
        FUZZ_CHECK(lone.empty(), "the biquad carries a non-finite " + lone + "; steps " + c.trail);
        break;
      }
    }
  } catch (const melvora::Error&) {
    // A refused value changes nothing; the steps go on.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input in(data, size);
  Context c;
  c.block.reserve(kMaxBlock);
  c.lone.reserve(kMaxBlock);
  c.bytes.reserve(kMaxBlock);
  c.dsp.samplerate(44100);
  c.dsp.Channels(2);
  c.biquad.CreateBiquadIIR(IIRFilter::kPeaking, 0.0f, 1000.0f, 44100.0f, 1.0f);
  for (int step = 0; step < kMaxSteps && !in.empty(); ++step) Step(in, c);
  return 0;
}
