#include "dsp/clsDSP.h"

#include <cmath>
#include <utility>

#include "dsp/BandLanes.h"
#include "dsp/FrontStage.h"
#include "dsp/SampleMath.h"
#include "platform/core/error.h"

namespace melvora {
namespace {

// pi rounded to the nearest 32-bit float.
constexpr float kPi = 3.1415927f;
constexpr int32_t kDefaultBands = 7;
constexpr int32_t kMaxBands = 10;
constexpr float kMaxEchoAmp = 0.9f;

}  // namespace

clsDSP::clsDSP() : bands_(kDefaultBands), gains_(kDefaultBands, 0.0f) {}

// ---- rate and channels -------------------------------------------------------------------

void clsDSP::samplerate(int32_t value) {
  if (value < 1 || value > 96000) throw Error(kErrInvalidValue, "invalid samplerate");
  const int32_t old = samplerate_;
  samplerate_ = value;
  try {
    InitEffects();
  } catch (...) {  // only the delay line's allocation can fail, before it replaced anything
    samplerate_ = old;
    throw;
  }
}

void clsDSP::Channels(int16_t value) {
  if (value != 1 && value != 2) throw Error(kErrInvalidValue, "invalid channels");
  const int16_t old = channels_;
  channels_ = value;
  try {
    InitEffects();
  } catch (...) {
    channels_ = old;
    throw;
  }
}

void clsDSP::InitEffects() {
  if (samplerate_ == 0 || channels_ == 0) return;
  InitEcho();  // the only step that can fail; it changes nothing when it does
  InitPhaseShift();
  InitEqualizer();
}

// ---- echo ----------------------------------------------------------------------------------

void clsDSP::EchoLength(int32_t value) {
  const int32_t old = echoLength_;
  echoLength_ = value;
  try {
    InitEcho();
  } catch (...) {
    echoLength_ = old;
    throw;
  }
}

void clsDSP::EchoAmp(float value) {
  const float old = echoAmp_;
  echoAmp_ = value > kMaxEchoAmp ? kMaxEchoAmp : value;
  try {
    InitEcho();
  } catch (...) {
    echoAmp_ = old;
    throw;
  }
}

void clsDSP::InitEcho() {
  if (samplerate_ == 0) return;
  const double length = std::nearbyint(static_cast<double>(samplerate_) / 1000.0 * echoLength_);
  // Fewer than one sample: no line, the echo passes samples through.
  std::vector<int16_t> line;
  if (length >= 1.0) line.assign(static_cast<std::size_t>(length), 0);
  echoLine_ = std::move(line);
  echoPos_ = 0;
  echoGain_ = echoAmp_;
}

// ---- phase shift ---------------------------------------------------------------------------

void clsDSP::PhaseShiftDry(float value) {
  psDry_ = value;
  InitPhaseShift();
}
void clsDSP::PhaseShiftWet(float value) {
  psWet_ = value;
  InitPhaseShift();
}
void clsDSP::PhaseShiftFeedback(float value) {
  psFeedback_ = value;
  InitPhaseShift();
}
void clsDSP::PhaseShiftSweepRate(float value) {
  psSweepRate_ = value;
  InitPhaseShift();
}
void clsDSP::PhaseShiftSweepRange(float value) {
  psSweepRange_ = value;
  InitPhaseShift();
}
void clsDSP::PhaseShiftFrequency(float value) {
  psFrequency_ = value;
  InitPhaseShift();
}

void clsDSP::InitPhaseShift() noexcept {
  if (samplerate_ == 0) return;
  const double rate = samplerate_;
  wpMin_ = static_cast<float>(static_cast<double>(psFrequency_) * kPi / rate);
  const float range = static_cast<float>(std::pow(2.0, static_cast<double>(psSweepRange_)));
  wpMax_ = static_cast<float>(static_cast<double>(psFrequency_) * kPi * range / rate);
  sweepFactor_ = static_cast<float>(std::pow(static_cast<double>(range), psSweepRate_ * 2.0 / rate));
  sweepMul_ = sweepFactor_;
  wp_ = wpMin_;
}

// ---- equalizer -----------------------------------------------------------------------------

void clsDSP::EqualizerBands(int32_t value) {
  if (value < 1 || value > kMaxBands) throw Error(kErrInvalidValue, "Out Of Bounds!");
  std::vector<IIRFilter> bands(static_cast<std::size_t>(value));
  std::vector<float> gains(static_cast<std::size_t>(value), 0.0f);
  bands_ = std::move(bands);
  gains_ = std::move(gains);
  InitEqualizer();
}

void clsDSP::CheckBandIndex(int32_t index) const {
  if (index < 0 || index >= EqualizerBands()) throw Error(kErrSubscript, "Subscript out of range");
}

float clsDSP::EqualizerBandGainDB(int32_t index) const {
  CheckBandIndex(index);
  return gains_[static_cast<std::size_t>(index)];
}

void clsDSP::EqualizerBandGainDB(int32_t index, float value) {
  CheckBandIndex(index);
  gains_[static_cast<std::size_t>(index)] = value;
  InitEqualizer();
}

int32_t clsDSP::EqualizerBandFrequency(int32_t index) const {
  CheckBandIndex(index);
  // The band filter holds the centre it was designed for (0 before any set-up).
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(bands_[static_cast<std::size_t>(index)].Frequency())));
}

void clsDSP::InitEqualizer() {
  if (samplerate_ == 0) return;
  const double top = std::nearbyint(samplerate_ / 3.0);
  const float bw = static_cast<float>(std::log(top / 80.0) / 4.0);
  // Up to 241 Hz a third of the rate is not above the lowest centre: the centres run
  // downwards from 80 Hz, which may lie above half the rate, and the bandwidth is not
  // positive. Such designs are unstable (or not numbers at all) and would fill the block with
  // clipping and then silence, so the bands are laid out, for their centres to read, but stay
  // out of the chain.
  const bool roomForBands = bw > 0.0f;
  const std::size_t n = bands_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // One band has no spacing to work with; it sits at the bottom centre, 80 Hz.
    const float f = n == 1 ? 80.0f
                           : static_cast<float>(80.0 * std::pow(top / 80.0, static_cast<double>(i) /
                                                                                static_cast<double>(n - 1)));
    IIRFilter& band = bands_[i];
    if (f == 0.0f) {
      // Only at a 1 Hz rate, where a third of the rate rounds to 0: no centre exists, so the
      // band stays out of the chain instead of being designed at 0 Hz.
      band = IIRFilter();
      band.Enabled(false);
      continue;
    }
    band.CreateBiquadIIR(IIRFilter::kPeaking, gains_[i], f, static_cast<float>(samplerate_), bw);
    band.Enabled(roomForBands);
  }
}

// ---- the chain -----------------------------------------------------------------------------
//
// Every effect is a causal pass over the block in sample order, so the chain can run as a
// pipeline without changing a single output: the block is cut into chunks and, at step t,
// stage j works on chunk t - j. Stage 0 applies amplifier, echo and phase shift to one sample
// after the other (their fixed order), and stage 1 + k is equalizer band k. Stage j reaches a
// chunk only after stage j - 1 has finished it, and each stage still sees its chunks in
// order. The stages of one step are independent, so the bands share vector registers and the
// processor overlaps the phase shift's long dependency chain with the filters' work.

namespace {
constexpr std::size_t kChunk = 64;
}  // namespace

void clsDSP::ProcessSamples(std::vector<int16_t>& samples) noexcept {
  if (samplerate_ == 0 || channels_ == 0) return;
  const std::size_t n = samples.size();
  if (n == 0) return;

  dsp::FrontStage front;
  front.amplify = (effectsUsed_ & kAmplify) != 0;
  front.echo = (effectsUsed_ & kEcho) != 0 && !echoLine_.empty();
  front.phase = (effectsUsed_ & kPhaseShift) != 0;
  if (front.amplify) front.gain = static_cast<float>(std::pow(10.0, amplifyDB_ / 20.0));
  if (front.echo) {
    front.line = echoLine_.data();
    front.length = echoLine_.size();
    front.pos = echoPos_;
    front.echoGain = echoGain_;
  }
  if (front.phase) {
    front.wp = wp_;
    front.mul = sweepMul_;
    front.wpMin = wpMin_;
    front.wpMax = wpMax_;
    front.factor = sweepFactor_;
    front.inverse = static_cast<float>(1.0 / static_cast<double>(sweepFactor_));
    front.fb = psFeedback_;
    front.wet = psWet_;
    front.dry = psDry_;
    front.m0 = mem_[0];
    front.m1 = mem_[1];
    front.m2 = mem_[2];
    front.m3 = mem_[3];
    front.m4 = mem_[4];
  }
  const bool hasFront = front.Any();

  IIRFilter* bands[kMaxBands];
  std::size_t bandCount = 0;
  if (effectsUsed_ & kEqualizer) {
    for (IIRFilter& band : bands_) {
      if (band.Enabled()) bands[bandCount++] = &band;
    }
  }
  if (!hasFront && bandCount == 0) return;

  int16_t* s = samples.data();
  const std::size_t chunks = (n + kChunk - 1) / kChunk;
  const std::size_t fullChunks = n / kChunk;
  const std::size_t first = hasFront ? 1 : 0;  // stage of band 0
  const std::size_t stages = first + bandCount;

  // One step, one sample at a time per stage: for the steps where some stage is idle or meets
  // the short last chunk (filling and draining the pipeline), and for every step when no
  // vector kernel is in use.
  const auto scalarStep = [&](std::size_t t) {
    std::size_t begin[1 + kMaxBands], count[1 + kMaxBands];
    for (std::size_t j = 0; j < stages; ++j) {
      begin[j] = 0;
      count[j] = 0;
      if (t >= j && t - j < chunks) {
        begin[j] = (t - j) * kChunk;
        count[j] = n - begin[j] < kChunk ? n - begin[j] : kChunk;
      }
    }
    for (std::size_t i = 0; i < kChunk; ++i) {
      if (hasFront && i < count[0]) s[begin[0] + i] = front.Run(s[begin[0] + i]);
      for (std::size_t k = 0; k < bandCount; ++k) {
        if (i < count[first + k]) {
          int16_t& v = s[begin[first + k] + i];
          v = bands[k]->Step16(v);
        }
      }
    }
  };

  // The steps in which every stage has a full chunk go to the vector kernel.
  const std::size_t steadyBegin = stages - 1;
  const std::size_t steadyEnd = fullChunks > steadyBegin ? fullChunks : steadyBegin;
  std::size_t t = 0;
  for (; t < steadyBegin; ++t) scalarStep(t);
  if (steadyEnd > steadyBegin && bandCount > 0) {
    dsp::BandState state[kMaxBands];
    for (std::size_t k = 0; k < bandCount; ++k) {
      const IIRFilter& f = *bands[k];
      state[k] = {f.d_.b0, f.d_.b1, f.d_.b2, f.d_.a1, f.d_.a2, f.x1_, f.x2_, f.y1_, f.y2_};
    }
    if (dsp::RunSteadySteps(hasFront ? &front : nullptr, state, bandCount, s, kChunk, t, steadyEnd)) {
      for (std::size_t k = 0; k < bandCount; ++k) {
        IIRFilter& f = *bands[k];
        f.x1_ = state[k].x1;
        f.x2_ = state[k].x2;
        f.y1_ = state[k].y1;
        f.y2_ = state[k].y2;
      }
      t = steadyEnd;
    }
  }
  for (; t + 1 < chunks + stages; ++t) scalarStep(t);

  if (front.echo) echoPos_ = front.pos;
  if (front.phase) {
    wp_ = front.wp;
    sweepMul_ = front.mul;
    // Some settings the settings window offers make the chain unstable (a negative frequency,
    // or a wide sweep with strong feedback at 8000 Hz): its memories overflow to infinity and
    // then NaN, and since they are never cleared the effect would give silence for the rest
    // of the object's life, whatever the user sets afterwards. A chain that has overflowed
    // restarts from rest at the next block instead.
    const bool finite = std::isfinite(front.m0) && std::isfinite(front.m1) && std::isfinite(front.m2) &&
                        std::isfinite(front.m3) && std::isfinite(front.m4);
    mem_[0] = finite ? front.m0 : 0.0f;
    mem_[1] = finite ? front.m1 : 0.0f;
    mem_[2] = finite ? front.m2 : 0.0f;
    mem_[3] = finite ? front.m3 : 0.0f;
    mem_[4] = finite ? front.m4 : 0.0f;
  }
}

}  // namespace melvora
