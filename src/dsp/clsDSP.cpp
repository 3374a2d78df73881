#include "dsp/clsDSP.h"

#include <cmath>
#include <utility>

#include "dsp/SampleMath.h"
#include "platform/error.h"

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

void clsDSP::ProcessEcho(std::vector<int16_t>& samples) noexcept {
  const std::size_t L = echoLine_.size();
  if (L == 0) return;
  int16_t* line = echoLine_.data();
  std::size_t p = echoPos_;
  const float gain = echoGain_;
  for (int16_t& s : samples) {
    const int32_t sum = static_cast<int32_t>(s) + line[p];
    const int16_t y = dsp::ClipSample(static_cast<float>(sum));
    s = y;
    // A negative gain can push -32768 out of range: the stored value is clipped too.
    line[p] = dsp::ClipSample(static_cast<float>(y) * gain);
    if (++p == L) p = 0;
  }
  echoPos_ = p;
}

// ---- amplifier -----------------------------------------------------------------------------

void clsDSP::ProcessAmplify(std::vector<int16_t>& samples) const noexcept {
  const float g = static_cast<float>(std::pow(10.0, amplifyDB_ / 20.0));
  for (int16_t& s : samples) s = dsp::ClipSample(static_cast<float>(s) * g);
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

void clsDSP::ProcessPhaseShift(std::vector<int16_t>& samples) noexcept {
  // Work on locals so the chain stays in registers; written back after the block.
  float wp = wp_, mul = sweepMul_;
  const float wpMin = wpMin_, wpMax = wpMax_, factor = sweepFactor_;
  const float inverse = static_cast<float>(1.0 / static_cast<double>(factor));
  const float fb = psFeedback_, wet = psWet_, dry = psDry_;
  float m0 = mem_[0], m1 = mem_[1], m2 = mem_[2], m3 = mem_[3], m4 = mem_[4];
  for (int16_t& s : samples) {
    const float x = static_cast<float>(s) / 32767.0f;
    const float c = (1.0f - wp) / (1.0f + wp);
    const float u = x + m4 * fb;
    // Each stage: o = c * (i + o') - i', where i' of stage k > 1 is the previous output of
    // stage k - 1, i.e. that stage's memory before this sample updates it.
    const float o1 = c * (u + m1) - m0;
    const float o2 = c * (o1 + m2) - m1;
    const float o3 = c * (o2 + m3) - m2;
    const float o4 = c * (o3 + m4) - m3;
    m0 = u;
    m1 = o1;
    m2 = o2;
    m3 = o3;
    m4 = o4;
    const float out = o4 * wet + x * dry;
    wp = wp * mul;
    if (wp > wpMax) {
      mul = inverse;
    } else if (wp < wpMin) {
      mul = factor;
    }
    s = dsp::ClipSample(out * 32767.0f);
  }
  wp_ = wp;
  sweepMul_ = mul;
  mem_[0] = m0;
  mem_[1] = m1;
  mem_[2] = m2;
  mem_[3] = m3;
  mem_[4] = m4;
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
    band.Enabled(true);
    band.CreateBiquadIIR(IIRFilter::kPeaking, gains_[i], f, static_cast<float>(samplerate_), bw);
  }
}

void clsDSP::ProcessEqualizer(std::vector<int16_t>& samples) noexcept {
  for (IIRFilter& band : bands_) band.ProcessSamples_16bit(samples);
}

// ---- the chain -----------------------------------------------------------------------------

void clsDSP::ProcessSamples(std::vector<int16_t>& samples) noexcept {
  if (samplerate_ == 0 || channels_ == 0) return;
  if (effectsUsed_ & kAmplify) ProcessAmplify(samples);
  if (effectsUsed_ & kEcho) ProcessEcho(samples);
  if (effectsUsed_ & kPhaseShift) ProcessPhaseShift(samples);
  if (effectsUsed_ & kEqualizer) ProcessEqualizer(samples);
}

}  // namespace melvora
