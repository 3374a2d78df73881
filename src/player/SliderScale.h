#pragma once
// The seek slider's scale, shared by the seek bar and the transport that turns positions into
// slider places and slider places into seek targets.
//
// Slider places are layout units (ui/LayoutUnits.h) measured from the left edge of the
// window's client area, not from the bar's.

namespace melvora {

// The slider's left edge at position 0.
inline constexpr int kSliderStart = 120;
// How far the left edge travels from position 0 to the end of an entry.
inline constexpr double kSliderTravel = 3240.0;

}  // namespace melvora
