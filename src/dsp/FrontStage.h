#pragma once
// The first stage of the effects pipeline: amplifier, echo and phase shift applied to one
// sample after the other, in that fixed order. clsDSP copies the effect state into this
// struct (locals the compiler can keep in registers) for one block and writes it back after.
// The arithmetic is single float operations in the order the effects define them.
#include <cstddef>
#include <cstdint>

#include "dsp/SampleMath.h"

namespace melvora::dsp {

struct FrontStage {
  bool amplify = false, echo = false, phase = false;
  // amplifier gain 10^(dB / 20) as a float
  float gain = 1.0f;
  // echo: delay line (owned by clsDSP), its length, position and the gain in use
  int16_t* line = nullptr;
  std::size_t length = 0, pos = 0;
  float echoGain = 0.0f;
  // phase shift: sweep and parameters, then the chain's memories (m0 the previous input,
  // mk the previous output of stage k)
  float wp = 0.0f, mul = 0.0f, wpMin = 0.0f, wpMax = 0.0f, factor = 0.0f, inverse = 0.0f;
  float fb = 0.0f, wet = 0.0f, dry = 0.0f;
  float m0 = 0.0f, m1 = 0.0f, m2 = 0.0f, m3 = 0.0f, m4 = 0.0f;

  bool Any() const noexcept { return amplify || echo || phase; }

  int16_t Run(int16_t s) noexcept {
    if (amplify) s = ClipSample(static_cast<float>(s) * gain);
    if (echo) {
      const int32_t sum = static_cast<int32_t>(s) + line[pos];
      s = ClipSample(static_cast<float>(sum));
      // A negative gain can push -32768 out of range: the stored value is clipped too.
      line[pos] = ClipSample(static_cast<float>(s) * echoGain);
      if (++pos == length) pos = 0;
    }
    if (phase) {
      const float x = ToUnit16(s);
      const float c = (1.0f - wp) / (1.0f + wp);
      const float u = x + m4 * fb;
      // The stages run one after the other, each o = c * (i + o') - i' followed at once by
      // its memory update. Stage k > 1 has no input memory of its own: its i' is the output
      // memory of stage k - 1, which that stage has just overwritten with this sample's
      // output. So i' equals i there, and the chain is not a true all-pass; the recorded
      // output of this effect depends on exactly this order.
      const float o1 = c * (u + m1) - m0;
      m0 = u;
      m1 = o1;
      const float o2 = c * (o1 + m2) - m1;
      m2 = o2;
      const float o3 = c * (o2 + m3) - m2;
      m3 = o3;
      const float o4 = c * (o3 + m4) - m3;
      m4 = o4;
      const float out = o4 * wet + x * dry;
      wp = wp * mul;
      if (wp > wpMax) {
        mul = inverse;
      } else if (wp < wpMin) {
        mul = factor;
      }
      s = ClipSample(out * 32767.0f);
    }
    return s;
  }
};

}  // namespace melvora::dsp
