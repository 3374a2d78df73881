#include "recorder/clsDraw.h"

#include <algorithm>
#include <cmath>

namespace melvora {
namespace {

constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = Rgb(255, 255, 255);

// Nearest integer, halves to the even neighbour (the default rounding mode). Pictures are
// small: values far outside them are held where no coordinate overflows.
int32_t Round(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, -1.0e9, 1.0e9)));
}

}  // namespace

void clsDraw::DrawRect(PictureSurface& hdc, int32_t lngLeft, int32_t lngTop, int32_t lngRight,
                       int32_t lngBottom, int32_t lngColor) {
  hdc.FillRect(lngLeft, lngTop, lngRight, lngBottom, lngColor);
}

float clsDraw::WindowWeight(float n, float size) {
  const float angle = n * 6.2831855f;
  return static_cast<float>((1.0 - std::cos(static_cast<double>(angle) / size)) * 0.5);
}

void clsDraw::DrawAmplitudes(const std::vector<int16_t>& data, PictureBox& picVis) {
  PictureSurface& pic = picVis.Surface();
  // Nothing drew on the picture since this block was traced on it: it shows that trace.
  if (tracedOn_ == &pic && pic.Changes() == tracedChanges_ &&
      pic.ScaleWidth() == tracedScaleWidth_ && pic.ScaleHeight() == tracedScaleHeight_ &&
      data == tracedBlock_) {
    return;
  }
  const double scaleWidth = pic.ScaleWidth();
  const int32_t w = Round(scaleWidth);
  const int32_t h = Round(pic.ScaleHeight());
  const int32_t mid = h / 2;

  // The rectangle takes the picture's black fill: the whole area turns black.
  pic.ForeColor(kBlack);
  pic.Rectangle(0, 0, w, h);
  pic.ForeColor(kWhite);
  pic.MoveTo(0, mid);

  const double lastIndex = static_cast<double>(data.size()) - 1.0;
  const int32_t per = scaleWidth > 0 ? Round(lastIndex / scaleWidth) : 0;  // samples per column
  const int32_t n = Round(scaleWidth - 3.0);                              // columns
  std::size_t k = 0;
  for (int32_t x = 1; x <= n; ++x) {
    double v = 0.0;
    if (per > 0 && k + static_cast<std::size_t>(per) <= data.size()) {
      double sum = 0.0;
      for (int32_t i = 0; i < per; ++i) sum += data[k + static_cast<std::size_t>(i)];
      v = std::clamp(sum / per / 32767.0, -1.0, 1.0);
    }
    k += static_cast<std::size_t>(std::max<int32_t>(per, 0));
    pic.LineTo(x, Round((mid - 2) * v + mid));
  }
  pic.LineTo(n + 1, mid);
  pic.LineTo(n + 2, mid);
  tracedBlock_.assign(data.begin(), data.end());
  tracedOn_ = &pic;
  tracedChanges_ = pic.Changes();
  tracedScaleWidth_ = pic.ScaleWidth();
  tracedScaleHeight_ = pic.ScaleHeight();
}

void clsDraw::DrawFrequencies(const std::vector<int16_t>& intSamples, PictureBox& picbox) {
  if (intSamples.size() < static_cast<std::size_t>(kFftPoints)) return;
  if (!clsFFT) {
    clsFFT = std::make_unique<clsFourier>();
    clsFFT->NumberOfSamples(kFftPoints);
    clsFFT->WithTimeWindow(true);
  }

  for (double& level : BarLevels_) {
    level -= 0.07;
    if (level < 0) level = 0;
  }

  // The first 1024 samples as they lie, interleaved channels included; the same samples as the
  // last transform's give its bins again.
  if (!binsValid_ ||
      !std::equal(binsOf_.begin(), binsOf_.end(), intSamples.begin())) {
    for (int32_t i = 0; i < kFftPoints; ++i) clsFFT->RealIn(i + 1, intSamples[static_cast<std::size_t>(i)]);
    for (int32_t i = 0; i <= kFftPoints / 2; ++i) {
      float s = static_cast<float>(clsFFT->ComplexOut(i + 1) / 256 / 32767);
      if (s > 0.2f) s = 0.2f;
      bins_[static_cast<std::size_t>(i)] = s / 0.2f;
    }
    std::copy_n(intSamples.begin(), kFftPoints, binsOf_.begin());
    binsValid_ = true;
  }

  // The sum carries from bar to bar: each bar holds a decaying share of those to its left.
  float acc = 0.0f;
  std::size_t k = 1;
  for (int j = 0; j < kBars; ++j) {
    for (std::size_t b = 0; b < 4; ++b) acc = acc + bins_[k + b];
    k += 5;  // one bin is passed over after every bar
    const float w = WindowWeight(static_cast<float>(j + 3), 25.0f);
    const float gained = (w + 1.0f) * acc;
    acc = gained / 3.0f;
    double& level = BarLevels_[static_cast<std::size_t>(j)];
    if (static_cast<float>(level) < acc) level = acc;
    if (level > 1) level = 1;
  }

  PictureSurface& pic = picbox.Surface();
  const auto h = static_cast<float>(pic.ScaleHeight());
  std::array<Bar, kBars> bars{};
  for (int j = 0; j < kBars; ++j) {
    const double level = BarLevels_[static_cast<std::size_t>(j)];
    Bar& bar = bars[static_cast<std::size_t>(j)];
    bar.colour = Rgb(255, Round(level * 255), 50);
    bar.bottom = Round(h - 2.0f);
    bar.top = std::max(2, std::min(Round(h), Round(h - h * level)) - 2);
  }
  // Bars that come out where they stand, on a picture nothing drew on since, are left there:
  // a level that moved by less than a pixel and a shade changes nothing on screen.
  if (barsOn_ == &pic && pic.Changes() == barsChanges_ && pic.BackColor() == barsBack_ &&
      bars == barsDrawn_) {
    return;
  }
  pic.Cls();
  for (int j = 0; j < kBars; ++j) {
    const Bar& bar = bars[static_cast<std::size_t>(j)];
    DrawRect(pic, 4 * j + 4, bar.top, 4 * j + 7, bar.bottom, bar.colour);
  }
  barsDrawn_ = bars;
  barsOn_ = &pic;
  barsChanges_ = pic.Changes();
  barsBack_ = pic.BackColor();
}

}  // namespace melvora
