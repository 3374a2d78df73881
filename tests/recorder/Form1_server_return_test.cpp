// No sound server when the program starts, then the server comes: the player tells once that
// an entry plays without sound, the oscilloscope says that no capture server is reachable; once
// the server runs (a private one of this test, started late on the address the program was
// given), the player plays with sound, the recorder lists the server's devices and the
// oscilloscope captures, all without starting anything anew.
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "player/PlayerWindow.h"
#include "real_server_fixture.h"
#include "scope/Base.h"
#include "ui/CaptureServerText.h"
#include "support/stuck_sound_server.h"

namespace melvora {
namespace {

class ServerReturn : public testing::RealServerFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    // No server when the program starts: the address stays, the server comes back on it.
    server.Kill();
    UseRealServer(server.address());
    UseMediaAndScope();
  }
  void TearDown() override {
    EndMediaAndScope();
    RecorderFixture::TearDown();
  }

  testing::PrivateSoundServer server;
};

TEST_F(ServerReturn, EverythingPlaysListsAndCapturesOnceTheServerRuns) {
  MELVORA_NEED_PRIVATE_PULSE(server);
  const char* fixtures = std::getenv("MELVORA_FIXTURES");
  ASSERT_NE(fixtures, nullptr);
  const std::string tone = std::string(fixtures) + "/media/tone.wav";
  QTemporaryDir folder;
  std::ofstream(folder.path().toStdString() + "/musica.m3u") << tone << "\n" << tone << "\n";
  PlayerWindow player(folder.path().toStdString(),
                      [](const std::string& command, char* reply, uint32_t length) {
                        return platform::mciSendStringA(std::string_view(command), reply, length);
                      });
  std::vector<std::string> playerBoxes;
  player.SetMessageBoxHook([&](QMessageBox& box) { playerBoxes.push_back(box.text().toStdString()); });
  const std::string soundless =
      "Nenhuma saída de som está disponível (o servidor de som não responde): a faixa toca sem "
      "som.";

  // No server: told once, for the first entry only.
  for (int entry : {0, 1}) {
    player.SelectIndex(entry);
    player.Transport().PlayAction(0);
    EXPECT_TRUE(platform::mediaLastOpenedSoundless()) << entry;
  }
  EXPECT_EQ(playerBoxes, std::vector<std::string>{soundless});
  Open();
  EXPECT_EQ(Child<QComboBox>("cboDev")->count(), 0);
  EXPECT_TRUE(std::make_unique<Base>()->LoadFailed());
  EXPECT_EQ(scopeBoxes, std::vector<std::string>{kNoCaptureServerText});

  // The server comes.
  ASSERT_TRUE(server.Start());
  auto* devices = Child<QComboBox>("cboDev");
  EXPECT_TRUE(testing::RunUntil(
      [&] { return devices->findText("Sine source at 440 Hz") >= 0; }, 4 * Form1::kDevicesMs + 3000));
  player.SelectIndex(0);
  player.Transport().PlayAction(0);
  EXPECT_FALSE(platform::mediaLastOpenedSoundless());
  EXPECT_EQ(playerBoxes.size(), 1u);
  auto scope = std::make_unique<Base>();
  ASSERT_FALSE(scope->LoadFailed());
  scope->show();
  scope->DevicesBox().setCurrentIndex(scope->DevicesBox().findText("Sine source at 440 Hz"));
  scope->StartButton().click();
  EXPECT_TRUE(testing::RunUntil([&] { return scope->BlocksCaptured() >= 2; }, 8000));
  scope->close();
  player.Transport().PlayAction(2);
  EXPECT_EQ(scopeBoxes.size(), 1u);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace melvora
