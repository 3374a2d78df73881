#pragma once
// Conversions shared by the effects and the biquad filter.
//
// Numeric contract: every value the algorithms name is held as a 32-bit float. The effects
// (amplifier, echo, phase shift) compute with single float operations, evaluated left to
// right as the formulas are written (the build forbids fused multiply-add and fast-math, so
// each operation rounds once). The biquad's output sum and all set-up code (coefficients,
// sweep limits, band centres) form each value in double precision and round it to float once,
// when it is stored.
//
// "Rounded" always means to the nearest integer with halves to the even neighbour, the
// processor's default rounding mode; nothing in this program changes that mode.
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace melvora::dsp {

// Rounds half to even under the default rounding mode. The argument must lie within the
// int32 range (callers clamp first); a NaN must be filtered out by the caller.
inline int32_t RoundHalfEven(float v) noexcept {
#if defined(__SSE2__)
  return _mm_cvtss_si32(_mm_set_ss(v));
#else
  return static_cast<int32_t>(std::nearbyint(v));
#endif
}

inline int32_t RoundHalfEven(double v) noexcept {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(v));
#else
  return static_cast<int32_t>(std::nearbyint(v));
#endif
}

// A 32-bit float to a 16-bit sample: above 32767 gives 32767, below -32768 gives -32768,
// otherwise rounded. A NaN (only reachable through absurd parameters, such as a filter
// designed at a 1 Hz rate) gives silence rather than an undefined conversion.
inline int16_t ClipSample(float v) noexcept {
  if (v > 32767.0f) return 32767;
  if (v < -32768.0f) return -32768;
  if (v != v) return 0;
  return static_cast<int16_t>(RoundHalfEven(v));
}

// sample / 32767 as a float. Formed as a double product with the reciprocal and rounded once:
// the double result lies within 2^-52 of the true quotient while no 16-bit quotient comes
// closer than 2^-40 (relative) to a float rounding boundary, so this is exactly the float
// division, at a fraction of its cost (checked for every 16-bit value by the tests).
inline float ToUnit16(int32_t sample) noexcept {
  return static_cast<float>(static_cast<double>(sample) * (1.0 / 32767.0));
}

// (sample - 128) / 127 as a float, for unsigned 8-bit samples; exact for the same reason.
inline float ToUnit8(int32_t sample) noexcept {
  return static_cast<float>(static_cast<double>(sample - 128) * (1.0 / 127.0));
}

}  // namespace melvora::dsp
