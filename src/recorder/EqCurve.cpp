#include "recorder/EqCurve.h"

#include <cmath>

#include "dsp/SampleMath.h"
#include "platform/drawing/picture_surface.h"
#include "recorder/modDraw.h"

namespace melvora {
namespace {

// The sliders' maximum: a slider at +-12 puts its point at the picture's edge.
constexpr double kSliderMax = 12.0;
// A fifth of a pixel per curve step.
constexpr int32_t kStepsPerPixel = 5;

constexpr int32_t kBackground = Rgb(24, 31, 44);
constexpr int32_t kGrid = Rgb(94, 88, 66);
constexpr int32_t kFirstPoint = Rgb(167, 158, 131);
// The gradient's colours, red at the top, yellow in the middle, green at the bottom (the third
// is a negative value whose bytes read (0, 204, 0)).
constexpr int32_t kTopColour = 74428;
constexpr int32_t kMiddleColour = 2271457;
constexpr int32_t kBottomColour = -13312;

}  // namespace

double CosineInterpolate(double y1, double y2, double t) noexcept {
  const double s = (1.0 - std::cos(t * 3.14159265358979)) / 2.0;
  return (1.0 - s) * y1 + s * y2;
}

QString BandLabelText(int32_t frequency) {
  if (frequency <= 1000) return QString::number(frequency) + QStringLiteral(" Hz");
  return QString::number(frequency / 1000) + QStringLiteral(" kHz");
}

std::vector<EqCurvePoint> EqCurvePoints(int32_t w, int32_t h, const std::vector<int32_t>& sliders) {
  const auto n = static_cast<int32_t>(sliders.size());
  std::vector<EqCurvePoint> points(sliders.size());
  if (n == 0) return points;
  const int32_t c = dsp::RoundHalfEven(static_cast<double>(w - 10) / n);
  for (int32_t i = 1; i <= n; ++i) {
    points[i - 1].x = static_cast<double>(c) * i - 4.0;
    points[i - 1].y = h / 2.0 + (sliders[i - 1] / kSliderMax) * (h / 2.0);
  }
  return points;
}

std::vector<EqCurvePoint> DrawEQCurve(PictureSurface& picture,
                                      const std::vector<int32_t>& sliders) {
  const int32_t h = dsp::RoundHalfEven(picture.ScaleHeight());
  const int32_t w = dsp::RoundHalfEven(picture.ScaleWidth());
  const std::vector<EqCurvePoint> points = EqCurvePoints(w, h, sliders);

  picture.BackColor(kBackground);
  picture.Cls();
  if (points.empty()) return points;

  picture.ForeColor(kGrid);
  for (const EqCurvePoint& p : points) picture.Line(p.x, 2.0, p.x, h - 2.0);

  picture.ForeColor(kFirstPoint);
  picture.PSet(points[0].x, dsp::RoundHalfEven(points[0].y));

  const int32_t c =
      dsp::RoundHalfEven(static_cast<double>(w - 10) / static_cast<double>(points.size()));
  const auto height = static_cast<float>(h);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    for (int32_t j = 0; j <= kStepsPerPixel * c; ++j) {
      const double along = static_cast<double>(j) / kStepsPerPixel;
      // A picture too narrow for any spacing has its bands on one column.
      const double t = c != 0 ? along / c : 0.0;
      const double y = CosineInterpolate(points[i].y, points[i + 1].y, t);
      const int32_t g = dsp::RoundHalfEven(y - 0.5);
      picture.ForeColor(
          GradientColor(height, static_cast<float>(g), kTopColour, kMiddleColour, kBottomColour));
      picture.Line(points[i].x + along, g);
    }
  }
  return points;
}

}  // namespace melvora
