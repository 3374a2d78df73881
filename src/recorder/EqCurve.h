#pragma once
// The equalizer's response curve of the effects settings window, and the texts of its band
// labels.
//
// The curve is drawn from the band sliders' positions (not from the effects processor), so it
// always shows what the user sees on the sliders. Runs on the user-interface thread.
#include <QString>
#include <cstdint>
#include <vector>

namespace melvora {

class PictureSurface;

// Cosine interpolation between y1 (t = 0) and y2 (t = 1), in 64-bit floats.
double CosineInterpolate(double y1, double y2, double t) noexcept;

// "80 Hz" up to 1000 Hz, above that the whole kilohertz truncated: "1 kHz" for 1084.
QString BandLabelText(int32_t frequency);

// One curve point per band, in pixels of the curve picture.
struct EqCurvePoint {
  double x = 0.0;
  double y = 0.0;
};

// The points for a picture of w x h pixels and the band sliders' positions (-12 at the top,
// meaning +12 dB): spacing c = round((w - 10) / n), x_i = c * i - 4 for band i = 1 to n, and
// y_i = h / 2 + (slider / 12) * h / 2. Element 0 belongs to band 1.
std::vector<EqCurvePoint> EqCurvePoints(int32_t w, int32_t h, const std::vector<int32_t>& sliders);

// Clears the picture to RGB (24, 31, 44), draws a grid line per band from y = 2 to h - 2 in
// RGB (94, 88, 66), then the curve: a fifth of a pixel per step from band to band, each step
// in the gradient colour of its height (red at full boost, yellow at 0 dB, green at full cut).
// w and h are the picture's scale size rounded. Nothing is drawn without bands. Returns the
// points drawn (EqCurvePoints for that size).
std::vector<EqCurvePoint> DrawEQCurve(PictureSurface& picture, const std::vector<int32_t>& sliders);

}  // namespace melvora
