#pragma once
// The recorder's effects chain: amplifier, echo, phase shift and a multi-band equalizer of
// peaking biquads, run in that fixed order over each captured block of 16-bit samples.
//
// The owner sets samplerate and Channels (processing is off until both are set), switches
// effects on through the EffectsUsed bit set and hands every block to ProcessSamples, which
// changes it in place. The whole block is one sequence of samples for every effect, whatever
// the channel count (interleaved stereo shares one delay line, one sweep and one filter per
// band).
//
// Threading: every call comes from the user-interface thread; no lock, and a setter never runs
// in the middle of a block. ProcessSamples allocates nothing and never throws: the delay line
// and the band filters are built only by the setters.
//
// Refusals raise melvora::Error and leave every stored value and all effect state unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/IIRFilter.h"

namespace melvora {

class clsDSP {
 public:
  // EffectsUsed bits; other bits are stored and ignored.
  static constexpr int32_t kEcho = 1;
  static constexpr int32_t kPhaseShift = 2;
  static constexpr int32_t kAmplify = 4;
  static constexpr int32_t kEqualizer = 8;

  static constexpr int kErrInvalidValue = 32000;
  // A band index outside 0 to EqualizerBands - 1 ("Subscript out of range").
  static constexpr int kErrSubscript = 9;

  clsDSP();

  int32_t samplerate() const noexcept { return samplerate_; }
  void samplerate(int32_t value);  // 1 to 96000, else 32000 "invalid samplerate"
  int16_t Channels() const noexcept { return channels_; }
  void Channels(int16_t value);  // 1 or 2, else 32000 "invalid channels"

  int32_t EffectsUsed() const noexcept { return effectsUsed_; }
  void EffectsUsed(int32_t value) noexcept { effectsUsed_ = value; }

  // Echo delay in ms and feedback gain (stored at most 0.9). Each write rebuilds an empty
  // delay line. A length that gives fewer than one sample keeps no line: the echo then passes
  // samples unchanged.
  int32_t EchoLength() const noexcept { return echoLength_; }
  void EchoLength(int32_t value);
  float EchoAmp() const noexcept { return echoAmp_; }
  void EchoAmp(float value);

  int32_t AmplifyDB() const noexcept { return amplifyDB_; }
  void AmplifyDB(int32_t value) noexcept { amplifyDB_ = value; }

  // Phase shift parameters; each write restarts the sweep at its bottom (the all-pass
  // memories carry on).
  float PhaseShiftDry() const noexcept { return psDry_; }
  void PhaseShiftDry(float value);
  float PhaseShiftWet() const noexcept { return psWet_; }
  void PhaseShiftWet(float value);
  float PhaseShiftFeedback() const noexcept { return psFeedback_; }
  void PhaseShiftFeedback(float value);
  float PhaseShiftSweepRate() const noexcept { return psSweepRate_; }
  void PhaseShiftSweepRate(float value);
  float PhaseShiftSweepRange() const noexcept { return psSweepRange_; }
  void PhaseShiftSweepRange(float value);
  float PhaseShiftFrequency() const noexcept { return psFrequency_; }
  void PhaseShiftFrequency(float value);

  // 1 to 10, else 32000 "Out Of Bounds!". A write replaces every band filter and sets every
  // gain to 0 dB.
  int32_t EqualizerBands() const noexcept { return static_cast<int32_t>(bands_.size()); }
  void EqualizerBands(int32_t value);
  float EqualizerBandGainDB(int32_t index) const;
  void EqualizerBandGainDB(int32_t index, float value);
  // Centre of band index in Hz, rounded; 0 until the first equalizer set-up.
  int32_t EqualizerBandFrequency(int32_t index) const;

  // Runs the enabled effects over every element, in the fixed order amplifier, echo, phase
  // shift, equalizer (band 0 first); nothing until samplerate and Channels are both set.
  void ProcessSamples(std::vector<int16_t>& samples) noexcept;

 private:
  friend struct clsDSPTestAccess;  // the fuzz checks read the state carried between blocks

  void CheckBandIndex(int32_t index) const;
  void InitEffects();
  void InitEcho();
  void InitPhaseShift() noexcept;
  void InitEqualizer();

  int32_t samplerate_ = 0;
  int16_t channels_ = 0;
  int32_t effectsUsed_ = 0;
  int32_t echoLength_ = 100;
  float echoAmp_ = 0.4f;
  int32_t amplifyDB_ = 3;
  float psDry_ = 1.0f;
  float psWet_ = 1.0f;
  float psFeedback_ = 0.5f;
  float psSweepRate_ = 1.0f;
  float psSweepRange_ = 4.0f;
  float psFrequency_ = 100.0f;

  // Echo: delay line of already clipped outputs, position and the gain copied at build time.
  // An empty line means no echo.
  std::vector<int16_t> echoLine_;
  std::size_t echoPos_ = 0;
  float echoGain_ = 0.0f;

  // Phase shift sweep and the all-pass chain's memories: mem_[0] the chain's previous input,
  // mem_[k] the previous output of stage k (1 to 4). The memories start at 0 and are never
  // cleared.
  float wp_ = 0.0f, wpMin_ = 0.0f, wpMax_ = 0.0f, sweepFactor_ = 0.0f, sweepMul_ = 0.0f;
  float mem_[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

  // Equalizer: one filter and one gain per band, same indices.
  std::vector<IIRFilter> bands_;
  std::vector<float> gains_;
};

}  // namespace melvora
