// The picture surface: exact pixels of lines, fills, outlines, clears and the user scale.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drawing/picture_surface.h"

namespace melvora {
namespace {

constexpr int32_t kWhite = Rgb(255, 255, 255);
constexpr int32_t kRed = Rgb(255, 0, 0);
constexpr int32_t kBlue = Rgb(0, 0, 255);

// The surface as text, one string per row: '#' where the pixel has `ink`, '.' elsewhere.
std::vector<std::string> Rows(const PictureSurface& s, int32_t ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.PixelHeight(); ++y) {
    std::string row;
    for (int x = 0; x < s.PixelWidth(); ++x) row += s.Pixel(x, y) == ink ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

PictureSurface Blank(int w, int h) {
  PictureSurface s(w, h);
  s.Cls();
  s.ForeColor(kRed);
  return s;
}

TEST(PictureSurface, StartsInTheBackColourAndReadsPixelsBackInOurColourLayout) {
  PictureSurface s(3, 2);
  EXPECT_EQ(s.Pixel(0, 0), kWhite);
  s.BackColor(Rgb(24, 31, 44));
  s.Cls();
  EXPECT_EQ(s.Pixel(2, 1), 24 + 256 * 31 + 65536 * 44);
  EXPECT_EQ(s.Pixel(3, 0), -1);
  EXPECT_EQ(s.Pixel(0, -1), -1);
  // The high byte carries nothing.
  s.FillRect(0, 0, 1, 1, static_cast<int32_t>(0x7F0000FF));
  EXPECT_EQ(s.Pixel(0, 0), kRed);
}

TEST(PictureSurface, LineToLeavesItsEndPointSoAPolylineDrawsEachJointOnce) {
  PictureSurface s = Blank(6, 4);
  s.MoveTo(0, 0);
  s.LineTo(4, 2);
  EXPECT_EQ(Rows(s, kRed), (std::vector<std::string>{"#.....", ".##...", "...#..", "......"}));
  EXPECT_EQ(s.PenPosition(), (PictureSurface::Point{4, 2}));
  s.LineTo(4, 0);  // starts at the joint the first segment left out
  EXPECT_EQ(Rows(s, kRed), (std::vector<std::string>{"#.....", ".##.#.", "...##.", "......"}));
  // A segment of no length draws nothing.
  PictureSurface t = Blank(3, 3);
  t.MoveTo(1, 1);
  t.LineTo(1, 1);
  EXPECT_EQ(Rows(t, kRed), (std::vector<std::string>{"...", "...", "..."}));
}

TEST(PictureSurface, LineDrawsBothEndsAndMovesTheCurrentPoint) {
  PictureSurface s = Blank(6, 4);
  s.Line(0, 0, 4, 2);
  EXPECT_EQ(Rows(s, kRed), (std::vector<std::string>{"#.....", ".##...", "...##.", "......"}));
  EXPECT_EQ(s.CurrentX(), 4.0);
  EXPECT_EQ(s.CurrentY(), 2.0);
  s.ForeColor(kBlue);
  s.Line(4, 3);  // from the current point
  EXPECT_EQ(s.Pixel(4, 2), kBlue);
  EXPECT_EQ(s.Pixel(4, 3), kBlue);
  // Coinciding ends are one pixel; PSet is one pixel and moves the current point.
  PictureSurface t = Blank(3, 3);
  t.Line(1, 1, 1, 1);
  t.PSet(2, 0);
  EXPECT_EQ(Rows(t, kRed), (std::vector<std::string>{"..#", ".#.", "..."}));
  EXPECT_EQ(t.CurrentX(), 2.0);
}

TEST(PictureSurface, ALineHasTheSamePixelsInBothDirectionsAndSteepLinesStepInY) {
  const std::vector<std::string> expected{"#....", ".#...", ".#...", "..#..", "..#..", "...#.", "...#."};
  PictureSurface down = Blank(5, 7);
  down.Line(0, 0, 3, 6);
  PictureSurface up = Blank(5, 7);
  up.Line(3, 6, 0, 0);
  EXPECT_EQ(Rows(down, kRed), Rows(up, kRed));
  // dx / n = 1 / 2 at the second step: a half goes to the larger coordinate.
  EXPECT_EQ(Rows(down, kRed), expected);
}

TEST(PictureSurface, EveryLineSetsExactlyThePixelsOfTheRule) {
  // The rule itself, pixel by pixel, against lines of every slope and direction, some starting
  // or ending far off the surface (the walk then starts inside the line).
  constexpr int kW = 23;
  constexpr int kH = 17;
  auto expected = [&](int x1, int y1, int x2, int y2) {
    std::vector<std::string> rows(kH, std::string(kW, '.'));
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    for (int64_t k = 0; k <= n; ++k) {
      const int64_t dMinor = xMajor ? dy : dx;
      const int64_t minor = static_cast<int64_t>(
          std::floor((2.0 * double(k) * double(dMinor) + double(n)) / (2.0 * double(n))));
      const int64_t sign = (xMajor ? dx : dy) > 0 ? 1 : -1;
      const int64_t x = xMajor ? x1 + sign * k : x1 + minor;
      const int64_t y = xMajor ? y1 + minor : y1 + sign * k;
      if (x >= 0 && y >= 0 && x < kW && y < kH) rows[size_t(y)][size_t(x)] = '#';
    }
    return rows;
  };
  uint32_t seed = 12345;
  auto next = [&](int lo, int hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
  };
  for (int i = 0; i < 400; ++i) {
    const int span = i % 4 == 0 ? 200 : 30;  // a quarter of them run far off the surface
    const int x1 = next(-span, span), y1 = next(-span, span);
    const int x2 = next(-span, span), y2 = next(-span, span);
    if (x1 == x2 && y1 == y2) continue;
    PictureSurface s = Blank(kW, kH);
    s.Line(x1, y1, x2, y2);
    ASSERT_EQ(Rows(s, kRed), expected(x1, y1, x2, y2))
        << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
  }
}

TEST(PictureSurface, LinesLeavingTheSurfaceAreClippedWithoutWalkingTheirWholeLength) {
  PictureSurface s = Blank(5, 3);
  s.Line(-1e12, 1, 1e12, 1);  // clamped far outside; only the visible row is walked
  EXPECT_EQ(Rows(s, kRed), (std::vector<std::string>{".....", "#####", "....."}));
  PictureSurface t = Blank(5, 3);
  t.MoveTo(INT32_MIN, 2);
  t.LineTo(INT32_MAX, 2);
  EXPECT_EQ(Rows(t, kRed), (std::vector<std::string>{".....", ".....", "#####"}));
  // A line wholly outside draws nothing; a NaN coordinate draws nothing.
  PictureSurface u = Blank(3, 3);
  u.Line(-5, -5, -1, 10);
  u.Line(std::nan(""), 1, 2, 1);
  EXPECT_EQ(Rows(u, kRed), (std::vector<std::string>{"...", "...", "..."}));
}

TEST(PictureSurface, FillRectCoversLeftAndTopButNotRightAndBottom) {
  PictureSurface s = Blank(5, 4);
  s.FillRect(1, 1, 3, 3, kBlue);
  EXPECT_EQ(Rows(s, kBlue), (std::vector<std::string>{".....", ".##..", ".##..", "....."}));
  // Empty, inverted and outside rectangles draw nothing; a partly outside one is clipped.
  PictureSurface t = Blank(4, 2);
  t.FillRect(2, 0, 2, 2, kBlue);
  t.FillRect(3, 1, 1, 0, kBlue);
  t.FillRect(10, 0, 12, 2, kBlue);
  EXPECT_EQ(Rows(t, kBlue), (std::vector<std::string>{"....", "...."}));
  t.FillRect(-3, 1, 2, 9, kBlue);
  EXPECT_EQ(Rows(t, kBlue), (std::vector<std::string>{"....", "##.."}));
}

TEST(PictureSurface, RectangleOutlinesInThePenAndFillsInsideOnlyWithAFillColour) {
  PictureSurface s = Blank(5, 4);
  s.FillRect(0, 0, 5, 4, kBlue);
  s.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(Rows(s, kRed), (std::vector<std::string>{"####.", "#..#.", "#..#.", "####."}));
  EXPECT_EQ(s.Pixel(1, 1), kBlue);  // no fill colour: the inside stays
  s.FillColor(Rgb(0, 0, 0));
  s.ForeColor(Rgb(0, 0, 0));
  s.Rectangle(0, 0, 5, 4);  // the whole area, as the amplitude trace clears it
  EXPECT_EQ(Rows(s, Rgb(0, 0, 0)), (std::vector<std::string>(4, "#####")));
}

TEST(PictureSurface, ClsFillsWithTheBackColourAndResetsOnlyTheCurrentPoint) {
  PictureSurface s = Blank(3, 2);
  s.Line(0, 0, 2, 1);
  s.MoveTo(2, 2);
  s.BackColor(kBlue);
  s.Cls();
  EXPECT_EQ(Rows(s, kBlue), (std::vector<std::string>{"###", "###"}));
  EXPECT_EQ(s.CurrentX(), 0.0);
  EXPECT_EQ(s.CurrentY(), 0.0);
  EXPECT_EQ(s.PenPosition(), (PictureSurface::Point{2, 2}));
}

TEST(PictureSurface, AUserScaleMapsPictureCallsButNotDeviceCalls) {
  PictureSurface s = Blank(100, 64);
  s.Scale(0, 0, 255, 256);  // four units to a pixel down
  EXPECT_EQ(s.ScaleWidth(), 255.0);
  EXPECT_EQ(s.ScaleHeight(), 256.0);
  EXPECT_EQ(s.PixelX(255), 100);
  EXPECT_EQ(s.PixelX(127.5), 50);
  EXPECT_EQ(s.PixelY(128), 32);
  EXPECT_EQ(s.PixelY(2), 0);  // half a pixel: halves go to the even neighbour
  EXPECT_EQ(s.PixelY(6), 2);  // one and a half
  s.Line(-1, 128, 0, 128);
  EXPECT_EQ(s.Pixel(0, 32), kRed);
  s.FillRect(99, 63, 100, 64, kBlue);  // device pixels, whatever the scale
  EXPECT_EQ(s.Pixel(99, 63), kBlue);
  // The user scale keeps its extent when the surface grows; pixels follow the new size.
  s.Resize(200, 64);
  EXPECT_EQ(s.ScaleWidth(), 255.0);
  EXPECT_EQ(s.PixelX(127.5), 100);
  s.Scale(0, 0, 0, 10);  // refused
  EXPECT_EQ(s.ScaleWidth(), 255.0);
  s.ScaleToPixels();
  EXPECT_EQ(s.ScaleWidth(), 200.0);
  EXPECT_EQ(s.PixelX(2.5), 2);
}

TEST(PictureSurface, ResizeKeepsTheDrawingAndGivesNewPixelsTheBackColour) {
  PictureSurface s = Blank(2, 2);
  s.PSet(1, 1);
  s.BackColor(kBlue);
  s.Resize(3, 3);
  EXPECT_EQ(s.Pixel(1, 1), kRed);
  EXPECT_EQ(s.Pixel(0, 0), kWhite);
  EXPECT_EQ(s.Pixel(2, 2), kBlue);
  EXPECT_EQ(s.Pixel(2, 0), kBlue);
  s.Resize(1, -4);
  EXPECT_EQ(s.PixelWidth(), 1);
  EXPECT_EQ(s.PixelHeight(), 0);
  s.Line(0, 0, 5, 5);  // nothing to draw on, nothing broken
}

TEST(PictureSurface, ReportsEveryChangeToItsViewer) {
  PictureSurface s(4, 4);
  int changes = 0;
  s.Changed = [&] { ++changes; };
  s.Cls();
  s.Line(0, 0, 3, 3);
  s.MoveTo(0, 0);  // moves the pen only
  s.LineTo(3, 0);
  s.FillRect(0, 0, 1, 1, kBlue);
  s.Rectangle(0, 0, 2, 2);
  s.PSet(1, 1);
  EXPECT_EQ(changes, 6);
}

}  // namespace
}  // namespace melvora
