// The libmpv engine playing to a sound server that takes the connection and never answers (as a
// stopped or hung server does): the engine's audio output then waits on the server for 30 s.
// Open still returns within its 3 s, with a device that is not ready; every later command fails
// at once; closing the device does not wait for the stuck player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "platform/media/media_mpv_handle.h"
#include "support/stuck_sound_server.h"

using namespace melvora::platform;
using namespace melvora::testing;

namespace {

MCIERROR Send(const std::string& command, std::string* reply = nullptr) {
  char buf[128] = {};
  const MCIERROR e = mciSendStringA(command.c_str(), buf, sizeof buf);
  if (reply) *reply = buf;
  return e;
}

TEST(MediaMpvSilentServer, OpenReturnsInTimeNotReadyAndCloseDoesNotWaitForThePlayer) {
  const char* fixtures = std::getenv("MELVORA_FIXTURES");
  ASSERT_NE(fixtures, nullptr);
  SilentSoundServer server;
  ASSERT_FALSE(server.address().empty());
  setenv("PULSE_SERVER", server.address().c_str(), 1);
  MpvEngineOptions options;
  options.audioDrivers = "pulse";
  setMediaEngine(std::make_shared<MpvMediaEngine>(options));
  const std::string file = std::string(fixtures) + "/media/tone.wav";

  MCIERROR opened = MCIERR_INTERNAL;
  const double openMs = TimeMs([&] { opened = Send("open \"" + file + "\" alias t"); });
  std::printf("open with a server that never answers: %.0f ms\n", openMs);
  ASSERT_EQ(opened, MCI_NO_ERROR);
  EXPECT_LT(openMs, 4500.0);  // the 3 s of open, with room for a loaded machine

  std::string mode;
  const double commandsMs = TimeMs([&] {
    EXPECT_EQ(Send("status t mode", &mode), MCI_NO_ERROR);
    EXPECT_EQ(Send("play t"), MCIERR_DEVICE_NOT_READY);
    EXPECT_EQ(Send("seek t to 100"), MCIERR_DEVICE_NOT_READY);
    EXPECT_EQ(Send("pause t"), MCIERR_DEVICE_NOT_READY);
  });
  EXPECT_EQ(mode, "not ready");
  EXPECT_LT(commandsMs, 100.0);

  const int before = MpvHandlesFinishing();
  const double closeMs = TimeMs([&] { EXPECT_EQ(Send("close t"), MCI_NO_ERROR); });
  std::printf("close of the stuck device: %.0f ms\n", closeMs);
  EXPECT_LT(closeMs, kMpvFinishWaitMs + 300.0);
  // The player still finishes, on a thread of its own.
  EXPECT_EQ(MpvHandlesFinishing(), before + 1);
  setMediaEngine(nullptr);
}

}  // namespace
