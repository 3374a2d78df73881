// The transport alone, over a playlist of its own: the exact commands each action sends, the
// position tick's queries, seeking and the track advance.
#include "player/transport_fixture.h"

namespace melvora {
namespace {

using Transport = TransportFixture;

TEST_F(Transport, PlayOpensTheSelectedEntryAfterClosingThePreviousOne) {
  EXPECT_FALSE(T().Timer1().isActive());
  playlist_.SelectIndex(0);
  T().PlayAction(0);
  EXPECT_EQ(Sent(), (Commands{"close ", "open " + A, "play " + A}));
  EXPECT_TRUE(T().Timer1().isActive());
  EXPECT_EQ(T().Timer1().interval(), 10);
  EXPECT_EQ(T().CurrentPath(), "/m/a.mp3");
  EXPECT_EQ(T().lbltxt(), "/m/a.mp3");
  EXPECT_EQ(engine_->openDevices(), 1);
  EXPECT_TRUE(T().IsPlaying());
}

TEST_F(Transport, FirstPlaySendsABareCloseAndNothingSelectedPlaysNothing) {
  T().PlayAction(0);
  EXPECT_EQ(Sent(), (Commands{"close ", "open \"\"", "play \"\""}));
  EXPECT_EQ(engine_->openDevices(), 0);
  EXPECT_TRUE(T().Timer1().isActive());  // runs on although nothing opened
  EXPECT_FALSE(T().DeviceOpen());
}

TEST_F(Transport, TicksSendNothingWhileNoDeviceIsOpen) {
  // A path no file has (a long line of a hostile playlist, say): the open fails, and the ticks
  // do not rebuild and send their queries over it again and again.
  Start({"/m/" + std::string(4000, 'x')});
  PlayEntry(0);
  EXPECT_FALSE(T().DeviceOpen());
  for (int i = 0; i < 3; ++i) T().PositionTick();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(T().LengthSeconds(), 0);
  // The next entry that opens brings the queries back.
  Start({"/m/a.mp3"});
  PlayEntry(0);
  EXPECT_TRUE(T().DeviceOpen());
  T().PositionTick();
  EXPECT_EQ(Sent().size(), 5u);
}

TEST_F(Transport, OperandDropsOuterSpacesOnly) {
  Start({"  /m/a.mp3\t"});  // a path entry may keep leading spaces and a tab
  PlayEntry(0);
  EXPECT_EQ(T().DeviceOperand(), "\"/m/a.mp3\t\"");
}

TEST_F(Transport, PauseStopsAndResumes) {
  PlayEntry(0);
  engine_->advance(4000);
  T().PlayAction(1);
  EXPECT_EQ(Sent(), Commands{"Stop " + A});
  EXPECT_TRUE(T().Paused());
  EXPECT_EQ(T().PositionSeconds(), 0);
  EXPECT_EQ(T().LengthSeconds(), 1);
  EXPECT_FALSE(T().IsPlaying());
  Sent();
  T().PlayAction(1);
  EXPECT_EQ(Sent(), Commands{"play " + A});
  EXPECT_FALSE(T().Paused());
  engine_->advance(1000);
  Tick();
  EXPECT_EQ(T().PositionSeconds(), 5);  // went on from the stop point
}

TEST_F(Transport, PlayWhilePausedResumesThePausedEntry) {
  PlayEntry(0);
  T().PlayAction(1);
  Sent();
  playlist_.SelectIndex(2);
  T().PlayAction(0);
  EXPECT_EQ(Sent(), Commands{"play " + A});
  EXPECT_FALSE(T().Paused());
  EXPECT_EQ(T().CurrentPath(), "/m/a.mp3");
}

TEST_F(Transport, StopWhilePausedKeepsPausedUntilTheNextPlay) {
  PlayEntry(0);
  T().PlayAction(1);
  Sent();
  T().PlayAction(2);
  EXPECT_EQ(Sent(), Commands{"close " + A});
  EXPECT_TRUE(T().Paused());
  EXPECT_EQ(engine_->openDevices(), 0);
  T().PlayAction(0);
  EXPECT_EQ(Sent(), Commands{"play " + A});  // to the closed device: nothing plays
  EXPECT_FALSE(T().Paused());
  EXPECT_EQ(engine_->openDevices(), 0);
  T().PlayAction(0);
  EXPECT_EQ(Sent(), (Commands{"close " + A, "open " + A, "play " + A}));
  EXPECT_TRUE(T().IsPlaying());
}

TEST_F(Transport, PauseBeforeAnythingOpenedIsClearedByThePlayAfter) {
  T().PlayAction(1);
  EXPECT_EQ(Sent(), Commands{"Stop \"\""});
  EXPECT_TRUE(T().Paused());
  playlist_.SelectIndex(0);
  T().PlayAction(0);
  EXPECT_EQ(Sent(), Commands{"play \"\""});
  EXPECT_FALSE(T().Paused());
  EXPECT_EQ(engine_->openDevices(), 0);
  EXPECT_TRUE(T().Timer1().isActive());
}

TEST_F(Transport, StopClosesAndTheAdvanceThenHolds) {
  PlayEntry(1);
  T().PlayAction(2);
  EXPECT_EQ(Sent(), Commands{"close " + B});
  T().PositionTick();
  EXPECT_EQ(T().LengthSeconds(), 0);
  T().AdvanceTick();
  EXPECT_TRUE(Sent().empty());  // the tick asks nothing of the closed device
}

TEST_F(Transport, RetrocederPlaysThePreviousEntryOnlyBelowTheTop) {
  T().Retroceder();  // nothing selected
  playlist_.SelectIndex(0);
  T().Retroceder();  // the top
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  playlist_.SelectIndex(2);
  T().Retroceder();
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_EQ(Sent(), (Commands{"close ", "open " + B, "play " + B}));
}

TEST_F(Transport, TickSendsTheQueriesInOrder) {
  PlayEntry(0);
  T().PositionTick();
  EXPECT_EQ(Sent(), (Commands{"set " + A + " time format milliseconds", "status " + A + " position",
                              "set " + A + " time format ms", "status " + A + " length",
                              "set " + A + " time format frames"}));
}

TEST_F(Transport, SeekToPlaysFromWhilePlayingAndSeeksOtherwise) {
  PlayEntry(0);
  T().SeekTo(12);
  EXPECT_EQ(Sent(), (Commands{"set " + A + " time format milliseconds", "status " + A + " mode",
                              "play " + A + " from 12000"}));
  EXPECT_TRUE(T().IsPlaying());
  T().PlayAction(1);
  Sent();
  T().SeekTo(30);
  EXPECT_EQ(Sent().back(), "seek " + A + " to 30000");
  EXPECT_FALSE(T().IsPlaying());
}

TEST_F(Transport, TheVideoWindowsCloseBoxEndsTheEntryAsParar) {
  for (bool byWindow : {false, true}) {
    SCOPED_TRACE(byWindow ? "close box" : "Parar");
    Start({"/m/a.mp3", "/m/b.mp3"});
    PlayEntry(0);
    engine_->advance(7000);
    Tick();
    if (byWindow)
      engine_->closeWindows();
    else
      T().PlayAction(2);
    Tick();
    // The device is gone: the position repeats its last reply, the length reads 0, and the
    // advance holds.
    EXPECT_EQ(engine_->openDevices(), 0);
    EXPECT_EQ(T().PositionSeconds(), 7);
    EXPECT_EQ(T().LengthSeconds(), 0);
    T().AdvanceTick();
    EXPECT_FALSE(T().DeviceOpen());
    T().PositionTick();  // asks nothing more
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(T().PositionSeconds(), 7);
    T().PlayAction(0);  // and "Tocar" opens the entry afresh
    EXPECT_EQ(Sent(), (Commands{"close " + A, "open " + A, "play " + A}));
    EXPECT_TRUE(T().IsPlaying());
  }
}

// Names that are not paths of their own: an entry holding a double quote or a NUL byte cannot
// be written as an operand, so nothing opens, whatever keyword the name carries. The transport
// sends through the platform's own channel here, as the player does.
TEST_F(Transport, AnEntryHoldingAQuoteOrANulOpensNothing) {
  using namespace std::string_literals;
  for (const std::string& entry : {"/m/a.mp3\" notify\0tail"s, "/m/a.mp3\0.wav"s,
                                   "/m/a.mp3\" notify"s}) {
    SCOPED_TRACE(entry);
    VectorPlaylist list;
    list.paths = {entry};
    TransportController own({}, list);
    list.SelectIndex(0);
    own.PlayAction(0);
    EXPECT_EQ(engine_->openDevices(), 0);
    EXPECT_FALSE(own.IsPlaying());
    platform::closeAllMediaDevices();
  }
}

using Advance = TransportFixture;

TEST_F(Advance, AvancarWithNothingPlayedDoesNothing) {
  T().Avancar();
  T().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Advance, AvancarFromAMiddleEntryStartsTheNextOnce) {
  PlayEntry(0);
  Tick();
  T().Avancar();
  EXPECT_EQ(T().PositionSeconds(), 205);
  T().AdvanceTick();
  EXPECT_EQ(Sent(), (Commands{"close " + A, "close " + A, "open " + B, "play " + B}));
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_TRUE(T().IsPlaying());
}

TEST_F(Advance, APositionTickBeforeTheAdvanceTickWinsOverAvancar) {
  PlayEntry(0);
  Tick();
  T().Avancar();
  Tick();  // writes the true position back
  T().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Advance, TheEndOfTheLastEntryWrapsToTheFirstStartedTwice) {
  PlayEntry(2);
  engine_->advance(90000);
  Tick();
  EXPECT_EQ(T().PositionSeconds(), 90);
  T().AdvanceTick();
  EXPECT_EQ(Sent(), (Commands{"close " + C, "close " + C, "open " + A, "play " + A, "close " + A,
                              "open " + A, "play " + A}));
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_EQ(engine_->openDevices(), 1);
  Tick();
  T().AdvanceTick();
  EXPECT_TRUE(Sent().empty());  // the new entry is at 0
}

TEST_F(Advance, AdvancesOnceUntilThePositionTickReadsTheNewEntry) {
  PlayEntry(0);
  engine_->advance(205000);
  Tick();
  T().AdvanceTick();
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  Sent();
  for (int i = 0; i < 10; ++i) T().AdvanceTick();  // the advance timer runs ten times as often
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  Tick();
  EXPECT_EQ(T().LengthSeconds(), 3725);
  EXPECT_EQ(T().PositionSeconds(), 0);
}

TEST_F(Advance, WaitsForTheDeviceToPlayTheEntryToItsEnd) {
  engine_->addFile("/m/short.wav", 2600);
  engine_->addFile("/m/tiny.wav", 400);
  Start({"/m/short.wav", "/m/tiny.wav", "/m/a.mp3"});
  PlayEntry(0);
  engine_->advance(2500);  // 2.5 s rounds to 2, the length 2.6 s to 3
  Tick();
  T().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
  // From 2.501 s on the whole seconds read 3 of 3, but the device has not played its end.
  for (int ms : {1, 98}) {
    engine_->advance(ms);
    Tick();
    EXPECT_EQ(T().PositionSeconds(), 3);
    EXPECT_FALSE(T().EndReached());
    T().AdvanceTick();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(playlist_.SelectedIndex(), 0);
  }
  engine_->advance(1);  // 2.6 s: the end
  Tick();
  EXPECT_TRUE(T().EndReached());
  T().AdvanceTick();
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  Sent();
  // The 0.4 s entry reads 0 of 0 and never advances, even once it has ended.
  engine_->advance(1000);
  Tick();
  EXPECT_EQ(T().LengthSeconds(), 0);
  T().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
}

TEST_F(Advance, NothingSelectedAdvancesToTheFirstEntry) {
  PlayEntry(0);
  Tick();
  playlist_.SelectIndex(-1);
  T().Avancar();
  T().AdvanceTick();
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_EQ(Sent(), (Commands{"close " + A, "close " + A, "open " + A, "play " + A}));
}

TEST_F(Advance, TheAdvanceTimerWakesOnlyForAPairThatCanAdvance) {
  T().PlayNxtEnabled(true);
  EXPECT_TRUE(T().PlayNxt().isActive());
  T().AdvanceTick();  // nothing due: it sleeps
  EXPECT_FALSE(T().PlayNxt().isActive());
  PlayEntry(0);
  Tick();
  EXPECT_FALSE(T().PlayNxt().isActive());
  T().Avancar();
  EXPECT_TRUE(T().PlayNxt().isActive());
  T().AdvanceTick();
  EXPECT_FALSE(T().PlayNxt().isActive());
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  engine_->advance(3725000);
  Tick();
  EXPECT_TRUE(T().PlayNxt().isActive());  // the end of the entry
  T().PlayNxtEnabled(false);
  EXPECT_FALSE(T().PlayNxt().isActive());
}

TEST_F(Advance, AnEmptyListNeverAdvances) {
  Start({});
  T().PositionSeconds(5);
  T().LengthSeconds(5);
  T().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Advance, WhilePausedAfterAMiddleEntryTheNextIsSelectedButNotStarted) {
  PlayEntry(0);
  T().PlayAction(1);
  T().Avancar();  // 0 and 1 from the pause become 1 and 1
  Sent();
  T().AdvanceTick();
  EXPECT_EQ(Sent(), (Commands{"close " + A, "play " + A}));
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_FALSE(T().Paused());
  EXPECT_EQ(engine_->openDevices(), 0);
}

TEST_F(Advance, WhilePausedOnTheLastEntryTheSecondPlayStartsTheFirst) {
  PlayEntry(2);
  T().PlayAction(1);
  T().Avancar();
  Sent();
  T().AdvanceTick();
  EXPECT_EQ(Sent(), (Commands{"close " + C, "play " + C, "close " + C, "open " + A, "play " + A}));
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_TRUE(T().IsPlaying());
}

// The transport alone: stepping over such an entry is its owner's choice (StepOver).
TEST_F(Advance, AnEntryThatFailsToOpenStopsTheAdvance) {
  engine_->addInvalidFile("/m/broken.mp3");
  Start({"/m/a.mp3", "/m/broken.mp3", "/m/c.mp3"});
  PlayEntry(0);
  Tick();
  T().Avancar();
  T().AdvanceTick();
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_EQ(engine_->openDevices(), 0);
  Tick();
  EXPECT_EQ(T().LengthSeconds(), 0);
  T().AdvanceTick();
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace melvora
