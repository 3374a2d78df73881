// The picture box: its surface follows the client area, and drawing reaches the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include "platform/drawing/picture_box.h"

namespace melvora {
namespace {

constexpr int32_t kRed = Rgb(255, 0, 0);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(PictureBox, TheSurfaceIsTheClientAreaInsideTheFrame) {
  PictureBox box;
  box.resize(40, 30);
  EXPECT_EQ(box.Surface().PixelWidth(), 40);
  EXPECT_EQ(box.Surface().PixelHeight(), 30);
  box.setFrameStyle(QFrame::Box | QFrame::Plain);
  box.setLineWidth(2);
  EXPECT_EQ(box.Surface().PixelWidth(), 36);
  EXPECT_EQ(box.Surface().PixelHeight(), 26);
  EXPECT_EQ(box.ScaleWidth(), 36.0);
  EXPECT_EQ(box.width(), 40);  // the outer size stays the widget's
}

TEST(PictureBox, ShowsTheSurfaceAtTheClientAreaAndKeepsItAcrossResizes) {
  PictureBox box;
  box.setFrameStyle(QFrame::Box | QFrame::Plain);
  box.setLineWidth(1);
  box.resize(20, 10);
  box.Surface().BackColor(Rgb(0, 0, 0));
  box.Surface().Cls();
  box.Surface().FillRect(0, 0, 3, 2, kRed);
  const QImage shown = box.grab().toImage();
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(255, 0, 0));  // surface (0, 0) is at the frame's inside
  EXPECT_EQ(shown.pixelColor(3, 2), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(4, 1), QColor(0, 0, 0));
  box.resize(30, 15);
  EXPECT_EQ(box.Surface().Pixel(2, 1), kRed);
  EXPECT_EQ(box.Surface().Pixel(25, 12), Rgb(0, 0, 0));
}

TEST(PictureBox, RepaintsAfterDrawingWithoutBeingAsked) {
  PictureBox box;
  box.resize(20, 20);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  PaintCounter counter;
  box.installEventFilter(&counter);
  QApplication::processEvents();
  const int before = counter.paints;
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, before);  // nothing drawn, nothing painted
  box.Surface().Line(0, 0, 19, 19);
  box.Surface().Line(19, 0, 0, 19);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, before + 1);  // two calls, one repaint
  box.Refresh();
  EXPECT_EQ(counter.paints, before + 2);  // at once
}

}  // namespace
}  // namespace melvora
