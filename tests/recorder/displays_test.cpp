// The recorder's live displays on small pictures, pixel for pixel: the meter smoothing, the
// peaks, the level meter, the amplitude trace and the 22-bar spectrum.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/drawing/picture_box.h"
#include "recorder/Form1.h"
#include "recorder/clsDraw.h"
#include "recorder/clsSmooth.h"

namespace melvora {
namespace {

constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = Rgb(255, 255, 255);

// A borderless picture box of width x height pixels, its surface cleared to back.
struct Picture {
  PictureBox box;
  Picture(int width, int height, int32_t back) {
    box.setFrameStyle(QFrame::NoFrame);
    box.resize(width, height);
    box.Surface().BackColor(back);
    box.Surface().Cls();
  }
  PictureSurface& S() { return box.Surface(); }
  // The pixels of row y that have colour c.
  std::vector<int> Row(int y, int32_t c) {
    std::vector<int> xs;
    for (int x = 0; x < S().PixelWidth(); ++x)
      if (S().Pixel(x, y) == c) xs.push_back(x);
    return xs;
  }
  int Count(int32_t c) {
    int n = 0;
    for (int y = 0; y < S().PixelHeight(); ++y) n += static_cast<int>(Row(y, c).size());
    return n;
  }
};

// The amplitude picture's solid black fill, as the window sets it.
void picAmplFill(Picture& p) { p.S().FillColor(kBlack); }

std::vector<int> Range(int from, int to) {  // from..to inclusive
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// 1024 samples of sines, each an exact number of cycles in the block: (bin, amplitude).
std::vector<int16_t> Sines(std::initializer_list<std::pair<int, double>> parts, std::size_t n = 1024) {
  std::vector<int16_t> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    double v = 0;
    for (auto [bin, amplitude] : parts) v += amplitude * std::sin(2 * std::numbers::pi * bin * double(i) / 1024);
    s[i] = static_cast<int16_t>(std::lrint(v));
  }
  return s;
}

TEST(clsSmooth, GivesTheMeanOfTheLastThreeValues) {
  clsSmooth s;
  s.SmoothNew(3);
  const float added[] = {3, 6, 9, 12};
  const float means[] = {3, 4.5f, 6, 9};
  for (int i = 0; i < 4; ++i) {
    s.SmoothAdd(added[i]);
    EXPECT_EQ(s.SmoothGetMax(), means[i]) << i;
  }
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.WritePos(), 1);
  // A new window forgets the old values.
  s.SmoothNew(3);
  s.SmoothAdd(1);
  EXPECT_EQ(s.SmoothGetMax(), 1.0f);
}

TEST(PeakOf, TakesEveryStepFromTheFirstIndex) {
  const std::vector<int16_t> b = {5, -7, -32768, 100, 3, 32767};
  EXPECT_EQ(Form1::PeakOf(b, 0, 2), 32768);  // |-32768| is 32768
  EXPECT_EQ(Form1::PeakOf(b, 1, 2), 32767);
  EXPECT_EQ(Form1::PeakOf(b, 0, 1), 32768);
  EXPECT_EQ(Form1::PeakOf(b, 3, 3), 100);
  EXPECT_EQ(Form1::PeakOf(b, 6, 1), 0);
  EXPECT_EQ(Form1::PeakOf({}, 0, 1), 0);
}

TEST(DrawMeter, FillsTheLevelsShareOfTheWidthInItsGradientColour) {
  const int32_t face = Rgb(212, 208, 200);
  struct Case {
    float level;
    int covered;  // pixels from the left, of 20
    int32_t colour;
  };
  const Case cases[] = {
      {1.0f, 20, Rgb(255, 0, 0)},          // full: pure red across the whole picture
      {0.5f, 10, Rgb(225, 168, 34)},       // orange, 2271457
      {0.125f, 2, 0},                      // 2.5 pixels, the half to the even 2
      {0.175f, 4, 0},                      // 3.5 pixels: 4
      {1.0f / 32768, 0, 0},                // a silent channel: no bar at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Picture p(20, 6, face);
    p.S().FillRect(0, 0, 20, 6, kWhite);  // the meter clears what was there
    Form1::DrawMeter(p.box, c.level);
    for (int y = 0; y < 6; ++y) {
      const std::vector<int> left = p.Row(y, p.S().Pixel(0, y));
      if (c.covered == 0) {
        EXPECT_EQ(p.Row(y, face).size(), 20u);
        continue;
      }
      EXPECT_EQ(p.Row(y, face), Range(c.covered, 19));
      EXPECT_EQ(left, Range(0, c.covered - 1));
      if (c.colour != 0) {
        EXPECT_EQ(p.S().Pixel(0, y), c.colour);
      }
    }
  }
  // Level 0.25 is the gradient's green-to-orange quarter: (112, 212, 17).
  Picture p(20, 6, face);
  Form1::DrawMeter(p.box, 0.25f);
  EXPECT_EQ(p.S().Pixel(4, 3), Rgb(112, 212, 17));
}

TEST(DrawMeter, ABorderedPictureIsCoveredByItsOuterWidth) {
  // A 2-pixel border: the drawable area is 16 wide, the outer width 20. A level of 0.8 gives
  // 16 pixels, which is the whole drawable area.
  PictureBox box;
  box.setFrameStyle(QFrame::Panel | QFrame::Sunken);
  box.setLineWidth(2);
  box.resize(20, 10);
  box.Surface().BackColor(kWhite);
  Form1::DrawMeter(box, 0.8f);
  ASSERT_EQ(box.Surface().PixelWidth(), 16);
  EXPECT_EQ(box.Surface().Pixel(15, 5), Rgb(243, 67, 14));
}

TEST(DrawAmplitudes, ATraceOfColumnMeansAroundTheMiddle) {
  // 13 x 10: mid 5; 131 samples give 10 samples per column and 10 columns.
  struct Case {
    const char* name;
    int16_t value;
    int row;  // where columns 1 to 10 lie
  };
  const Case cases[] = {{"silence", 0, 5}, {"full positive", 32767, 8}, {"full negative", -32767, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p(13, 10, kWhite);
    picAmplFill(p);
    clsDraw d;
    d.DrawAmplitudes(std::vector<int16_t>(131, c.value), p.box);
    for (int x = 1; x <= 10; ++x) EXPECT_EQ(p.S().Pixel(x, c.row), kWhite) << x;
    // The trace comes back to the middle line after the last column; (12, 5) is the end point.
    EXPECT_EQ(p.S().Pixel(11, 5), kWhite);
    EXPECT_EQ(p.S().Pixel(12, 5), kBlack);
    // Everything else is black: the rectangle cleared the picture.
    EXPECT_EQ(p.Count(kWhite) + p.Count(kBlack), 130);
    if (c.value == 0) {
      EXPECT_EQ(p.Count(kWhite), 12);
    }
  }
}

TEST(DrawAmplitudes, EachColumnIsTheMeanOfItsSamples) {
  Picture p(13, 10, kBlack);
  picAmplFill(p);
  std::vector<int16_t> block(131, 0);
  // Column 3 (samples 20..29): six of 32767 and four of 16383, mean 0.8 of full scale, so
  // 3 x 0.8 + 5 = 7.4, row 7 once rounded.
  for (int i = 20; i < 30; ++i) block[std::size_t(i)] = i < 26 ? 32767 : 16383;
  clsDraw d;
  d.DrawAmplitudes(block, p.box);
  for (int x = 1; x <= 10; ++x) {
    const int expected = x == 3 ? 7 : 5;
    EXPECT_EQ(p.S().Pixel(x, expected), kWhite) << x;
  }
  EXPECT_EQ(p.S().Pixel(3, 5), kBlack);
}

TEST(DrawAmplitudes, ABlockDrawnAgainShowsWhateverHappenedToThePictureInBetween) {
  // The trace of a block drawn again is the one a fresh drawer makes on that picture, whatever
  // drew on it or resized it since the same block was drawn.
  std::vector<int16_t> a(131), b(131);
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<int16_t>((i * 2311) % 65536 - 32768);
    b[i] = static_cast<int16_t>(-a[i] / 2);
  }
  struct Case {
    const char* what;
    std::function<void(Picture&)> between;
    const std::vector<int16_t>* second;
  };
  const Case cases[] = {
      {"nothing", [](Picture&) {}, &a},
      {"a clear", [](Picture& p) { p.S().Cls(); }, &a},
      {"a fill over it", [](Picture& p) { p.S().FillRect(0, 0, 5, 5, Rgb(9, 9, 9)); }, &a},
      {"a wider picture", [](Picture& p) { p.box.resize(23, 10); }, &a},
      {"another block", [](Picture&) {}, &b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture p(13, 10, kWhite);
    picAmplFill(p);
    clsDraw d;
    d.DrawAmplitudes(a, p.box);
    c.between(p);
    d.DrawAmplitudes(*c.second, p.box);

    Picture fresh(p.S().PixelWidth(), 10, kWhite);
    picAmplFill(fresh);
    c.between(fresh);
    clsDraw other;
    other.DrawAmplitudes(*c.second, fresh.box);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(p.Row(y, kWhite), fresh.Row(y, kWhite)) << y;
  }
}

class Spectrum : public ::testing::Test {
 protected:
  // picFreq's size: 96 x 50 drawable pixels.
  Spectrum() : p(96, 50, kBlack) {}
  static int32_t BarColour(double level) {
    return Rgb(255, static_cast<int>(std::nearbyint(level * 255)), 50);
  }
  // The rows bar j covers (its left column), and that all three columns agree.
  std::vector<int> BarRows(int j) {
    std::vector<int> rows;
    const int x = 4 * j + 4;
    for (int y = 0; y < 50; ++y) {
      const int32_t c = p.S().Pixel(x, y);
      EXPECT_EQ(p.S().Pixel(x + 1, y), c);
      EXPECT_EQ(p.S().Pixel(x + 2, y), c);
      EXPECT_EQ(p.S().Pixel(x + 3, y), kBlack) << "the gap after bar " << j;
      if (c != kBlack) rows.push_back(y);
    }
    return rows;
  }
  Picture p;
  clsDraw d;
};

TEST_F(Spectrum, SilenceLetsTheBarsFallBy007PerCall) {
  for (int j = 0; j < 22; ++j) d.BarLevel(j, 1.0);
  const std::vector<int16_t> silence(5120, 0);
  d.DrawFrequencies(silence, p.box);
  for (int j = 0; j < 22; ++j) {
    ASSERT_DOUBLE_EQ(d.BarLevels()[std::size_t(j)], 0.93);
    // Top: 50 - 46.5 = 3.5, to the even 4, less 2: row 2; bottom 48 exclusive.
    EXPECT_EQ(BarRows(j), Range(2, 47)) << j;
    EXPECT_EQ(p.S().Pixel(4 * j + 4, 10), BarColour(0.93));  // (255, 237, 50)
  }
  EXPECT_EQ(p.S().Pixel(4, 10), Rgb(255, 237, 50));
  for (int call = 2; call <= 14; ++call) d.DrawFrequencies(silence, p.box);
  EXPECT_NEAR(d.BarLevels()[0], 0.02, 1e-12);
  EXPECT_EQ(BarRows(0), std::vector<int>{47});  // 50 - 1 = 49, less 2
  EXPECT_EQ(p.S().Pixel(4, 47), Rgb(255, 5, 50));
  d.DrawFrequencies(silence, p.box);  // the fifteenth call empties them
  for (int j = 0; j < 22; ++j) EXPECT_EQ(d.BarLevels()[std::size_t(j)], 0.0);
  EXPECT_EQ(p.Count(kBlack), 96 * 50);
}

TEST_F(Spectrum, ABlockOf1023SamplesLeavesThePictureUntouched) {
  p.S().FillRect(0, 0, 96, 50, kWhite);
  d.BarLevel(5, 0.5);
  d.DrawFrequencies(std::vector<int16_t>(1023, 1000), p.box);
  EXPECT_EQ(p.Count(kWhite), 96 * 50);
  EXPECT_EQ(d.BarLevels()[5], 0.5);
  EXPECT_EQ(d.FFT(), nullptr);
  d.DrawFrequencies(std::vector<int16_t>(1024, 0), p.box);
  EXPECT_NE(d.FFT(), nullptr);
  EXPECT_EQ(p.Count(kWhite), 0);
}

TEST_F(Spectrum, TheSumCarriesFromBarToBar) {
  // A full-scale sine at bin 18 lights bins 16 to 20; bar 3 takes 16 to 19 and rises to full,
  // and the bars to its right, whose bins are dark, hold the share carried from it:
  // acc = 3.4 (w(6) + 1) / 3 = 1.66, then 1.66 (w(7) + 1) / 3 = 0.88, then 0.50, ...
  d.DrawFrequencies(Sines({{18, 32767}}), p.box);
  const auto& l = d.BarLevels();
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(l[std::size_t(j)], 0.0, 0.01) << j;
  EXPECT_EQ(l[3], 1.0);
  EXPECT_NEAR(l[4], 0.884, 0.01);
  EXPECT_NEAR(l[5], 0.505, 0.01);
  for (int j = 5; j < 21; ++j) EXPECT_LT(l[std::size_t(j) + 1], l[std::size_t(j)]) << j;
  EXPECT_GT(l[21], 0.0);
  // Full bar 3: from row 2 to row 47, yellow.
  EXPECT_EQ(BarRows(3), Range(2, 47));
  EXPECT_EQ(p.S().Pixel(16, 30), Rgb(255, 255, 50));
  EXPECT_EQ(p.S().Pixel(20, 30), BarColour(l[4]));
}

TEST_F(Spectrum, ARunOfBlocksDrawsWhatAFreshDrawerOfEachCallWould) {
  // Each call against a drawer made for it alone, which starts from the same levels: the
  // same block again, another one, one that differs only after its first 1024 samples, and
  // the same block again after something else drew over the picture.
  std::vector<int16_t> low = Sines({{2, 16000}}, 5120);
  std::vector<int16_t> high = Sines({{60, 20000}, {90, 9000}}, 5120);
  std::vector<int16_t> lowTail = low;
  lowTail[4000] = 12345;
  const std::vector<int16_t> silence(5120, 0);
  const std::vector<const std::vector<int16_t>*> run = {
      &silence, &silence, &silence, &low, &low, &high, &high, &low, &lowTail, &lowTail};
  for (std::size_t call = 0; call < run.size(); ++call) {
    SCOPED_TRACE(call);
    if (call == 2 || call == 9) p.S().FillRect(0, 0, 96, 50, kWhite);
    clsDraw fresh;
    for (int j = 0; j < 22; ++j) fresh.BarLevel(j, d.BarLevels()[std::size_t(j)]);
    Picture q(96, 50, kBlack);
    fresh.DrawFrequencies(*run[call], q.box);
    d.DrawFrequencies(*run[call], p.box);
    EXPECT_EQ(d.BarLevels(), fresh.BarLevels());
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 96; ++x) ASSERT_EQ(p.S().Pixel(x, y), q.S().Pixel(x, y)) << x << "," << y;
  }
}

TEST_F(Spectrum, TheEdgeBarsWeightsKeepFourFullBinsAboveFull) {
  // Bar 0 takes bins 1 to 4; bar 21 takes bins 106 to 109. With all four at full and nothing
  // carried in, (w + 1) x 4 / 3 is about 1.51 for bar 0 and 1.35 for bar 21: both held at 1.
  EXPECT_NEAR(clsDraw::WindowWeight(3, 25), 0.1355, 1e-4);
  EXPECT_NEAR(clsDraw::WindowWeight(12, 25), 0.9961, 1e-4);
  EXPECT_NEAR(clsDraw::WindowWeight(24, 25), 0.0157, 1e-4);
  d.DrawFrequencies(Sines({{106, 16000}, {109, 16000}}), p.box);
  const auto& l = d.BarLevels();
  // Bar 20 sees only the edge of bin 106's lobe.
  for (int j = 0; j < 20; ++j) EXPECT_NEAR(l[std::size_t(j)], 0.0, 0.01) << j;
  EXPECT_LT(l[20], 0.1);
  EXPECT_EQ(l[21], 1.0);
  EXPECT_EQ(BarRows(21), Range(2, 47));
  EXPECT_EQ(p.S().Pixel(88, 30), Rgb(255, 255, 50));

  clsDraw low;
  Picture q(96, 50, kBlack);
  low.DrawFrequencies(Sines({{2, 16000}, {3, 16000}}), q.box);
  EXPECT_EQ(low.BarLevels()[0], 1.0);
}

}  // namespace
}  // namespace melvora
