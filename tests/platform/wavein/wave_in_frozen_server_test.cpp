// Capture and mixer calls on a sound server that stops answering: each returns within 2 s
// (one wait on the server, 1.5 s at most), and the connection that missed its deadline is made
// anew by the next use once the server answers again. The server is a private one of this
// program, stopped with SIGSTOP.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mixer/mixer.h"
#include "platform/mixer/mixer_pulse.h"
#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_pulse.h"
#include "support/event_loop.h"
#include "support/stuck_sound_server.h"

using namespace melvora::platform;
using namespace melvora::testing;

namespace {

constexpr double kBoundMs = 2000;

int listedSine() {
  for (UINT i = 0; i < waveInGetNumDevs(); ++i) {
    WAVEINCAPSA caps{};
    if (waveInGetDevCapsA(i, &caps, sizeof caps) == 0 &&
        std::string(caps.szPname) == "Sine source at 440 Hz")
      return static_cast<int>(i);
  }
  return -1;
}

// The sine source's index, once the server answers: a server just let go on may still be
// catching up (on a loaded machine for longer than one wait), and each try connects anew.
int findSine() {
  int sine = -1;
  RunUntil([&] { return (sine = listedSine()) >= 0; }, 10000);
  return sine;
}

class WaveInFrozenServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<PrivateSoundServer>();
    if (!server_->address().empty()) setenv("PULSE_SERVER", server_->address().c_str(), 1);
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    setWaveInBackend(MakePulseWaveInBackend());
    setMixerBackend(MakePulseMixerBackend());
  }
  void TearDown() override {
    setWaveInBackend(nullptr);
    setMixerBackend(nullptr);
  }
  static std::unique_ptr<PrivateSoundServer> server_;
};
std::unique_ptr<PrivateSoundServer> WaveInFrozenServer::server_;

// The recorder's stop (stop, reset, close) of a capture that runs when the server freezes.
TEST_F(WaveInFrozenServer, StopOfARunningCaptureReturnsInTimeAndTheNextUseConnectsAnew) {
  MELVORA_NEED_PRIVATE_PULSE(*server_);
  const int sine = findSine();
  ASSERT_GE(sine, 0);
  WAVEFORMATEX f = MakePCMFormat(44100, 1, 16);
  HWAVEIN h = 0;
  ASSERT_EQ(waveInOpen(&h, UINT(sine), &f, 0, 0, CALLBACK_NULL), 0u);
  std::vector<char> mem(882);
  WAVEHDR hdr{};
  hdr.lpData = mem.data();
  hdr.dwBufferLength = DWORD(mem.size());
  ASSERT_EQ(waveInPrepareHeader(h, &hdr, sizeof hdr), 0u);
  ASSERT_EQ(waveInStart(h), 0u);
  ASSERT_EQ(waveInAddBuffer(h, &hdr, sizeof hdr), 0u);
  ASSERT_TRUE(RunUntil([&] { return (WaveHeaderFlags(hdr) & WHDR_DONE) != 0; }, 5000));
  {
    Frozen frozen(*server_);
    const double ms = TimeMs([&] {
      EXPECT_EQ(waveInStop(h), 0u);
      EXPECT_EQ(waveInReset(h), 0u);
      EXPECT_EQ(waveInUnprepareHeader(h, &hdr, sizeof hdr), 0u);
      EXPECT_EQ(waveInClose(h), 0u);
    });
    std::printf("capture stop with the server stopped: %.0f ms\n", ms);
    EXPECT_LT(ms, kBoundMs);
  }
  // A new connection serves the next use.
  EXPECT_GE(findSine(), 0);
}

// A start on an open device, and an open, while the server is stopped: refused in time.
TEST_F(WaveInFrozenServer, StartAndOpenWhileStoppedAreRefusedInTime) {
  MELVORA_NEED_PRIVATE_PULSE(*server_);
  const int sine = findSine();
  ASSERT_GE(sine, 0);
  WAVEFORMATEX f = MakePCMFormat(44100, 1, 16);
  HWAVEIN h = 0;
  ASSERT_EQ(waveInOpen(&h, UINT(sine), &f, 0, 0, CALLBACK_NULL), 0u);
  {
    Frozen frozen(*server_);
    MMRESULT started = MMSYSERR_NOERROR;
    const double ms = TimeMs([&] { started = waveInStart(h); });
    std::printf("capture start with the server stopped: %.0f ms\n", ms);
    EXPECT_EQ(started, MMSYSERR_NODRIVER);
    EXPECT_LT(ms, kBoundMs);
    // The device's connection is broken: closing asks nothing of the server.
    EXPECT_LT(TimeMs([&] { EXPECT_EQ(waveInClose(h), 0u); }), 100.0);
  }
  // The next use connects anew; then the server stops under that connection before an open.
  ASSERT_GE(findSine(), 0);
  {
    Frozen frozen(*server_);
    HWAVEIN other = 0;
    MMRESULT opened = MMSYSERR_NOERROR;
    const double ms = TimeMs([&] { opened = waveInOpen(&other, UINT(sine), &f, 0, 0, CALLBACK_NULL); });
    std::printf("capture open with the server stopped: %.0f ms\n", ms);
    EXPECT_NE(opened, MMSYSERR_NOERROR);
    EXPECT_EQ(other, 0u);
    EXPECT_LT(ms, kBoundMs);
  }
  EXPECT_GE(findSine(), 0);
}

// The mixer shares the connection: reading or setting a volume while the server is stopped
// gives up in time, and later calls on that mixer fail at once.
TEST_F(WaveInFrozenServer, MixerCallsWhileStoppedGiveUpInTime) {
  MELVORA_NEED_PRIVATE_PULSE(*server_);
  const int sine = findSine();
  ASSERT_GE(sine, 0);
  HMIXER mixer = 0;
  ASSERT_EQ(mixerOpen(&mixer, UINT(sine), 0, 0, MIXER_OBJECTF_WAVEIN), 0u);
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  ASSERT_EQ(mixerGetLineInfoA(mixer, &line, MIXER_GETLINEINFOF_SOURCE), 0u);
  MIXERLINECONTROLSA lc{};
  MIXERCONTROLA control{};
  lc.cbStruct = sizeof lc;
  lc.dwLineID = line.dwLineID;
  lc.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  lc.cControls = 1;
  lc.cbmxctrl = sizeof control;
  lc.pamxctrl = &control;
  ASSERT_EQ(mixerGetLineControlsA(mixer, &lc, MIXER_GETLINECONTROLSF_ONEBYTYPE), 0u);
  uint32_t value[2] = {};
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = control.dwControlID;
  details.cChannels = 1;
  details.cbDetails = sizeof value[0];
  details.paDetails = value;
  {
    Frozen frozen(*server_);
    MMRESULT got = MMSYSERR_NOERROR;
    const double ms =
        TimeMs([&] { got = mixerGetControlDetailsA(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE); });
    std::printf("mixer read with the server stopped: %.0f ms\n", ms);
    EXPECT_NE(got, MMSYSERR_NOERROR);
    EXPECT_LT(ms, kBoundMs);
    value[0] = 30000;
    EXPECT_LT(TimeMs([&] { mixerSetControlDetails(mixer, &details, MIXER_SETCONTROLDETAILSF_VALUE); }),
              100.0);
  }
  EXPECT_EQ(mixerClose(mixer), 0u);
  EXPECT_GE(findSine(), 0);
}

}  // namespace
