// Position display, slider places, seeking by dragging the slider and clicking the bar.
#include <QPushButton>

#include "player/player_fixture.h"
#include "ui/LayoutUnits.h"

namespace melvora {
namespace {

class Position : public PlayerFixture {
 protected:
  QWidget* Slider() { return Child("PosSlider"); }
  QWidget* Track() { return Child("PosTrack"); }
  QColor SliderColor() { return Slider()->palette().color(QPalette::Button); }
};

TEST_F(Position, TimeTextsAndSliderPlaces) {
  EXPECT_EQ(Elapsed(), QStringLiteral("00:00"));  // until the first tick
  const struct {
    int entry;
    int64_t playedMs;
    const char* text;
    int16_t unitsPerSecond;
    double sliderLeft;
  } cases[] = {
      {0, 7000, "0:07 / 03:25", 16, 232},  // 3240 / 205 = 15.8
      {0, 100000, "01:40 / 03:25", 16, 1720},
      {0, 2499, "0:02 / 03:25", 16, 152},        // 2.499 s rounds down
      {0, 2500, "0:02 / 03:25", 16, 152},        // 2.5 s goes to the even 2
      {0, 3500, "0:04 / 03:25", 16, 184},        // 3.5 s goes to the even 4
      {1, 65000, "01:05 / 1:02:05", 1, 185},     // 3240 / 3725 = 0.87
      {1, 3725000, "62:05 / 1:02:05", 1, 3845},  // at its end
      {2, 90000, "01:30 / 01:30", 36, 3360},     // the end of the travel
  };
  for (const auto& c : cases) {
    PlayEntry(c.entry);
    engine_->advance(c.playedMs);
    T().PositionTick();
    EXPECT_EQ(Elapsed().toStdString(), c.text) << c.playedMs;
    EXPECT_EQ(T().UnitsPerSecond(), c.unitsPerSecond) << c.playedMs;
    EXPECT_EQ(Bar().SliderLeft(), c.sliderLeft) << c.playedMs;
    EXPECT_EQ(Slider()->x(), Px(c.sliderLeft)) << c.playedMs;
  }
}

TEST_F(Position, UnitsPerSecondIsZeroFromHalfTheTravelInSeconds) {
  engine_->addFile("/m/long.mp3", 6480000);
  engine_->addFile("/m/shorter.mp3", 6479000);
  Start("/m/long.mp3\r\n/m/shorter.mp3\r\n");
  PlayEntry(1);
  engine_->advance(60000);
  Tick();
  EXPECT_EQ(T().UnitsPerSecond(), 1);  // 0.50008 rounds up
  PlayEntry(0);
  Tick();
  EXPECT_EQ(T().UnitsPerSecond(), 0);  // exactly 0.5 goes to the even 0
  EXPECT_EQ(Bar().SliderLeft(), 120);
  engine_->advance(600000);
  Tick();
  EXPECT_EQ(Bar().SliderLeft(), 120);
  // Clicking the bar then only pauses and resumes.
  Mouse(Track(), QEvent::MouseButtonPress, 100);
  EXPECT_EQ(Sent(), (Commands{"Stop \"/m/long.mp3\"", "play \"/m/long.mp3\""}));
}

TEST_F(Position, FailedQueriesRepeatTheLastPositionAndReadNoLength) {
  PlayEntry(0);
  engine_->advance(7000);
  Tick();
  ASSERT_EQ(Bar().SliderLeft(), 232);
  Click("parar");
  Tick();
  EXPECT_EQ(Elapsed(), QStringLiteral("0:07 / 00:00"));
  EXPECT_EQ(T().LengthSeconds(), 0);
  EXPECT_EQ(T().PositionSeconds(), 7);
  EXPECT_EQ(Bar().SliderLeft(), 232);
}

TEST_F(Position, AFailedOpenReadsZeroes) {
  Click("tocar");  // nothing selected
  Tick();
  EXPECT_EQ(Elapsed(), QStringLiteral("0:00 / 00:00"));
  EXPECT_EQ(Bar().SliderLeft(), 120);
}

TEST_F(Position, DraggingWhilePlayingPausesSeeksAndResumesFromTheTarget) {
  PlayEntry(0);
  engine_->advance(7000);
  Tick();                                        // 16 units a second, slider at 232
  Mouse(Slider(), QEvent::MouseButtonPress, 5);  // 75 units into the slider
  EXPECT_TRUE(Bar().SliderDragging());
  EXPECT_EQ(Bar().DragStartX(), 75);
  EXPECT_EQ(Sent(), Commands{"Stop " + A});
  Mouse(Slider(), QEvent::MouseMove, 45);  // 600 units right
  EXPECT_EQ(Bar().SliderLeft(), 832);
  Tick();  // the tick places the slider even while dragging: the stop point, 7 s
  EXPECT_EQ(Bar().SliderLeft(), 232);
  Mouse(Slider(), QEvent::MouseMove, 105);
  EXPECT_EQ(Bar().SliderLeft(), 1732);
  Mouse(Slider(), QEvent::MouseButtonRelease, 5);
  EXPECT_FALSE(Bar().SliderDragging());
  EXPECT_EQ(Sent(), (Commands{"set " + A + " time format milliseconds", "status " + A + " mode",
                              "seek " + A + " to 108000", "play " + A}));
  engine_->advance(1000);
  Tick();
  EXPECT_EQ(T().PositionSeconds(), 109);
}

TEST_F(Position, ADoubleClickOnTheSliderIsTwoDragsAndKeepsTheEntryGoing) {
  PlayEntry(0);
  engine_->advance(7000);
  Tick();  // slider at 232, 16 units a second: 14 s
  const Commands drag{"Stop " + A, "set " + A + " time format milliseconds",
                      "status " + A + " mode", "seek " + A + " to 14000", "play " + A};
  Mouse(Slider(), QEvent::MouseButtonPress, 5);
  Mouse(Slider(), QEvent::MouseButtonRelease, 5);
  EXPECT_EQ(Sent(), drag);
  Mouse(Slider(), QEvent::MouseButtonDblClick, 5);  // the second press
  Mouse(Slider(), QEvent::MouseButtonRelease, 5);
  EXPECT_EQ(Sent(), drag);  // not reopened from its start
  EXPECT_TRUE(T().IsPlaying());
}

TEST_F(Position, DraggingWhilePausedResumesThenPlaysFromAndReopens) {
  PlayEntry(0);
  engine_->advance(7000);
  Tick();
  Click("pausar");
  Sent();
  Mouse(Slider(), QEvent::MouseButtonPress, 5);
  EXPECT_EQ(Sent(), Commands{"play " + A});
  EXPECT_FALSE(T().Paused());
  Mouse(Slider(), QEvent::MouseButtonRelease, 105);
  EXPECT_EQ(Bar().SliderLeft(), 1732);
  EXPECT_EQ(Sent(),
            (Commands{"set " + A + " time format milliseconds", "status " + A + " mode",
                      "play " + A + " from 108000", "close " + A, "open " + A, "play " + A}));
  Tick();
  EXPECT_EQ(T().PositionSeconds(), 0);  // opened afresh from its beginning
}

TEST_F(Position, TheSliderIsHeldBetween120And4920) {
  PlayEntry(0);
  Tick();
  Mouse(Slider(), QEvent::MouseButtonPress, 0);
  Mouse(Slider(), QEvent::MouseMove, -50);
  EXPECT_EQ(Bar().SliderLeft(), 120);
  Mouse(Slider(), QEvent::MouseMove, 1000);
  EXPECT_EQ(Bar().SliderLeft(), 4920);
  Sent();
  // Dropped at 4920: the target lies beyond the entry's end and the device refuses it.
  Mouse(Slider(), QEvent::MouseButtonRelease, 0);
  EXPECT_EQ(Sent(), (Commands{"set " + A + " time format milliseconds", "status " + A + " mode",
                              "seek " + A + " to 307000", "play " + A}));
  engine_->advance(2000);
  Tick();
  EXPECT_EQ(T().PositionSeconds(), 2);
}

TEST_F(Position, MovingOverTheSliderWithoutDraggingOnlyHoldsItsBounds) {
  PlayEntry(0);
  Tick();
  Mouse(Slider(), QEvent::MouseMove, 30);
  EXPECT_EQ(Bar().SliderLeft(), 120);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Position, ClickingTheBarSeeksToTheClickedPlace) {
  PlayEntry(0);
  engine_->advance(7000);
  Tick();
  Mouse(Track(), QEvent::MouseButtonPress, 100);  // 1500 units from the bar's edge
  EXPECT_EQ(Bar().SliderLeft(), 1500);
  EXPECT_EQ(Sent(), (Commands{"Stop " + A, "set " + A + " time format milliseconds",
                              "status " + A + " mode", "seek " + A + " to 93000", "play " + A}));
  Tick();
  EXPECT_EQ(T().PositionSeconds(), 93);
  Mouse(Track(), QEvent::MouseButtonPress, 2);  // 30 units: held at 120, 7 s
  EXPECT_EQ(Bar().SliderLeft(), 120);
  Tick();
  EXPECT_EQ(T().PositionSeconds(), 7);
}

TEST_F(Position, SliderColourFollowsTheMouse) {
  EXPECT_EQ(SliderColor(), QColor(0, 0, 255));
  W().show();
  QMouseEvent overWindow(  // the window's own background
      QEvent::MouseMove, QPointF(3, 3), W().mapToGlobal(QPointF(3, 3)), Qt::NoButton, {}, {});
  QApplication::sendEvent(&W(), &overWindow);
  EXPECT_EQ(SliderColor(), QColor(255, 128, 255));
  QMouseEvent overTrack(QEvent::MouseMove, QPointF(150, 4), Track()->mapToGlobal(QPointF(150, 4)),
                        Qt::NoButton, {}, {});
  QApplication::sendEvent(Track(), &overTrack);
  EXPECT_EQ(SliderColor(), QColor(0, 255, 0));
  // Over a control standing on the window the colour stays.
  QWidget* list = Child("LstPlay");
  const QPointF onList = list->geometry().center();
  QMouseEvent overList(QEvent::MouseMove, onList, W().mapToGlobal(onList), Qt::NoButton, {}, {});
  QApplication::sendEvent(&W(), &overList);
  EXPECT_EQ(SliderColor(), QColor(0, 255, 0));
}

}  // namespace
}  // namespace melvora
