// What the media service plays reaches the null sink's monitor, and the capture engine records
// it: the test file's 440 Hz tone shows up in the captured blocks.
#include "capture/WaveInRecorder.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "platform/mixer/mixer.h"
#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_test_support.h"
#include "device_by_name.h"

using namespace melvora;
using namespace melvora::platform;
using namespace melvora::testing;

namespace {

double rms(const std::vector<int16_t>& b) {
  if (b.empty()) return 0;
  double energy = 0;
  for (int16_t s : b) energy += double(s) * s;
  return std::sqrt(energy / double(b.size()));
}

}  // namespace

TEST(CaptureMedia, TheMonitorRecordsTheFilePlayedThroughTheMediaService) {
  MELVORA_NEED_PULSE();
  const char* fixtures = std::getenv("MELVORA_FIXTURES");
  ASSERT_NE(fixtures, nullptr);
  const std::string op = "\"" + std::string(fixtures) + "/media/tone.wav\"";  // 3 s, 440 Hz

  setWaveInBackend(nullptr);
  setMixerBackend(nullptr);
  MpvEngineOptions options;
  options.audioDrivers = "pulse";  // to the server's default sink, the null sink
  setMediaEngine(std::make_shared<MpvMediaEngine>(options));

  WaveInRecorder rec;
  const int dev = FindDevice(rec, "Monitor of Melvora_Null");
  ASSERT_GE(dev, 0);
  ASSERT_TRUE(rec.SelectDevice(dev));
  std::vector<std::vector<int16_t>> blocks;
  int loud = 0;
  rec.GotData = [&](std::vector<int16_t>& buf, int32_t len) {
    blocks.emplace_back(buf.begin(), buf.begin() + len / 2);
    if (rms(blocks.back()) >= 500) ++loud;
  };
  ASSERT_TRUE(rec.StartRecord(44100, 1));
  ASSERT_EQ(mciSendStringA(("open " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  ASSERT_EQ(mciSendStringA(("play " + op).c_str(), nullptr, 0), MCI_NO_ERROR);
  // The file lasts 3 s, about 25 blocks; 10 of them are plenty.
  RunUntil([&] { return loud >= 10; }, 8000);
  rec.StopRecord();
  mciSendStringA(("close " + op).c_str(), nullptr, 0);
  setMediaEngine(nullptr);

  // The blocks that carry sound carry the file's tone. The stop hands over the block being
  // filled with what it holds, a few samples at times: too few to tell one tone from another.
  constexpr std::size_t kEnoughToTell = 2048;  // 46 ms
  for (const auto& b : blocks) {
    if (rms(b) < 500 || b.size() < kEnoughToTell) continue;
    std::vector<double> x(b.begin(), b.end());
    EXPECT_NEAR(PeakFrequency(x, 44100), 440, 6);
  }
  EXPECT_GE(loud, 10) << "of " << blocks.size() << " blocks";
}
