// The orderly end ("Sair", which a termination signal and a logout also run) while the player
// plays through a sound server that has stopped answering: the device closes without waiting
// for the stuck engine, the playlist is saved, and the whole end takes less than 3 s. The
// server is a private one of this test, stopped with SIGSTOP.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "player/PlayerWindow.h"
#include "player/tone_playlist.h"
#include "support/event_loop.h"
#include "support/stuck_sound_server.h"

namespace melvora {
namespace {

using testing::Frozen;
using testing::PrivateSoundServer;
using testing::RunUntil;
using testing::TimeMs;

TEST(FrozenServerEnd, SairWhilePlayingEndsInTimeWithThePlaylistSaved) {
  PrivateSoundServer server;
  MELVORA_NEED_PRIVATE_PULSE(server);
  setenv("PULSE_SERVER", server.address().c_str(), 1);
  QTemporaryDir folder;
  const auto [first, second] = WriteTonePlaylist(folder);
  ASSERT_FALSE(first.empty()) << "MELVORA_FIXTURES is not set";
  // The program's own engine: sound to the desktop's server, here the private one.
  platform::setMediaEngine(std::make_shared<platform::MpvMediaEngine>());
  {
    PlayerWindow window(folder.path().toStdString(),
                        [](const std::string& command, char* reply, uint32_t length) {
                          return platform::mciSendStringA(command.c_str(), reply, length);
                        });
    ASSERT_EQ(window.LstPlay().count(), 2);
    window.SelectIndex(0);
    window.Transport().PlayAction(0);
    ASSERT_TRUE(window.Transport().IsPlaying());
    RunUntil([] { return false; }, 300);  // sound flows to the server

    Frozen frozen(server);
    RunUntil([] { return false; }, 200);
    const double ms = TimeMs([&] {
      window.Sair();
      platform::closeAllMediaDevices();
    });
    std::printf("orderly end while playing, the server stopped: %.0f ms\n", ms);
    EXPECT_LT(ms, 3000.0);
  }
  std::ifstream in(folder.path().toStdString() + "/musica.m3u", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            first + "\r\n" + second + "\r\n");
  platform::setMediaEngine(nullptr);
}

}  // namespace
}  // namespace melvora
