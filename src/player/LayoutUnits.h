#pragma once
// Layout units and the seek slider's scale, shared by the player window, its seek bar and the
// transport that turns positions into slider places and slider places into seek targets.
//
// The player's places and sizes are kept in layout units (1/1440 inch, 15 to a pixel) and shown
// at the nearest pixel. Slider places are measured from the left edge of the window's client
// area, not from the bar's.
#include <algorithm>

#include "player/TimeText.h"

namespace melvora {

// The slider's left edge at position 0.
inline constexpr int kSliderStart = 120;
// How far the left edge travels from position 0 to the end of an entry.
inline constexpr double kSliderTravel = 3240.0;

// Layout units to pixels, rounded half to even.
inline int Px(double units) {
  double px = RoundHalfEven(units / 15.0);
  // Keeps a wild slider place (a device reporting nonsense) from overflowing a pixel coordinate.
  return static_cast<int>(std::clamp(px, -1.0e6, 1.0e6));
}

}  // namespace melvora
