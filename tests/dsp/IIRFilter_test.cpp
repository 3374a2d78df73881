/*
 * Checks the biquad filter by exact comparison, either with stored model outputs or with a second
 * filter that took a simpler path to the same state. Coefficients show whether a design is right.
 * The cleared or kept history is not compared directly, so tests run the same noise through both
 * filters and compare the samples. Blocks are filtered in place, which is why inputs are copied
 * before each call.
 */
#include "dsp/IIRFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/Fixtures.h"
#include "platform/core/error.h"

namespace melvora {
namespace {

// The same seed gives the same block within a build, so two filters can be fed equal input. The
// distribution's algorithm is left to the standard library, so don't pin literal outputs to this
// noise.
std::vector<int16_t> Noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> dist(-32768, 32767);
  std::vector<int16_t> v(n);
  for (auto& s : v) s = static_cast<int16_t>(dist(gen));
  return v;
}

// Compares with ==, without tolerance: two routes to one design must agree to the last bit, or
// their outputs could drift apart.
void ExpectSameCoefficients(const BiquadCoefficients& a, const BiquadCoefficients& b) {
  EXPECT_EQ(a.b0, b.b0);
  EXPECT_EQ(a.b1, b.b1);
  EXPECT_EQ(a.b2, b.b2);
  EXPECT_EQ(a.a1, b.a1);
  EXPECT_EQ(a.a2, b.a2);
}

// Designs and sample outputs worked out by the fixture script's float model, for all four
// responses; each block is also fed split in two, which must not change a sample.
TEST(IIRFilter, MatchesIndependentModelForEveryResponse) {
  const auto records = testing::ReadFixture("iir_cases.txt");
  // Six designs with six records each: design, coefficients, 16-bit input and output, 8-bit input
  // and output. The fatal check also stops the test when the fixture could not be read, before
  // records[r + 5] is indexed.
  ASSERT_EQ(records.size(), 6u * 6u);
  for (std::size_t r = 0; r < records.size(); r += 6) {
    const auto& d = records[r];
    ASSERT_EQ(d.key, "design");
    SCOPED_TRACE("type " + d.values[0] + " freq " + d.values[2]);
    // The design record holds type, gain, frequency, rate and bandwidth, in the argument order of
    // CreateBiquadIIR.
    const auto design = [&](IIRFilter& f) {
      f.CreateBiquadIIR(static_cast<int32_t>(d.I(0)), d.F(1), d.F(2), d.F(3), d.F(4));
    };
    IIRFilter whole;
    design(whole);
    const auto& c = records[r + 1].values;
    EXPECT_EQ(whole.Coefficients().b0, std::strtof(c[0].c_str(), nullptr));
    EXPECT_EQ(whole.Coefficients().b1, std::strtof(c[1].c_str(), nullptr));
    EXPECT_EQ(whole.Coefficients().b2, std::strtof(c[2].c_str(), nullptr));
    EXPECT_EQ(whole.Coefficients().a1, std::strtof(c[3].c_str(), nullptr));
    EXPECT_EQ(whole.Coefficients().a2, std::strtof(c[4].c_str(), nullptr));
    EXPECT_EQ(whole.IIRType(), d.I(0));

    auto block = records[r + 2].Ints<int16_t>();
    const auto expected = records[r + 3].Ints<int16_t>();
    // The halves must be copied before whole overwrites block with its output. The cut at 611
    // needs a fixture block of at least that many samples.
    std::vector<int16_t> head(block.begin(), block.begin() + 611), tail(block.begin() + 611, block.end());
    whole.ProcessSamples_16bit(block);
    EXPECT_EQ(block, expected);

    IIRFilter split;
    design(split);
    // The tail only matches if the filter carries its last inputs and outputs over from the head
    // call.
    split.ProcessSamples_16bit(head);
    split.ProcessSamples_16bit(tail);
    head.insert(head.end(), tail.begin(), tail.end());
    EXPECT_EQ(head, expected);

    design(whole);  // a new design restarts from rest
    auto block8 = records[r + 4].Ints<uint8_t>();
    whole.ProcessSamples_8bit(block8);
    EXPECT_EQ(block8, records[r + 5].Ints<uint8_t>());
  }
}

// 0 dB peaking: b0 = 1, b1 = a1, b2 = a2, and every 16-bit value comes back, -32768 included.
TEST(IIRFilter, PeakingAtZeroDecibelsIsUnity) {
  struct Case { float freq, rate, bw; };
  for (const Case& c : {Case{80.0f, 44100.0f, 1.3033856f}, Case{1084.0f, 44100.0f, 1.3033856f},
                        Case{14700.0f, 44100.0f, 1.3033856f}, Case{2667.0f, 8000.0f, 0.87667f},
                        Case{30.0f, 96000.0f, 0.1f}}) {
    IIRFilter f;
    f.CreateBiquadIIR(IIRFilter::kPeaking, 0.0f, c.freq, c.rate, c.bw);
    EXPECT_EQ(f.Coefficients().b0, 1.0f);
    EXPECT_EQ(f.Coefficients().b1, f.Coefficients().a1);
    EXPECT_EQ(f.Coefficients().b2, f.Coefficients().a2);
    std::vector<int16_t> all;
    // The ramp covers each 16-bit value once, the noise adds irregular steps, and the last six
    // samples jump between the two extremes, where a rounding error would be most likely to clip.
    for (int v = -32768; v <= 32767; ++v) all.push_back(static_cast<int16_t>(v));
    auto noise = Noise(20000, 7);
    all.insert(all.end(), noise.begin(), noise.end());
    all.insert(all.end(), {-32768, -32768, 32767, -32768, 32767, 32767});
    auto out = all;
    f.ProcessSamples_16bit(out);
    EXPECT_EQ(out, all) << "freq " << c.freq << " rate " << c.rate;

    // 8-bit too: 1 is exactly -1 and comes back as 1; 0 lies below -1 and clips back to 0.
    std::vector<uint8_t> bytes;
    for (int round = 0; round < 3; ++round) {
      // 37 is odd, so v * 37 mod 256 reaches each byte exactly once per round, in scattered order:
      // 0, 37, 74 and so on, with v = 7 giving 259 - 256 = 3.
      for (int v = 0; v <= 255; ++v) bytes.push_back(static_cast<uint8_t>((v * 37 + round) % 256));
    }
    bytes.insert(bytes.end(), {0, 1, 255, 128, 0, 0, 255});
    auto bytesOut = bytes;
    // Designing again clears the history left by the 16-bit run, so the bytes start from rest.
    f.CreateBiquadIIR(IIRFilter::kPeaking, 0.0f, c.freq, c.rate, c.bw);
    f.ProcessSamples_8bit(bytesOut);
    EXPECT_EQ(bytesOut, bytes) << "freq " << c.freq << " rate " << c.rate;
  }
}

// A new filter is enabled but its coefficients are all zero, so it outputs zero instead of passing
// samples through. Zero is 0 in 16-bit samples and the midpoint 128 in unsigned 8-bit ones.
TEST(IIRFilter, NewObjectSilencesEverySample) {
  IIRFilter f;
  EXPECT_TRUE(f.Enabled());
  EXPECT_EQ(f.samplerate(), 0);
  auto s16 = Noise(500, 3);
  f.ProcessSamples_16bit(s16);
  EXPECT_EQ(s16, std::vector<int16_t>(500, 0));
  std::vector<uint8_t> s8 = {0, 1, 127, 128, 129, 255};
  f.ProcessSamples_8bit(s8);
  EXPECT_EQ(s8, std::vector<uint8_t>(6, 128));
}

// An empty block and a disabled filter both leave the history as it was: the stream goes on
// exactly as if those calls had not been made.
TEST(IIRFilter, EmptyBlockAndDisabledFilterKeepHistory) {
  const auto a = Noise(300, 11), b = Noise(300, 12);
  IIRFilter reference;
  reference.CreateBiquadIIR(IIRFilter::kLowPass, 0.0f, 500.0f, 8000.0f, 1.0f);
  auto ra = a, rb = b;
  // The reference hears a and b back to back. The filter under test gets an empty block and two
  // disabled calls between them and must still produce the same b.
  reference.ProcessSamples_16bit(ra);
  reference.ProcessSamples_16bit(rb);

  IIRFilter f;
  f.CreateBiquadIIR(IIRFilter::kLowPass, 0.0f, 500.0f, 8000.0f, 1.0f);
  auto fa = a, fb = b;
  f.ProcessSamples_16bit(fa);
  std::vector<int16_t> empty;
  f.ProcessSamples_16bit(empty);
  EXPECT_TRUE(empty.empty());
  f.Enabled(false);
  auto untouched = Noise(100, 13);
  const auto copy = untouched;
  f.ProcessSamples_16bit(untouched);
  EXPECT_EQ(untouched, copy);
  std::vector<uint8_t> bytes = {0, 50, 255};
  f.ProcessSamples_8bit(bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 50, 255}));
  f.Enabled(true);
  f.ProcessSamples_16bit(fb);
  EXPECT_EQ(fa, ra);
  EXPECT_EQ(fb, rb);
}

TEST(IIRFilter, WritesWhileRateIsZeroOnlyStoreUntilARateArrives) {
  IIRFilter f;
  f.GainDB(6.0f);
  f.Frequency(1000.0f);
  f.Bandwidth(1.5f);
  EXPECT_EQ(f.GainDB(), 6.0f);
  EXPECT_EQ(f.Frequency(), 1000.0f);
  EXPECT_EQ(f.Bandwidth(), 1.5f);
  // Still the all-zero default: without a rate the three writes have nothing to design with.
  ExpectSameCoefficients(f.Coefficients(), BiquadCoefficients{});

  f.samplerate(22050);
  IIRFilter direct;
  // The type was never written on f, so this match also fixes low-pass as the response of a new
  // filter.
  direct.CreateBiquadIIR(IIRFilter::kLowPass, 6.0f, 1000.0f, 22050.0f, 1.5f);
  ExpectSameCoefficients(f.Coefficients(), direct.Coefficients());
  // Guards against a false pass in which both filters were left with zero coefficients.
  EXPECT_NE(f.Coefficients().b0, 0.0f);
}

// Every coefficient computation, from a property write too, starts from a cleared history.
TEST(IIRFilter, PropertyWriteRedesignsAndClearsHistory) {
  IIRFilter f;
  f.CreateBiquadIIR(IIRFilter::kPeaking, 3.0f, 700.0f, 11025.0f, 1.0f);
  // Fills the history, so that a redesign that failed to clear it would change the first samples
  // of the next block.
  auto warm = Noise(400, 21);
  f.ProcessSamples_16bit(warm);
  f.GainDB(-9.0f);

  IIRFilter fresh;
  fresh.CreateBiquadIIR(IIRFilter::kPeaking, -9.0f, 700.0f, 11025.0f, 1.0f);
  ExpectSameCoefficients(f.Coefficients(), fresh.Coefficients());
  auto a = Noise(400, 22), b = a;
  f.ProcessSamples_16bit(a);
  fresh.ProcessSamples_16bit(b);
  EXPECT_EQ(a, b);
}

// Two ties are needed to tell the rounding modes apart: 2.5 to 2 rules out rounding halves up, and
// 3.5 to 4 rules out truncation.
TEST(IIRFilter, StoredRateIsRoundedHalfToEven) {
  IIRFilter f;
  f.CreateBiquadIIR(IIRFilter::kLowPass, 0.0f, 0.5f, 2.5f, 1.0f);
  EXPECT_EQ(f.samplerate(), 2);
  f.CreateBiquadIIR(IIRFilter::kLowPass, 0.0f, 0.5f, 3.5f, 1.0f);
  EXPECT_EQ(f.samplerate(), 4);
}

// Parameters the formulas cannot work with are refused before anything changes.
TEST(IIRFilter, DegenerateDesignsAreRefusedWithoutChange) {
  struct Case { int32_t type; float freq, rate; const char* text; };
  // Types -1 and 4 lie just outside the four valid ones, and 1e20 is too large for even a 64-bit
  // integer.
  const Case cases[] = {{-1, 1000.0f, 44100.0f, "invalid filter type"},
                        {4, 1000.0f, 44100.0f, "invalid filter type"},
                        {3, 1000.0f, 0.0f, "invalid samplerate"},
                        {3, 1000.0f, 1e20f, "invalid samplerate"},
                        {3, 0.0f, 44100.0f, "invalid frequency"}};
  for (const Case& c : cases) {
    IIRFilter f, twin;
    f.CreateBiquadIIR(IIRFilter::kHighPass, 2.0f, 400.0f, 8000.0f, 0.7f);
    // The twin gets the same design and the same warm-up but never the refused call, so it shows
    // how f should go on.
    twin.CreateBiquadIIR(IIRFilter::kHighPass, 2.0f, 400.0f, 8000.0f, 0.7f);
    auto warm = Noise(64, 5), warm2 = warm;
    f.ProcessSamples_16bit(warm);
    twin.ProcessSamples_16bit(warm2);
    try {
      // Gain and bandwidth are valid here but differ from the stored 2.0 and 0.7, so a call that
      // stored them before refusing would be caught below.
      f.CreateBiquadIIR(c.type, 1.0f, c.freq, c.rate, 1.0f);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), IIRFilter::kInvalidArgument);
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(f.IIRType(), IIRFilter::kHighPass);
    EXPECT_EQ(f.samplerate(), 8000);
    EXPECT_EQ(f.Frequency(), 400.0f);
    EXPECT_EQ(f.GainDB(), 2.0f);
    EXPECT_EQ(f.Bandwidth(), 0.7f);
    ExpectSameCoefficients(f.Coefficients(), twin.Coefficients());
    auto a = Noise(64, 6), b = a;  // history too: the stream continues as in the twin
    f.ProcessSamples_16bit(a);
    twin.ProcessSamples_16bit(b);
    EXPECT_EQ(a, b) << c.text;
  }
}

// Property writes store whatever the other parameters hold: with the rate written first, the
// filter is designed as soon as the frequency arrives; a zero frequency later only stores.
TEST(IIRFilter, SettersInAnyOrderDesignOnceRateAndFrequencyAreSet) {
  IIRFilter direct;
  direct.CreateBiquadIIR(IIRFilter::kLowPass, 6.0f, 1000.0f, 44100.0f, 1.0f);

  IIRFilter f;
  // The frequency is still 0, so this write must store the rate without designing and without
  // raising the error that CreateBiquadIIR gives for a zero frequency.
  f.samplerate(44100);
  EXPECT_EQ(f.samplerate(), 44100);
  f.GainDB(6.0f);
  f.Bandwidth(1.0f);
  ExpectSameCoefficients(f.Coefficients(), BiquadCoefficients{});
  f.Frequency(1000.0f);
  ExpectSameCoefficients(f.Coefficients(), direct.Coefficients());

  // Both filters are warmed alike, so a later difference can only come from the Frequency(0.0f)
  // write on f.
  auto warm = Noise(50, 31), same = warm;
  f.ProcessSamples_16bit(warm);
  direct.ProcessSamples_16bit(same);
  f.Frequency(0.0f);
  EXPECT_EQ(f.Frequency(), 0.0f);
  ExpectSameCoefficients(f.Coefficients(), direct.Coefficients());
  auto a = Noise(50, 32), b = a;  // neither the design nor the history was touched
  f.ProcessSamples_16bit(a);
  direct.ProcessSamples_16bit(b);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace melvora
