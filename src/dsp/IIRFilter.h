#pragma once
// One second-order recursive (biquad) filter that runs in place over blocks of PCM samples.
//
// Four responses: low-pass, high-pass, band-pass (0 dB peak) and peaking equalizer. The
// coefficients are designed from type, gain, frequency, rate and bandwidth; the two-sample
// input and output history is kept between calls so consecutive blocks form one signal.
// There is one history per object: a caller that wants channels filtered apart uses one
// object per channel.
//
// Threading: one caller at a time, no lock (in Melvora the user-interface thread).
// The sample path allocates nothing and never throws.
#include <cstdint>
#include <vector>

#include "dsp/SampleMath.h"

namespace melvora {

// Normalised coefficients: every raw coefficient divided by the raw a0.
struct BiquadCoefficients {
  float b0 = 0.0f;
  float b1 = 0.0f;
  float b2 = 0.0f;
  float a1 = 0.0f;
  float a2 = 0.0f;
};

class IIRFilter {
 public:
  static constexpr int32_t kLowPass = 0;
  static constexpr int32_t kHighPass = 1;
  static constexpr int32_t kBandPass = 2;
  static constexpr int32_t kPeaking = 3;

  // Error number raised for parameters the formulas cannot work with ("Invalid procedure
  // call or argument"): a type outside 0 to 3, a zero rate, a zero frequency.
  static constexpr int kInvalidArgument = 5;

  IIRFilter() = default;

  // When false, processing leaves both the samples and the history untouched.
  bool Enabled() const noexcept { return enabled_; }
  void Enabled(bool value) noexcept { enabled_ = value; }

  // Parameter writes always store the value, then recompute the coefficients (which clears
  // the history) when samplerate is positive and Frequency non-zero. A zero frequency counts
  // as not set yet, like a zero rate: such a write only stores, and the last design stays in
  // force. So the parameters can be written in any order; these writes never throw.
  float Bandwidth() const noexcept { return bandwidth_; }
  void Bandwidth(float value);
  int32_t IIRType() const noexcept { return type_; }
  float GainDB() const noexcept { return gainDB_; }
  void GainDB(float value);
  float Frequency() const noexcept { return frequency_; }
  void Frequency(float value);
  int32_t samplerate() const noexcept { return samplerate_; }
  void samplerate(int32_t value);

  // Filter every element in place (8-bit: unsigned, 128 = zero).
  void ProcessSamples_8bit(std::vector<uint8_t>& samples) noexcept;
  void ProcessSamples_16bit(std::vector<int16_t>& samples) noexcept;

  // Stores all parameters, designs the coefficients and clears the history. Refuses (error 5,
  // nothing changed) a type outside 0 to 3, srate 0 or a rate that does not round into the
  // 32-bit range, and freq 0.
  void CreateBiquadIIR(int32_t type, float dBgain, float freq, float srate, float bandwidth);

  const BiquadCoefficients& Coefficients() const noexcept { return c_; }

 private:
  // The effects chain runs its bands side by side in vector registers (dsp/BandLanes.h): it
  // reads the widened coefficients and the history before a run and writes the history back.
  friend class clsDSP;
  friend struct IIRFilterTestAccess;  // the fuzz checks read the history carried between blocks

  // One 16-bit sample through the filter, ignoring Enabled; the array method is this applied
  // to each element in turn. The effects chain (a friend) calls it to interleave its bands.
  int16_t Step16(int16_t sample) noexcept {
    const double y = Filter(dsp::ToUnit16(sample));
    if (y > 1.0) return 32767;
    if (y < -1.0) return -32768;
    if (y != y) return 0;
    return static_cast<int16_t>(dsp::RoundHalfEven(y * 32767.0));
  }

  uint8_t Step8(uint8_t sample) noexcept {
    const double y = Filter(dsp::ToUnit8(sample));
    if (y > 1.0) return 255;
    if (y < -1.0) return 0;
    if (y != y) return 128;
    return static_cast<uint8_t>(dsp::RoundHalfEven(y * 127.0 + 128.0));
  }

  // y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, summed left to right in double precision (each
  // product of two floats is exact there) and stored as a float; then the history shifts.
  // The wide sum is what lets a 0 dB peaking filter give back every sample exactly: summed in
  // float, the equal terms b1 x1 and a1 y1 lose different bits and do not always cancel.
  double Filter(float xf) noexcept {
    const double x = xf;
    const double y = static_cast<float>(d_.b0 * x + d_.b1 * x1_ + d_.b2 * x2_ - d_.a1 * y1_ - d_.a2 * y2_);
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }
  struct WideCoefficients {
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
  };
  // Why CreateBiquadIIR would refuse these values, or nullptr when it would design.
  static const char* DesignRefusal(int32_t type, float freq, float srate) noexcept;
  // Designs from the stored parameters when samplerate is positive and the design can run.
  void UpdateCoefficients();

  bool enabled_ = true;
  int32_t type_ = 0;
  float gainDB_ = 0.0f;
  float frequency_ = 0.0f;
  float bandwidth_ = 0.0f;
  int32_t samplerate_ = 0;
  BiquadCoefficients c_;
  WideCoefficients d_;  // the same float values, held widened so the sample loop converts nothing
  // History in normalised units (full scale 1); y keeps the unclipped output. Every value is a
  // 32-bit float held in a double, for the same reason.
  double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

}  // namespace melvora
