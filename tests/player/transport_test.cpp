// Transport and track advance: the exact commands each user action sends.
#include "player/Playlist.h"
#include "player/player_fixture.h"

namespace melvora {
namespace {

const std::string A = "\"/m/a.mp3\"";
const std::string B = "\"/m/b.mp3\"";
const std::string C = "\"/m/c.mp3\"";

using Transport = PlayerFixture;

TEST_F(Transport, PlayOpensTheSelectedEntryAfterClosingThePreviousOne) {
  EXPECT_FALSE(W().Timer1().isActive());
  W().SelectIndex(0);
  Click("tocar");
  EXPECT_EQ(Sent(), (Commands{"close ", "open " + A, "play " + A}));
  EXPECT_TRUE(W().Timer1().isActive());
  EXPECT_EQ(W().Timer1().interval(), 10);
  EXPECT_EQ(W().CurrentPath(), "/m/a.mp3");
  EXPECT_EQ(W().lbltxt(), "/m/a.mp3");
  EXPECT_EQ(engine_->openDevices(), 1);
  EXPECT_TRUE(W().IsPlaying());
}

TEST_F(Transport, FirstPlaySendsABareCloseAndNothingSelectedPlaysNothing) {
  Click("tocar");
  EXPECT_EQ(Sent(), (Commands{"close ", "open \"\"", "play \"\""}));
  EXPECT_EQ(engine_->openDevices(), 0);
  EXPECT_TRUE(W().Timer1().isActive());  // runs on although nothing opened
}

TEST_F(Transport, OperandDropsOuterSpacesOnly) {
  Start("  /m/a.mp3\t\r\n");  // the path entry keeps leading spaces and the tab
  PlayEntry(0);
  EXPECT_EQ(W().DeviceOperand(), "\"/m/a.mp3\t\"");
}

TEST_F(Transport, PauseStopsAndResumes) {
  PlayEntry(0);
  engine_->advance(4000);
  Click("pausar");
  EXPECT_EQ(Sent(), Commands{"Stop " + A});
  EXPECT_TRUE(W().Paused());
  EXPECT_EQ(W().PositionSeconds(), 0);
  EXPECT_EQ(W().LengthSeconds(), 1);
  EXPECT_FALSE(W().IsPlaying());
  Sent();
  Click("pausar");
  EXPECT_EQ(Sent(), Commands{"play " + A});
  EXPECT_FALSE(W().Paused());
  engine_->advance(1000);
  Tick();
  EXPECT_EQ(W().PositionSeconds(), 5);  // went on from the stop point
}

TEST_F(Transport, PlayOrDoubleClickWhilePausedResumesThePausedEntry) {
  PlayEntry(0);
  Click("pausar");
  Sent();
  W().SelectIndex(2);
  Click("tocar");
  EXPECT_EQ(Sent(), Commands{"play " + A});
  EXPECT_FALSE(W().Paused());
  EXPECT_EQ(W().CurrentPath(), "/m/a.mp3");

  Click("pausar");
  Sent();
  DoubleClickEntry(1);
  EXPECT_EQ(W().SelectedIndex(), 1);
  EXPECT_EQ(Sent(), Commands{"play " + A});
  EXPECT_EQ(W().lbltxt(), "/m/b.mp3");
  EXPECT_EQ(W().CurrentPath(), "/m/a.mp3");
}

TEST_F(Transport, DoubleClickWhilePlayingStartsTheOtherEntryFromItsStart) {
  PlayEntry(0);
  engine_->advance(30000);
  DoubleClickEntry(2);
  EXPECT_EQ(Sent(), (Commands{"close " + A, "open " + C, "play " + C}));
  W().PositionTick();
  EXPECT_EQ(Elapsed(), QStringLiteral("0:00 / 01:30"));
  EXPECT_EQ(engine_->openDevices(), 1);
}

TEST_F(Transport, SingleClickOnlyCopiesThePath) {
  W().show();
  QListWidget& list = W().LstPlay();
  list.doItemsLayout();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.item(1)).center());
  EXPECT_EQ(W().lbltxt(), "/m/b.mp3");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Transport, StopWhilePausedKeepsPausedUntilTheNextPlay) {
  PlayEntry(0);
  Click("pausar");
  Sent();
  Click("parar");
  EXPECT_EQ(Sent(), Commands{"close " + A});
  EXPECT_TRUE(W().Paused());
  EXPECT_EQ(engine_->openDevices(), 0);
  Click("tocar");
  EXPECT_EQ(Sent(), Commands{"play " + A});  // to the closed device: nothing plays
  EXPECT_FALSE(W().Paused());
  EXPECT_EQ(engine_->openDevices(), 0);
  Click("tocar");
  EXPECT_EQ(Sent(), (Commands{"close " + A, "open " + A, "play " + A}));
  EXPECT_TRUE(W().IsPlaying());
}

TEST_F(Transport, PauseBeforeAnythingOpenedIsClearedByThePlayAfter) {
  Click("pausar");
  EXPECT_EQ(Sent(), Commands{"Stop \"\""});
  EXPECT_TRUE(W().Paused());
  W().SelectIndex(0);
  Click("tocar");
  EXPECT_EQ(Sent(), Commands{"play \"\""});
  EXPECT_FALSE(W().Paused());
  EXPECT_EQ(engine_->openDevices(), 0);
  EXPECT_TRUE(W().Timer1().isActive());
}

TEST_F(Transport, StopClosesAndTheAdvanceThenHolds) {
  PlayEntry(1);
  Click("parar");
  EXPECT_EQ(Sent(), Commands{"close " + B});
  W().PositionTick();
  EXPECT_EQ(W().LengthSeconds(), 0);
  W().AdvanceTick();
  EXPECT_EQ(Sent().size(), 5u);  // the tick's own queries only
}

TEST_F(Transport, RetrocederPlaysThePreviousEntryOnlyBelowTheTop) {
  Click("retrocede");  // nothing selected
  W().SelectIndex(0);
  Click("retrocede");  // the top
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(W().SelectedIndex(), 0);
  W().SelectIndex(2);
  Click("retrocede");
  EXPECT_EQ(W().SelectedIndex(), 1);
  EXPECT_EQ(Sent(), (Commands{"close ", "open " + B, "play " + B}));
}

TEST_F(Transport, ImageClickPlays) {
  W().SelectIndex(0);
  QTest::mouseClick(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Sent(), (Commands{"close ", "open " + A, "play " + A}));
  QTest::mouseClick(Child("Image1"), Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_TRUE(Sent().empty());
  // A double-click is one click and a double-click: it plays once.
  W().show();
  QTest::mouseClick(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseDClick(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Sent(), (Commands{"close " + A, "open " + A, "play " + A}));
  QTest::mouseClick(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Sent(), (Commands{"close " + A, "open " + A, "play " + A}));
}

using Advance = PlayerFixture;

TEST_F(Advance, AvancarWithNothingPlayedDoesNothing) {
  Click("avanca");
  W().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Advance, AvancarFromAMiddleEntryStartsTheNextOnce) {
  PlayEntry(0);
  Tick();
  Click("avanca");
  EXPECT_EQ(W().PositionSeconds(), 205);
  W().AdvanceTick();
  EXPECT_EQ(Sent(), (Commands{"close " + A, "close " + A, "open " + B, "play " + B}));
  EXPECT_EQ(W().SelectedIndex(), 1);
  EXPECT_TRUE(W().IsPlaying());
}

TEST_F(Advance, APositionTickBeforeTheAdvanceTickWinsOverAvancar) {
  PlayEntry(0);
  Tick();
  Click("avanca");
  Tick();  // writes the true position back
  W().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Advance, TheEndOfTheLastEntryWrapsToTheFirstStartedTwice) {
  PlayEntry(2);
  engine_->advance(90000);
  Tick();
  EXPECT_EQ(W().PositionSeconds(), 90);
  W().AdvanceTick();
  EXPECT_EQ(Sent(), (Commands{"close " + C, "close " + C, "open " + A, "play " + A, "close " + A,
                              "open " + A, "play " + A}));
  EXPECT_EQ(W().SelectedIndex(), 0);
  EXPECT_EQ(engine_->openDevices(), 1);
  Tick();
  W().AdvanceTick();
  EXPECT_TRUE(Sent().empty());  // the new entry is at 0
}

TEST_F(Advance, AdvancesOnceUntilThePositionTickReadsTheNewEntry) {
  PlayEntry(0);
  engine_->advance(205000);
  Tick();
  W().AdvanceTick();
  EXPECT_EQ(W().SelectedIndex(), 1);
  Sent();
  for (int i = 0; i < 10; ++i) W().AdvanceTick();  // the advance timer runs ten times as often
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(W().SelectedIndex(), 1);
  Tick();
  EXPECT_EQ(W().LengthSeconds(), 3725);
  EXPECT_EQ(W().PositionSeconds(), 0);
}

TEST_F(Advance, FiresFromTheHalfSecondBeforeTheEnd) {
  engine_->addFile("/m/short.wav", 2600);
  engine_->addFile("/m/tiny.wav", 400);
  Start("/m/short.wav\r\n/m/tiny.wav\r\n/m/a.mp3\r\n");
  PlayEntry(0);
  engine_->advance(2500);  // 2.5 s rounds to 2, the length 2.6 s to 3
  Tick();
  W().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
  engine_->advance(1);
  Tick();
  W().AdvanceTick();
  EXPECT_EQ(W().SelectedIndex(), 1);
  Sent();
  // The 0.4 s entry reads 0 of 0 and never advances, even once it has ended.
  engine_->advance(1000);
  Tick();
  EXPECT_EQ(W().LengthSeconds(), 0);
  W().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(W().SelectedIndex(), 1);
}

TEST_F(Advance, NothingSelectedAdvancesToTheFirstEntry) {
  PlayEntry(0);
  Tick();
  W().SelectIndex(-1);
  Click("avanca");
  W().AdvanceTick();
  EXPECT_EQ(W().SelectedIndex(), 0);
  EXPECT_EQ(Sent(), (Commands{"close " + A, "close " + A, "open " + A, "play " + A}));
}

TEST_F(Advance, TheAdvanceTimerWakesOnlyForAPairThatCanAdvance) {
  W().PlayNxtEnabled(true);
  EXPECT_TRUE(W().PlayNxt().isActive());
  W().AdvanceTick();  // nothing due: it sleeps
  EXPECT_FALSE(W().PlayNxt().isActive());
  PlayEntry(0);
  Tick();
  EXPECT_FALSE(W().PlayNxt().isActive());
  Click("avanca");
  EXPECT_TRUE(W().PlayNxt().isActive());
  W().AdvanceTick();
  EXPECT_FALSE(W().PlayNxt().isActive());
  EXPECT_EQ(W().SelectedIndex(), 1);
  engine_->advance(3725000);
  Tick();
  EXPECT_TRUE(W().PlayNxt().isActive());  // the end of the entry
  W().PlayNxtEnabled(false);
  EXPECT_FALSE(W().PlayNxt().isActive());
}

TEST_F(Advance, AnEntryAddedToAnEmptyListWakesTheAdvance) {
  Start("");
  W().PlayNxtEnabled(true);
  W().AdvanceTick();
  W().PositionSeconds(5);
  W().LengthSeconds(5);
  EXPECT_FALSE(W().PlayNxt().isActive());
  AppendEntry(W().Lst(), "/m/a.mp3");
  AppendEntry(W().LstPlay(), "a.mp3");
  EXPECT_TRUE(W().PlayNxt().isActive());
  W().PlayNxtEnabled(false);
}

TEST_F(Advance, AnEmptyListNeverAdvances) {
  Start("");
  W().PositionSeconds(5);
  W().LengthSeconds(5);
  W().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Advance, WhilePausedAfterAMiddleEntryTheNextIsSelectedButNotStarted) {
  PlayEntry(0);
  Click("pausar");
  Click("avanca");  // 0 and 1 from the pause become 1 and 1
  Sent();
  W().AdvanceTick();
  EXPECT_EQ(Sent(), (Commands{"close " + A, "play " + A}));
  EXPECT_EQ(W().SelectedIndex(), 1);
  EXPECT_FALSE(W().Paused());
  EXPECT_EQ(engine_->openDevices(), 0);
}

TEST_F(Advance, WhilePausedOnTheLastEntryTheSecondPlayStartsTheFirst) {
  PlayEntry(2);
  Click("pausar");
  Click("avanca");
  Sent();
  W().AdvanceTick();
  EXPECT_EQ(Sent(), (Commands{"close " + C, "play " + C, "close " + C, "open " + A, "play " + A}));
  EXPECT_EQ(W().SelectedIndex(), 0);
  EXPECT_TRUE(W().IsPlaying());
}

TEST_F(Advance, AnEntryThatFailsToOpenStopsTheAdvance) {
  engine_->addInvalidFile("/m/broken.mp3");
  Start("/m/a.mp3\r\n/m/broken.mp3\r\n/m/c.mp3\r\n");
  PlayEntry(0);
  Tick();
  Click("avanca");
  W().AdvanceTick();
  EXPECT_EQ(W().SelectedIndex(), 1);
  EXPECT_EQ(engine_->openDevices(), 0);
  Tick();
  EXPECT_EQ(W().LengthSeconds(), 0);
  W().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace melvora
