#include "dsp/IIRFilter.h"

#include <cmath>

#include "platform/core/error.h"

namespace melvora {
namespace {

// 2 pi and ln 2 rounded to the nearest 32-bit float: the design works from these exact values.
constexpr float kTwoPi = 6.2831855f;
constexpr float kLn2 = 0.6931472f;

// Hyperbolic sine formed as (e^x - e^-x) / 2 in double precision, delivered as a float.
float Sinh(double x) { return static_cast<float>((std::exp(x) - std::exp(-x)) / 2.0); }

}  // namespace

void IIRFilter::CreateBiquadIIR(int32_t type, float dBgain, float freq, float srate, float bandwidth) {
  // Refuse before anything is stored.
  if (const char* why = DesignRefusal(type, freq, srate)) throw Error(kInvalidArgument, why);

  samplerate_ = static_cast<int32_t>(std::nearbyint(static_cast<double>(srate)));
  frequency_ = freq;
  bandwidth_ = bandwidth;
  gainDB_ = dBgain;
  type_ = type;

  // Each named value is formed in double precision and stored as a float.
  const float A = static_cast<float>(std::pow(10.0, static_cast<double>(dBgain) / 40.0));
  const float w = static_cast<float>(static_cast<double>(freq) * kTwoPi / srate);
  const float sn = static_cast<float>(std::sin(static_cast<double>(w)));
  const float cs = static_cast<float>(std::cos(static_cast<double>(w)));
  const float alpha = static_cast<float>(
      sn * static_cast<double>(Sinh(((static_cast<double>(kLn2) / 2.0) * bandwidth * w) / sn)));

  float b0 = 0, b1 = 0, b2 = 0, a0 = 0, a1 = 0, a2 = 0;
  switch (type) {
    case kLowPass:
      b0 = static_cast<float>((1.0 - cs) / 2.0);
      b1 = static_cast<float>(1.0 - cs);
      b2 = static_cast<float>((1.0 - cs) / 2.0);
      a0 = static_cast<float>(1.0 + alpha);
      a1 = static_cast<float>(-2.0 * cs);
      a2 = static_cast<float>(1.0 - alpha);
      break;
    case kHighPass:
      b0 = static_cast<float>((1.0 + cs) / 2.0);
      b1 = static_cast<float>(-(1.0 + cs));
      b2 = static_cast<float>((1.0 + cs) / 2.0);
      a0 = static_cast<float>(1.0 + alpha);
      a1 = static_cast<float>(-2.0 * cs);
      a2 = static_cast<float>(1.0 - alpha);
      break;
    case kBandPass:
      b0 = alpha;
      b1 = 0.0f;
      b2 = -alpha;
      a0 = static_cast<float>(1.0 + alpha);
      a1 = static_cast<float>(-2.0 * cs);
      a2 = static_cast<float>(1.0 - alpha);
      break;
    default:  // kPeaking
      b0 = static_cast<float>(1.0 + static_cast<double>(alpha) * A);
      b1 = static_cast<float>(-2.0 * cs);
      b2 = static_cast<float>(1.0 - static_cast<double>(alpha) * A);
      a0 = static_cast<float>(1.0 + static_cast<double>(alpha) / A);
      a1 = static_cast<float>(-2.0 * cs);
      a2 = static_cast<float>(1.0 - static_cast<double>(alpha) / A);
      break;
  }

  x1_ = x2_ = y1_ = y2_ = 0.0;
  c_.b0 = b0 / a0;
  c_.b1 = b1 / a0;
  c_.b2 = b2 / a0;
  c_.a1 = a1 / a0;
  c_.a2 = a2 / a0;
  d_ = {c_.b0, c_.b1, c_.b2, c_.a1, c_.a2};
}

// A type outside 0 to 3 makes the normalisation divide zero by zero; a zero rate or a zero
// frequency (sine 0) divides by zero; a rate that does not round into 32 bits cannot be stored.
const char* IIRFilter::DesignRefusal(int32_t type, float freq, float srate) noexcept {
  if (type < kLowPass || type > kPeaking) return "invalid filter type";
  const double roundedRate = std::nearbyint(static_cast<double>(srate));
  if (srate == 0.0f || !(roundedRate >= -2147483648.0 && roundedRate <= 2147483647.0)) return "invalid samplerate";
  if (freq == 0.0f) return "invalid frequency";
  return nullptr;
}

void IIRFilter::UpdateCoefficients() {
  if (samplerate_ <= 0) return;
  const float rate = static_cast<float>(samplerate_);
  if (DesignRefusal(type_, frequency_, rate) != nullptr) return;
  CreateBiquadIIR(type_, gainDB_, frequency_, rate, bandwidth_);
}

void IIRFilter::Bandwidth(float value) {
  bandwidth_ = value;
  UpdateCoefficients();
}

void IIRFilter::GainDB(float value) {
  gainDB_ = value;
  UpdateCoefficients();
}

void IIRFilter::Frequency(float value) {
  frequency_ = value;
  UpdateCoefficients();
}

void IIRFilter::samplerate(int32_t value) {
  samplerate_ = value;
  UpdateCoefficients();
}

void IIRFilter::ProcessSamples_16bit(std::vector<int16_t>& samples) noexcept {
  if (!enabled_) return;
  for (int16_t& s : samples) s = Step16(s);
}

void IIRFilter::ProcessSamples_8bit(std::vector<uint8_t>& samples) noexcept {
  if (!enabled_) return;
  for (uint8_t& s : samples) s = Step8(s);
}

}  // namespace melvora
