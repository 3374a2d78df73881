#pragma once
// The three-colour gradient shared by the level meters and the equalizer curve.
//
// Colours are 32-bit values red + 256 * green + 65536 * blue. Plain C++ (no Qt), so both the
// recorder and the effects settings window link it alone.
#include <cstdint>

namespace melvora {

struct ColorParts {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
};

// red = c AND 255, green = (c / 256) AND 255, blue = (c / 65536) AND 255, with the divisions
// truncated toward zero and AND on the two's-complement value: -13312 gives (0, 204, 0).
ColorParts SplitColor(int32_t colour) noexcept;

// The colour at value on a gradient of height max: c1 at 0, c2 at max / 2, c3 at max, each
// component interpolated in single precision as start + (end - start) / mid * t and rounded
// half to even. For 0 <= value <= max every component stays within 0 to 255. Outside that
// range (never asked for by the windows) a component is held at 0 or 255, so the result is
// still a colour; with max 0 the gradient has no length and the result is c2.
int32_t GradientColor(float max, float value, int32_t c1, int32_t c2, int32_t c3) noexcept;

}  // namespace melvora
