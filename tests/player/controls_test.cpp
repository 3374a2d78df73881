// The window's controls drive the transport: the transport buttons, clicks in the list and on
// the picture, and entries added to the list.
#include <QLineEdit>

#include "player/player_fixture.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

using Controls = PlayerFixture;

TEST_F(Controls, TheTransportButtonsRunTheirActions) {
  W().SelectIndex(2);
  Click("retrocede");
  EXPECT_EQ(W().SelectedIndex(), 1);
  // Reading the sent commands also empties the record, so each check covers one click. The first
  // close has no name because nothing was open yet.
  EXPECT_EQ(Sent(), (Commands{"close ", "open " + B, "play " + B}));
  Click("pausar");
  // Pausing stops the entry but leaves it open, so the next play needs no open command.
  EXPECT_EQ(Sent(), Commands{"Stop " + B});
  Click("tocar");
  EXPECT_EQ(Sent(), Commands{"play " + B});
  Tick();
  Click("avanca");
  EXPECT_EQ(T().PositionSeconds(), 3725);
  Click("parar");
  EXPECT_EQ(Sent(), Commands{"close " + B});
}

TEST_F(Controls, DoubleClickWhilePausedResumesThePausedEntry) {
  PlayEntry(0);
  Click("pausar");
  // Discards the commands of the start and the pause, leaving only those of the double-click to
  // check.
  Sent();
  DoubleClickEntry(1);
  EXPECT_EQ(W().SelectedIndex(), 1);
  EXPECT_EQ(Sent(), Commands{"play " + A});
  // The selection and the label move to b while the entry that resumes is still a, so the label
  // does not tell what is playing.
  EXPECT_EQ(T().lbltxt(), "/m/b.mp3");
  EXPECT_EQ(T().CurrentPath(), "/m/a.mp3");
}

TEST_F(Controls, DoubleClickWhilePlayingStartsTheOtherEntryFromItsStart) {
  PlayEntry(0);
  // Half a minute into a, so the 0:00 below shows that c does not inherit its position.
  engine_->advance(30000);
  DoubleClickEntry(2);
  EXPECT_EQ(Sent(), (Commands{"close " + A, "open " + C, "play " + C}));
  T().PositionTick();
  EXPECT_EQ(Elapsed(), QStringLiteral("0:00 / 01:30"));
  // The first entry's device was closed before the second was opened.
  EXPECT_EQ(engine_->openDevices(), 1);
}

TEST_F(Controls, SingleClickOnlyCopiesThePath) {
  W().show();
  EntryListView& list = W().LstPlay();
  // The item's rectangle is known only once the list is laid out, and the click is aimed at its
  // centre.
  list.doItemsLayout();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualRect(list.model()->index(1, 0)).center());
  EXPECT_EQ(T().lbltxt(), "/m/b.mp3");
  EXPECT_EQ(Child<QLineEdit>("lbltxt")->text(), QStringLiteral("/m/b.mp3"));  // the hidden field
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Controls, ImageClickPlays) {
  W().SelectIndex(0);
  QTest::mouseClick(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Sent(), (Commands{"close ", "open " + A, "play " + A}));
  QTest::mouseClick(Child("Image1"), Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_TRUE(Sent().empty());
  // A double-click is one click and a double-click: it plays once.
  W().show();
  // Press and release, second press as a double-click, release: the sequence Qt delivers for a
  // real double-click. Only the first click may start the entry.
  QTest::mouseClick(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseDClick(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Sent(), (Commands{"close " + A, "open " + A, "play " + A}));
  // A single click afterwards plays again, so the double-click leaves nothing blocked.
  QTest::mouseClick(Child("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Sent(), (Commands{"close " + A, "open " + A, "play " + A}));
}

TEST_F(Controls, AnEntryAddedToAnEmptyListWakesTheAdvance) {
  Start("");
  T().PlayNxtEnabled(true);
  T().AdvanceTick();
  // Position equal to length, 5 of 5, is how a finished entry looks, yet with an empty list the
  // timer stays off.
  T().PositionSeconds(5);
  T().LengthSeconds(5);
  EXPECT_FALSE(T().PlayNxt().isActive());
  // An entry lives in two lists, its path in one and its file name in the other, so both are
  // filled before the timer is checked.
  AppendEntry(W().Lst(), "/m/a.mp3");
  AppendEntry(W().LstPlay(), "a.mp3");
  EXPECT_TRUE(T().PlayNxt().isActive());
  T().PlayNxtEnabled(false);
}

}  // namespace
}  // namespace melvora
