// Where a later window opens: beside the player on its right first, then wherever it covers no
// open window of the program, and cascaded from the window opened last when the screen has no
// room left.
#include <gtest/gtest.h>

#include "player/WindowPlacement.h"

namespace melvora {
namespace {

const QRect kScreen(0, 0, 1920, 1080);
const QRect kPlayer(790, 278, 339, 524);  // centred

TEST(WindowPlacement, RightOfThePlayerThenTheFreeRoomThenACascade) {
  // The right side first, top edges aligned.
  EXPECT_EQ(FreePlace(QSize(600, 500), {kPlayer}, kScreen), QPoint(1129, 278));
  // Taken there: the nearest free place that covers nothing.
  std::vector<QRect> open{kPlayer, QRect(QPoint(1129, 278), QSize(600, 500))};
  const QSize size(500, 300);
  const QRect second(FreePlace(size, open, kScreen), size);
  EXPECT_TRUE(kScreen.contains(second));
  for (const QRect& r : open) EXPECT_FALSE(r.intersects(second));

  // A screen with no free room: down and right from the last window, on the screen.
  const QRect small(0, 0, 800, 600);
  const QRect player(230, 38, 339, 524);
  EXPECT_EQ(FreePlace(QSize(348, 145), {player}, small), QPoint(254, 62));
  EXPECT_EQ(FreePlace(QSize(700, 500), {player, QRect(90, 90, 700, 500)}, small), QPoint(100, 100));
}

}  // namespace
}  // namespace melvora
