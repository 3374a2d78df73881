// A sound server that takes the connection but never answers: the first call that needs the
// server gives up within 2 s and finds no device; the calls after it, a device list polled
// every half second among them, answer "no server" at once for a while instead of waiting
// again.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_pulse.h"
#include "support/stuck_sound_server.h"

using namespace melvora::platform;
using namespace melvora::testing;

TEST(WaveInSilentServer, TheFirstCallGivesUpInTimeAndTheNextOnesAtOnce) {
  SilentSoundServer server;
  ASSERT_FALSE(server.address().empty());
  setenv("PULSE_SERVER", server.address().c_str(), 1);
  setWaveInBackend(MakePulseWaveInBackend());

  UINT count = 99;
  const double first = TimeMs([&] { count = waveInGetNumDevs(); });
  std::printf("device count from a server that never answers: %.0f ms\n", first);
  EXPECT_EQ(count, 0u);
  EXPECT_LT(first, 2000.0);

  WAVEFORMATEX f = MakePCMFormat(44100, 2, 16);
  HWAVEIN h = 0;
  const double next = TimeMs([&] {
    EXPECT_EQ(waveInGetNumDevs(), 0u);
    EXPECT_EQ(waveInOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  });
  EXPECT_LT(next, 100.0);
  setWaveInBackend(nullptr);
}
