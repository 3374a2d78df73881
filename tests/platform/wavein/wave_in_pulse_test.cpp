// The wave-input service against a real PulseAudio server (the test server has a null sink
// and a 440 Hz sine source "melvora_sine").
#include "platform/wavein/wave_in.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/wavein/wave_in_backend.h"
#include "platform/wavein/wave_in_pulse.h"
#include "platform/wavein/wave_in_test_support.h"

using namespace melvora::platform;
using namespace melvora::testing;

namespace {

std::string nameOf(UINT i) {
  WAVEINCAPSA caps{};
  if (waveInGetDevCapsA(i, &caps, sizeof caps) != 0) return "";
  return std::string(caps.szPname, strnlen(caps.szPname, 32));
}

int findDevice(const std::string& name) {
  for (UINT i = 0; i < waveInGetNumDevs(); ++i)
    if (nameOf(i) == name) return static_cast<int>(i);
  return -1;
}

class WaveInPulse : public ::testing::Test {
 protected:
  void SetUp() override { setWaveInBackend(MakePulseWaveInBackend()); }
  void TearDown() override { setWaveInBackend(nullptr); }
};

}  // namespace

TEST_F(WaveInPulse, EverySourceIsADeviceMonitorsIncluded) {
  MELVORA_NEED_PULSE();
  EXPECT_GE(waveInGetNumDevs(), 2u);
  EXPECT_GE(findDevice("Sine source at 440 Hz"), 0);
  EXPECT_GE(findDevice("Monitor of Melvora_Null"), 0);
  WAVEINCAPSA caps{};
  EXPECT_EQ(waveInGetDevCapsA(waveInGetNumDevs(), &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  ASSERT_EQ(waveInGetDevCapsA(findDevice("Sine source at 440 Hz"), &caps, sizeof caps), 0u);
  EXPECT_TRUE(caps.dwFormats & WAVE_FORMAT_1S08);
  EXPECT_TRUE(caps.dwFormats & WAVE_FORMAT_4S16);
}

// A device's identity is its source's name, which the server keeps unique.
TEST_F(WaveInPulse, EachDeviceIsKnownByItsSourceName) {
  MELVORA_NEED_PULSE();
  EXPECT_EQ(waveInDeviceIdentity(UINT(findDevice("Sine source at 440 Hz"))), "melvora_sine");
  EXPECT_EQ(waveInDeviceIdentity(UINT(findDevice("Monitor of Melvora_Null"))),
            "melvora_null.monitor");
  EXPECT_EQ(waveInDeviceIdentity(waveInGetNumDevs()), "");
}

// The oscilloscope's way: 8-bit unsigned stereo at 11025 Hz, no notification, polling
// WHDR_DONE one block at a time.
TEST_F(WaveInPulse, EightBitCaptureWithPollingFillsBlocksOfTheSine) {
  MELVORA_NEED_PULSE();
  int dev = findDevice("Sine source at 440 Hz");
  ASSERT_GE(dev, 0);
  WAVEFORMATEX f = MakePCMFormat(11025, 2, 8);
  HWAVEIN h = 0;
  ASSERT_EQ(waveInOpen(&h, UINT(dev), &f, 0, 0, CALLBACK_NULL), 0u);
  ASSERT_EQ(waveInStart(h), 0u);
  // The test server's sine source delivers in bursts of about two seconds, and the blocks
  // queued one at a time take one burst each: two blocks keep the test short.
  std::vector<uint8_t> block(512);
  for (int i = 0; i < 2; ++i) {
    WAVEHDR hdr{};
    hdr.lpData = reinterpret_cast<char*>(block.data());
    hdr.dwBufferLength = 512;
    waveInPrepareHeader(h, &hdr, sizeof hdr);
    waveInAddBuffer(h, &hdr, sizeof hdr);
    ASSERT_TRUE(RunUntil([&] { return (WaveHeaderFlags(hdr) & WHDR_DONE) != 0; }, 5000));
    EXPECT_EQ(hdr.dwBytesRecorded, 512u);
    waveInUnprepareHeader(h, &hdr, sizeof hdr);
    std::vector<double> left, right;
    for (int k = 0; k < 512; k += 2) {
      left.push_back(double(block[k]) - 128.0);
      right.push_back(double(block[k + 1]) - 128.0);
    }
    // Unsigned 8-bit: the samples swing around 128, the same on both sides of a mono source.
    EXPECT_GT(*std::max_element(left.begin(), left.end()), 5);
    EXPECT_LT(*std::min_element(left.begin(), left.end()), -5);
    EXPECT_EQ(left, right);
    EXPECT_NEAR(PeakFrequency(left, 11025), 440, 25);
  }
  waveInReset(h);
  EXPECT_EQ(waveInClose(h), 0u);
}

// A source that goes away mid-capture: every queued buffer comes back, new ones are
// refused, and the device still stops and closes normally.
TEST_F(WaveInPulse, ASourceUnloadedMidCaptureReturnsTheQueuedBuffers) {
  MELVORA_NEED_PULSE();
  // The monitor of a sink made for the test (both PulseAudio and PipeWire's pulse server make
  // one; neither server has to offer a sine module).
  std::string module = Shell(
      "pactl load-module module-null-sink sink_name=melvora_gone "
      "sink_properties=device.description=Melvora_Gone 2>/dev/null");
  ASSERT_FALSE(module.empty());
  int dev = findDevice("Monitor of Melvora_Gone");
  if (dev < 0) Shell("pactl unload-module " + module);
  ASSERT_GE(dev, 0);

  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  int data = 0;
  SetWindowLongA(window, GWL_WNDPROC, MakeWndProc([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                   if (m == MM_WIM_DATA) ++data;
                   return 0;
                 }));
  WAVEFORMATEX f = MakePCMFormat(44100, 1, 16);
  HWAVEIN h = 0;
  ASSERT_EQ(waveInOpen(&h, UINT(dev), &f, window, 0, CALLBACK_WINDOW), 0u);
  // A small first buffer that the first data fills, then three far larger than we wait for.
  std::vector<std::vector<char>> mem = {std::vector<char>(4410), std::vector<char>(1 << 20),
                                        std::vector<char>(1 << 20), std::vector<char>(1 << 20)};
  std::vector<WAVEHDR> hdrs(4);
  for (int i = 0; i < 4; ++i) {
    hdrs[i].lpData = mem[i].data();
    hdrs[i].dwBufferLength = DWORD(mem[i].size());
    waveInPrepareHeader(h, &hdrs[i], sizeof(WAVEHDR));
  }
  ASSERT_EQ(waveInStart(h), 0u);
  for (auto& hdr : hdrs) waveInAddBuffer(h, &hdr, sizeof(WAVEHDR));
  const bool firstFilled =
      RunUntil([&] { return (WaveHeaderFlags(hdrs[0]) & WHDR_DONE) != 0; }, 5000);
  Shell("pactl unload-module " + module);
  EXPECT_TRUE(firstFilled);
  EXPECT_TRUE(RunUntil(
      [&] {
        for (auto& hdr : hdrs)
          if (!(WaveHeaderFlags(hdr) & WHDR_DONE)) return false;
        return data == 4;
      },
      5000));
  EXPECT_EQ(hdrs[0].dwBytesRecorded, 4410u);
  EXPECT_EQ(waveInAddBuffer(h, &hdrs[0], sizeof(WAVEHDR)), MMSYSERR_NODRIVER);
  EXPECT_EQ(waveInStop(h), 0u);
  EXPECT_EQ(waveInReset(h), 0u);
  for (auto& hdr : hdrs) EXPECT_EQ(waveInUnprepareHeader(h, &hdr, sizeof(WAVEHDR)), 0u);
  EXPECT_EQ(waveInClose(h), 0u);
  DestroyWindow(window);
}
