// The three-colour gradient of the level meters and the equalizer curve.
#include <gtest/gtest.h>

#include "recorder/modDraw.h"

namespace melvora {
namespace {

constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// The meter's colours (green, orange, red) and the equalizer curve's (red, yellow, green).
constexpr int32_t kMeter[3] = {65280, 2271457, 255};
constexpr int32_t kCurve[3] = {74428, 2271457, -13312};

TEST(SplitColor, TakesTheLowByteAsRedAndReadsNegativeColoursAsTwosComplement) {
  const ColorParts orange = SplitColor(2271457);
  EXPECT_EQ(orange.red, 225.0f);
  EXPECT_EQ(orange.green, 168.0f);
  EXPECT_EQ(orange.blue, 34.0f);
  const ColorParts green = SplitColor(-13312);
  EXPECT_EQ(green.red, 0.0f);
  EXPECT_EQ(green.green, 204.0f);
  EXPECT_EQ(green.blue, 0.0f);
  const ColorParts red = SplitColor(74428);
  EXPECT_EQ(red.red, 188.0f);
  EXPECT_EQ(red.green, 34.0f);
  EXPECT_EQ(red.blue, 1.0f);
}

struct GradientCase {
  float max;
  float value;
  const int32_t* colours;
  int32_t expected;
};

TEST(GradientColor, GivesTheEndColoursTheMiddleAndRoundsHalvesToEven) {
  const GradientCase cases[] = {
      {1.0f, 0.0f, kMeter, 65280},
      {1.0f, 0.5f, kMeter, 2271457},
      {1.0f, 1.0f, kMeter, 255},
      // red 112.5 -> 112 and green 211.5 -> 212: both directions of a half.
      {1.0f, 0.25f, kMeter, Rgb(112, 212, 17)},
      // Upper half: orange to red, t measured from the middle; red 240 exactly,
      // green 168 - 168 / 0.5 * 0.25 = 84, blue 34 - 34 / 0.5 * 0.25 = 17.
      {1.0f, 0.75f, kMeter, Rgb(240, 84, 17)},
      // The equalizer curve in a picture 23 pixels high: the top is the first colour, the
      // bottom the third; 11 lies just above the middle (11.5).
      {23.0f, 0.0f, kCurve, Rgb(188, 34, 1)},
      {23.0f, 23.0f, kCurve, Rgb(0, 204, 0)},
      {22.0f, 11.0f, kCurve, 2271457},
      // 188 + 37 / 11.5 * 11 = 223.39..., 34 + 134 / 11.5 * 11 = 162.17..., 1 + 33 / 11.5 * 11 = 32.56...
      {23.0f, 11.0f, kCurve, Rgb(223, 162, 33)},
  };
  for (const GradientCase& c : cases) {
    EXPECT_EQ(GradientColor(c.max, c.value, c.colours[0], c.colours[1], c.colours[2]), c.expected)
        << "max " << c.max << " value " << c.value;
  }
}

TEST(GradientColor, ValuesOutsideTheGradientStillGiveAColour) {
  // Beyond max the red component would pass 255 and green fall below 0: each is held.
  EXPECT_EQ(GradientColor(1.0f, 2.0f, 65280, 2271457, 255), Rgb(255, 0, 0));
  EXPECT_EQ(GradientColor(1.0f, -1.0f, 65280, 2271457, 255), Rgb(0, 255, 0));
  // A gradient of height 0 (a picture with no pixels) has only its middle colour.
  EXPECT_EQ(GradientColor(0.0f, 0.0f, 74428, 2271457, -13312), 2271457);
}

}  // namespace
}  // namespace melvora
