#pragma once
// Layout units: the windows laid out on the designer's grid (the player and the add-files
// window) keep their places and sizes in 1/1440 inch, 15 to a pixel, and show them at the
// nearest pixel.
#include <algorithm>
#include <cmath>

namespace melvora {

// Layout units to pixels, rounded half to even (the build leaves the floating-point
// environment in its default round-to-nearest-even mode).
inline int Px(double units) {
  const double px = std::nearbyint(units / 15.0);
  // Keeps a wild place (a device reporting a nonsense position) from overflowing a coordinate.
  return static_cast<int>(std::clamp(px, -1.0e6, 1.0e6));
}

}  // namespace melvora
