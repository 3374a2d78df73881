#include "recorder/modDraw.h"

#include <cmath>

namespace melvora {
namespace {

// Rounded half to even (the default rounding mode) and held within a colour component.
int32_t Component(float v, float start) noexcept {
  if (!std::isfinite(v)) v = start;
  if (v <= 0.0f) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

ColorParts SplitColor(int32_t colour) noexcept {
  return {static_cast<float>(colour & 255), static_cast<float>((colour / 256) & 255),
          static_cast<float>((colour / 65536) & 255)};
}

int32_t GradientColor(float max, float value, int32_t c1, int32_t c2, int32_t c3) noexcept {
  const float mid = max / 2.0f;
  ColorParts start;
  ColorParts end;
  float t = 0.0f;
  if (value < mid) {
    start = SplitColor(c1);
    end = SplitColor(c2);
    t = value;
  } else {
    start = SplitColor(c2);
    end = SplitColor(c3);
    t = value - mid;
  }
  // Written out one operation at a time so each rounds to single precision as it goes.
  const auto mix = [&](float s, float e) {
    const float slope = (e - s) / mid;
    const float offset = slope * t;
    return Component(s + offset, s);
  };
  const int32_t red = mix(start.red, end.red);
  const int32_t green = mix(start.green, end.green);
  const int32_t blue = mix(start.blue, end.blue);
  return red + 256 * green + 65536 * blue;
}

}  // namespace melvora
