// Where a video of the player's entries opens: the room beside the player window, on the wider
// side, never over the window itself.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/media/media_control.h"
#include "player/VideoPlacement.h"
#include "player/player_fixture.h"

namespace melvora {
namespace {

TEST(VideoPlacement, TheRoomIsTheWiderSideBesideTheFrame) {
  const QRect screen(0, 0, 1280, 800);
  struct Case {
    QRect frame;
    std::optional<QRect> room;
  };
  for (const Case& c : {
           Case{QRect(470, 138, 339, 524), QRect(809, 138, 471, 662)},  // centred: the right
           Case{QRect(900, 0, 339, 524), QRect(0, 0, 900, 800)},        // the left is wider
           Case{QRect(0, -20, 339, 524), QRect(339, 0, 941, 800)},      // top kept on screen
           Case{QRect(0, 0, 1280, 800), std::nullopt},                  // no room at all
       }) {
    EXPECT_EQ(VideoPlacement::RoomBeside(c.frame, screen), c.room) << c.frame.x();
  }
}

using VideoPlacementWindow = PlayerFixture;

TEST_F(VideoPlacementWindow, ShowingAndMovingThePlayerTellsTheMediaServiceTheRoomBesideIt) {
  platform::setMediaVideoPlace(std::nullopt);
  W().show();
  QCoreApplication::processEvents();
  const QRect avail = W().screen()->availableGeometry();
  for (int step = 0; step < 2; ++step) {
    const std::optional<platform::MediaVideoPlace> place = platform::mediaVideoPlace();
    ASSERT_TRUE(place);
    const QRect room(place->x, place->y, place->width, place->height);
    EXPECT_FALSE(room.intersects(W().frameGeometry()));
    EXPECT_TRUE(avail.contains(room));
    EXPECT_GT(room.width(), 0);
    W().move(avail.left(), avail.top());  // to the left edge: the room is on the right
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(platform::mediaVideoPlace()->x, W().frameGeometry().right() + 1);
  platform::setMediaVideoPlace(std::nullopt);
}

}  // namespace
}  // namespace melvora
