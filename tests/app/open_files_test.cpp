// Files the program is opened with, or handed over by a later start, join the playlist; the
// first of them plays only when the player was idle, so what the user listens to goes on.
#include "app/OpenFiles.h"
#include "player/player_fixture.h"

namespace melvora {
namespace {

class OpenedFiles : public PlayerFixture {
 protected:
  std::string File(const std::string& name) {
    WriteFile(name, "x");
    engine_->addFile(Folder() + "/" + name, 60000);
    return Folder() + "/" + name;
  }
};

TEST_F(OpenedFiles, AnIdlePlayerPlaysTheFirstFileAPlayingOrPausedOneOnlyAddsThem) {
  const std::string d = File("d.mp3"), e = File("e.mp3");
  const std::string D = "\"" + d + "\"";
  EXPECT_EQ(OpenFiles(W(), {d, e, Folder() + "/missing.mp3"}), 2);
  EXPECT_EQ(W().EntryCount(), 5);
  EXPECT_EQ(W().SelectedIndex(), 3);
  Commands sent = Sent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "play " + D), sent.end());

  // Playing d: a further file joins the list and d plays on.
  const std::string f = File("f.mp3");
  EXPECT_EQ(OpenFiles(W(), {f}), 1);
  EXPECT_EQ(W().EntryCount(), 6);
  EXPECT_EQ(W().SelectedIndex(), 3);
  EXPECT_EQ(T().CurrentPath(), d);
  // Paused likewise.
  T().PlayAction(1);
  EXPECT_EQ(OpenFiles(W(), {f}), 1);
  EXPECT_EQ(T().CurrentPath(), d);
  EXPECT_TRUE(T().Paused());
  // Stopped ("Parar"): idle again.
  T().PlayAction(1);
  T().PlayAction(2);
  EXPECT_EQ(OpenFiles(W(), {e}), 1);
  EXPECT_EQ(W().SelectedIndex(), 7);
  EXPECT_EQ(T().CurrentPath(), e);
}

TEST_F(OpenedFiles, BringToFrontRestoresAMinimisedWindow) {
  W().show();
  W().showMinimized();
  ASSERT_TRUE(W().isMinimized());
  BringToFront(W());
  EXPECT_FALSE(W().isMinimized());
  EXPECT_TRUE(W().isVisible());
}

}  // namespace
}  // namespace melvora
