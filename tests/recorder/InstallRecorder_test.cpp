// The recorder as the program installs it in the player: "Gravar WAV" opens it beside the
// player once, and every orderly end of the program (the exit button, the player's window
// closed, Sair as a logout or a termination signal runs it, all windows closed) stops a
// running recording with a finished file; an end that comes while the recorder asks a
// question leaves everything as it was.
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "player/PlayerWindow.h"
#include "recorder/InstallRecorder.h"
#include "recorder_fixture.h"
#include "ui/HoverButton.h"

namespace melvora {
namespace {

using testing::HeaderMatchesLength;
using testing::PcmData;
using testing::ReadBytes;

class InRecorderPlayer : public testing::RecorderFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    form = nullptr;
    w.reset();
    player = std::make_unique<PlayerWindow>(folder.path().toStdString(),
                                            [](const std::string&, char*, uint32_t) { return 0u; });
    player->Transport().PlayNxtEnabled(false);
    InstallRecorder(*player);
    player->show();
  }
  void TearDown() override {
    form = nullptr;
    player.reset();
    RecorderFixture::TearDown();
  }
  void PressPlayer(const char* name) {
    auto* b = player->findChild<HoverButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  Form1* Loaded() { return qobject_cast<Form1*>(player->RecorderWindow()); }

  // Opens the recorder from the player and records three blocks into a file.
  std::string RecordThreeBlocks() {
    PressPlayer("gravador");
    Form1* recorder = Loaded();
    EXPECT_NE(recorder, nullptr);
    if (!recorder) return {};
    Adopt(*recorder);
    const std::string path = StartOnDevice0();
    FeedBlocks(3, [](int k) { return int16_t(k + 1); });
    return path;
  }
  void ExpectFinished(const std::string& path) {
    EXPECT_FALSE(wave->HasOpenStream());
    const auto bytes = ReadBytes(path);
    EXPECT_TRUE(HeaderMatchesLength(bytes));
    const auto data = PcmData(bytes);
    ASSERT_EQ(data.size(), 3u * 5120);
    EXPECT_EQ(data.back(), 3);
  }

  QTemporaryDir folder;
  std::unique_ptr<PlayerWindow> player;
};

TEST_F(InRecorderPlayer, GravarWavOpensTheRecorderOnceBesideThePlayer) {
  PressPlayer("gravador");
  Form1* first = Loaded();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->isWindow());
  EXPECT_EQ(first->windowTitle(), "Wave Recorder");
  EXPECT_TRUE(player->isVisible());  // the player is not blocked or hidden
  PressPlayer("gravador");
  EXPECT_EQ(Loaded(), first);
  // Closed by the user, it is unloaded; the next press loads a fresh one.
  first->close();
  EXPECT_TRUE(first->Unloaded());
  PressPlayer("gravador");
  ASSERT_NE(Loaded(), nullptr);
  EXPECT_TRUE(Loaded()->isVisible());
  EXPECT_FALSE(Loaded()->Unloaded());
}

TEST_F(InRecorderPlayer, EveryOrderlyEndFinishesARunningRecording) {
  const std::function<void(PlayerWindow&)> ends[] = {
      [this](PlayerWindow&) { PressPlayer("Sair"); },
      [](PlayerWindow& p) { p.close(); },
      [](PlayerWindow&) { QApplication::closeAllWindows(); },
      [](PlayerWindow& p) { p.Sair(); },
  };
  int n = 0;
  for (const auto& end : ends) {
    SCOPED_TRACE(n++);
    if (!player) {
      player = std::make_unique<PlayerWindow>(folder.path().toStdString(),
                                              [](const std::string&, char*, uint32_t) { return 0u; });
      player->Transport().PlayNxtEnabled(false);
      InstallRecorder(*player);
      player->show();
    }
    const std::string path = RecordThreeBlocks();
    ASSERT_TRUE(RecordingNow());
    form = nullptr;
    end(*player);
    EXPECT_EQ(player->RecorderWindow(), nullptr);
    ExpectFinished(path);
    EXPECT_TRUE(boxes.empty());
    player.reset();
  }
}

TEST_F(InRecorderPlayer, AnOrderlyEndWhileTheReplaceQuestionIsOpenLeavesTheFileAlone) {
  PressPlayer("gravador");
  Form1* recorder = Loaded();
  ASSERT_NE(recorder, nullptr);
  Adopt(*recorder);
  recorder->SetQuestionHook({});  // the real question box
  const std::string path = dir.file("aula.wav");
  std::ofstream(path) << "uma gravação";
  ChooseDevice(0);
  SetFile(path);
  // The termination comes while the box waits for its answer.
  std::string asked;
  QTimer::singleShot(0, player.get(), [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      asked = box->text().toStdString();
    player->Sair();
  });
  Press("cmdDo");
  form = nullptr;  // gone with the end
  EXPECT_NE(asked.find("\"aula.wav\""), std::string::npos) << asked;
  EXPECT_EQ(player->RecorderWindow(), nullptr);
  EXPECT_FALSE(wave->HasOpenStream());
  const auto bytes = ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "uma gravação");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InRecorderPlayer, AnOrderlyEndWhileTheWriteErrorIsShownKeepsTheFinishedFile) {
  testing::FailingFiles files;
  const std::string path = RecordThreeBlocks();
  ASSERT_TRUE(RecordingNow());
  form->SetMessageBoxHook({});  // the real message box
  files->full = true;
  // The termination comes while the box waits for its OK: a watch looks for it from inside
  // its loop.
  std::string shown;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown = box->text().toStdString();
    watch.stop();
    player->Sair();
  });
  watch.start();
  form = nullptr;  // gone with the end
  FeedBlocks(1, [](int) { return int16_t(4); });
  watch.stop();
  EXPECT_EQ(shown, "Write error (no disk space left?)!");
  EXPECT_EQ(player->RecorderWindow(), nullptr);
  files->full = false;
  ExpectFinished(path);
}

}  // namespace
}  // namespace melvora
