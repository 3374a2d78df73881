// The equalizer curve: its points, its pixels and colours, and the band label texts.
#include "recorder/EqCurve.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/drawing/picture_surface.h"

namespace melvora {
namespace {

// The settings window's curve picture: 180 x 23 pixels inside its border.
constexpr int kW = 180;
constexpr int kH = 23;
constexpr int kXs[7] = {20, 44, 68, 92, 116, 140, 164};  // c = round(170 / 7) = 24

constexpr int32_t kBackground = Rgb(24, 31, 44);
constexpr int32_t kGrid = Rgb(94, 88, 66);
// Gradient colours in a picture 23 high, by curve row: the top, the 0 dB row (11, just above
// the middle 11.5) and the bottom row (22).
constexpr int32_t kTopRow = Rgb(188, 34, 1);
constexpr int32_t kMiddleRow = Rgb(223, 162, 33);
constexpr int32_t kBottomRow = Rgb(20, 201, 3);

TEST(CosineInterpolate, RunsFromTheFirstValueToTheSecondThroughTheirMean) {
  EXPECT_EQ(CosineInterpolate(4.0, 10.0, 0.0), 4.0);
  EXPECT_NEAR(CosineInterpolate(4.0, 10.0, 0.5), 7.0, 1e-12);  // the constant is pi to 15 digits
  EXPECT_EQ(CosineInterpolate(4.0, 10.0, 1.0), 10.0);
  EXPECT_NEAR(CosineInterpolate(0.0, 1.0, 0.25), 0.1464466, 1e-7);  // (1 - cos(pi / 4)) / 2
}

TEST(BandLabelText, HertzUpTo1000AndWholeKilohertzAbove) {
  const struct {
    int32_t f;
    const char* text;
  } cases[] = {{0, "0 Hz"},     {80, "80 Hz"},     {455, "455 Hz"},  {1000, "1000 Hz"},
               {1001, "1 kHz"}, {1084, "1 kHz"},   {1999, "1 kHz"},  {2586, "2 kHz"},
               {6165, "6 kHz"}, {14700, "14 kHz"}, {32000, "32 kHz"}};
  for (const auto& c : cases) EXPECT_EQ(BandLabelText(c.f), QString::fromLatin1(c.text)) << c.f;
}

TEST(EqCurvePoints, SpacesTheBandsEvenlyAndMapsTheSlidersOntoTheHeight) {
  const std::vector<EqCurvePoint> points = EqCurvePoints(kW, kH, {-12, -6, 0, 3, 6, 9, 12});
  ASSERT_EQ(points.size(), 7u);
  const double ys[7] = {0.0, 5.75, 11.5, 14.375, 17.25, 20.125, 23.0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(points[i].x, kXs[i]) << i;
    EXPECT_EQ(points[i].y, ys[i]) << i;
  }
  // The spacing is rounded half to even: 7 / 2 gives 4, 5 / 2 gives 2.
  EXPECT_EQ(EqCurvePoints(17, 10, {0, 0})[1].x, 4.0);
  EXPECT_EQ(EqCurvePoints(15, 10, {0, 0})[1].x, 0.0);
}

PictureSurface CurvePicture(const std::vector<int32_t>& sliders) {
  PictureSurface picture(kW, kH);
  DrawEQCurve(picture, sliders);
  return picture;
}

TEST(DrawEQCurve, AFlatResponseIsOneRowAcrossTheGridAndNothingElse) {
  const PictureSurface picture = CurvePicture(std::vector<int32_t>(7, 0));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      int32_t expected = kBackground;
      for (int gx : kXs) {
        if (x == gx && y >= 2 && y <= kH - 2) expected = kGrid;
      }
      // 0 dB sits at 11.5, drawn at row round(11.5 - 0.5) = 11; the first point, plotted at
      // round(11.5) = 12, is joined to the curve by its first step.
      if (y == 11 && x >= kXs[0] && x <= kXs[6]) expected = kMiddleRow;
      if (x == kXs[0] && y == 12) expected = kMiddleRow;
      ASSERT_EQ(picture.Pixel(x, y), expected) << "at " << x << "," << y;
    }
  }
}

TEST(DrawEQCurve, ABoostReachesTheTopInRedAndACutTheBottomInGreen) {
  // Band 1 at +12 dB (slider -12), band 7 at -12 dB (slider 12), the others at 0.
  const PictureSurface picture = CurvePicture({-12, 0, 0, 0, 0, 0, 12});
  for (int x = 20; x <= 23; ++x) EXPECT_EQ(picture.Pixel(x, 0), kTopRow) << x;
  for (int x = 160; x <= 164; ++x) EXPECT_EQ(picture.Pixel(x, 22), kBottomRow) << x;
  EXPECT_EQ(picture.Pixel(92, 11), kMiddleRow);
  EXPECT_EQ(picture.Pixel(92, 5), kGrid);
  EXPECT_EQ(picture.Pixel(10, 0), kBackground);
  EXPECT_EQ(picture.Pixel(165, 22), kBackground);

  // The curve is one unbroken, falling line from the top-left point to the bottom-right one:
  // every column from band 1 to band 7 holds curve pixels, each column's topmost one no higher
  // than its left neighbour's.
  int previousTop = -1;
  for (int x = kXs[0]; x <= kXs[6]; ++x) {
    int top = -1;
    for (int y = 0; y < kH && top < 0; ++y) {
      const int32_t p = picture.Pixel(x, y);
      if (p != kBackground && p != kGrid) top = y;
    }
    ASSERT_GE(top, 0) << "no curve in column " << x;
    EXPECT_GE(top, previousTop) << "column " << x;
    if (previousTop >= 0) {
      EXPECT_LE(top - previousTop, 1) << "gap at column " << x;
    }
    previousTop = top;
  }
}

TEST(DrawEQCurve, WithoutRoomOrBandsItOnlyClears) {
  PictureSurface picture(kW, kH);
  picture.FillRect(0, 0, kW, kH, Rgb(255, 255, 255));
  DrawEQCurve(picture, {});
  EXPECT_EQ(picture.Pixel(90, 11), kBackground);
  PictureSurface narrow(11, 4);  // a spacing of round(1 / 3) = 0: every band on one column
  DrawEQCurve(narrow, {0, 0, 0});
  EXPECT_EQ(narrow.Pixel(5, 3), kBackground);
}

}  // namespace
}  // namespace melvora
