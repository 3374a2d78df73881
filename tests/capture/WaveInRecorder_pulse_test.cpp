// The capture engine against the real PulseAudio test server (sine source at 440 Hz, null
// sink with its monitor).
#include "capture/WaveInRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows/event_log.h"
#include "platform/mixer/mixer.h"
#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_test_support.h"
#include "device_by_name.h"
#include "support/event_loop.h"
#include "support/tone_player.h"

using namespace melvora;
using namespace melvora::platform;
using namespace melvora::testing;

namespace {

class EnginePulse : public ::testing::Test {
 protected:
  void SetUp() override {
    setWaveInBackend(nullptr);  // the real backends
    setMixerBackend(nullptr);
    Subclasser::SetWarningBoxHook([this](const std::string& t, const std::string&) {
      boxes.push_back(t);
    });
  }
  void TearDown() override {
    DeliverPosted();
    Subclasser::SetWarningBoxHook(nullptr);
  }
  std::vector<std::string> boxes;
};

struct Block {
  int slot;
  int32_t len;
  std::vector<int16_t> samples;
};

// Captures n blocks from the named device and checks their order and tone.
void captureSine(int32_t rate, int16_t channels, std::vector<std::string>& boxes) {
  WaveInRecorder rec;
  int dev = FindDevice(rec, "Sine source at 440 Hz");
  ASSERT_GE(dev, 0);
  ASSERT_TRUE(rec.SelectDevice(dev));
  std::vector<Block> blocks;
  rec.GotData = [&](std::vector<int16_t>& buf, int32_t len) {
    int slot = -1;
    for (std::size_t i = 0; i < rec.Buffers().size(); ++i)
      if (rec.Buffers()[i].Samples.data() == buf.data()) slot = int(i);
    blocks.push_back({slot, len, std::vector<int16_t>(buf.begin(), buf.begin() + len / 2)});
  };
  ASSERT_TRUE(rec.StartRecord(rate, channels));
  // The test server's sine source delivers about two seconds at a time; the ring takes each
  // burst five buffers at a time.
  EXPECT_TRUE(RunUntil([&] { return blocks.size() >= 7; }, 8000)) << blocks.size();
  EXPECT_TRUE(rec.StopRecord());
  const std::size_t n = blocks.size();
  DeliverPosted();
  EXPECT_EQ(blocks.size(), n);  // nothing after StopRecord
  ASSERT_GE(n, 5u);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(blocks[i].slot, int(i % 5)) << i;
    // Only the last, the one the stop cut short, may hold less than a whole buffer.
    if (i + 1 < n) {
      EXPECT_EQ(blocks[i].len, 10240) << i;
    }
    EXPECT_GT(blocks[i].len, 0) << i;
    EXPECT_EQ(blocks[i].len % (2 * channels), 0) << i;
    if (blocks[i].len < 10240) continue;  // too short to tell its tone
    std::vector<double> first;
    for (std::size_t k = 0; k < blocks[i].samples.size(); k += std::size_t(channels))
      first.push_back(blocks[i].samples[k]);
    EXPECT_NEAR(PeakFrequency(first, rate), 440, 6) << "block " << i;
    if (channels == 2) {
      for (std::size_t k = 0; k + 1 < blocks[i].samples.size(); k += 2)
        ASSERT_EQ(blocks[i].samples[k], blocks[i].samples[k + 1]);  // mono source on both
    }
  }
  EXPECT_TRUE(boxes.empty());
}

}  // namespace

TEST_F(EnginePulse, TheSineSourceIsListed) {
  MELVORA_NEED_PULSE();
  WaveInRecorder rec;
  EXPECT_GE(FindDevice(rec, "Sine source at 440 Hz"), 0);
  EXPECT_GE(FindDevice(rec, "Monitor of Melvora_Null"), 0);
}

TEST_F(EnginePulse, Capture44100MonoDeliversTheToneInOrder) {
  MELVORA_NEED_PULSE();
  captureSine(44100, 1, boxes);
}

TEST_F(EnginePulse, Capture22050StereoDeliversTheToneInOrder) {
  MELVORA_NEED_PULSE();
  captureSine(22050, 2, boxes);
}

// A stereo tone at 0.9 of full scale, recorded from the sink's monitor in mono and in stereo,
// keeps its level: the mono take is the average of the two channels, not their sum.
TEST_F(EnginePulse, AMonoTakeOfAStereoToneKeepsItsLevel) {
  MELVORA_NEED_PULSE();
  TonePlayer tone(440, 20, 0.9);
  for (int16_t channels : {1, 2}) {
    WaveInRecorder rec;
    const int mon = FindDevice(rec, "Monitor of Melvora_Null");
    ASSERT_GE(mon, 0);
    ASSERT_TRUE(rec.SelectDevice(mon));
    std::vector<int16_t> take;
    rec.GotData = [&](std::vector<int16_t>& buf, int32_t len) {
      take.insert(take.end(), buf.begin(), buf.begin() + len / 2);
    };
    ASSERT_TRUE(rec.StartRecord(44100, channels));
    // A second of tone after the first sound has come.
    const auto loud = [&] {
      return std::count_if(take.begin(), take.end(), [](int16_t v) { return std::abs(v) > 20000; });
    };
    RunUntil([&] { return loud() > 0; }, 5000);
    const std::size_t from = take.size();
    RunUntil([&] { return take.size() >= from + 44100u * channels; }, 5000);
    rec.StopRecord();
    ASSERT_GE(take.size(), from + 44100u * channels) << channels << " channels";
    int peak = 0, full = 0;
    for (std::size_t i = from; i < take.size(); ++i) {
      peak = std::max(peak, std::abs(int{take[i]}));
      if (std::abs(int{take[i]}) >= 32767) ++full;
    }
    std::printf("%d channels at 0.9 of full scale: peak %d, %d samples at full scale\n", channels,
                peak, full);
    EXPECT_NEAR(peak, 0.9 * 32767, 200) << channels << " channels";
    EXPECT_EQ(full, 0) << channels << " channels";
  }
}

TEST_F(EnginePulse, LineVolumeReadsAndWritesTheSourceVolume) {
  MELVORA_NEED_PULSE();
  WaveInRecorder rec;
  int dev = FindDevice(rec, "Sine source at 440 Hz");
  ASSERT_GE(dev, 0);
  ASSERT_TRUE(rec.SelectDevice(dev));
  ASSERT_EQ(rec.MixerLineCount(), 1);
  std::string name = rec.MixerLineName(0);
  EXPECT_EQ(name.substr(0, name.find('\0')), "Sine source at 440 Hz");
  EXPECT_EQ(rec.SelectedMixerLine(), 0);
  EXPECT_TRUE(rec.SelectMixerLine(0));
  Shell("pactl set-source-volume melvora_sine 100%");
  EXPECT_EQ(rec.MixerLineVolume(), 65535);
  rec.MixerLineVolume(16384);
  EXPECT_EQ(Shell("pactl get-source-volume melvora_sine | head -1 | grep -o '[0-9]*%'"), "25%");
  EXPECT_EQ(rec.MixerLineVolume(), 16384);
  rec.MixerLineVolume(65535);
  EXPECT_EQ(Shell("pactl get-source-volume melvora_sine | head -1 | grep -o '[0-9]*%'"), "100%");

  // A stereo source: the monitor. Both channels take the value; the left one is read.
  int mon = FindDevice(rec, "Monitor of Melvora_Null");
  ASSERT_GE(mon, 0);
  ASSERT_TRUE(rec.SelectDevice(mon));
  rec.MixerLineVolume(32768);
  EXPECT_EQ(Shell("pactl get-source-volume melvora_null.monitor | head -1 | grep -o '[0-9]*%' | "
                  "tr '\\n' ' '"),
            "50% 50%");
  EXPECT_EQ(rec.MixerLineVolume(), 32768);
  rec.MixerLineVolume(65535);
}

TEST_F(EnginePulse, ASourceThatDisappearsEndsTheCaptureWithoutAHang) {
  MELVORA_NEED_PULSE();
  // The monitor of a sink made for the test, which both PulseAudio and PipeWire's pulse server
  // can make.
  std::string module = Shell(
      "pactl load-module module-null-sink sink_name=melvora_vanishing "
      "sink_properties=device.description=Melvora_Vanishing");
  ASSERT_FALSE(module.empty());
  WaveInRecorder rec;
  int dev = FindDevice(rec, "Monitor of Melvora_Vanishing");
  if (dev < 0) Shell("pactl unload-module " + module);
  ASSERT_GE(dev, 0);
  ASSERT_TRUE(rec.SelectDevice(dev));
  std::vector<int32_t> lens;
  int lost = 0;
  rec.GotData = [&](std::vector<int16_t>&, int32_t len) { lens.push_back(len); };
  rec.DeviceLost = [&] { ++lost; };
  ASSERT_TRUE(rec.StartRecord(44100, 1));
  ASSERT_TRUE(RunUntil([&] { return !lens.empty(); }, 5000));
  Shell("pactl unload-module " + module);
  // Every buffer comes back; once the last one is in, the engine ends the run by itself.
  EXPECT_TRUE(RunUntil([&] { return lost > 0; }, 5000));
  EXPECT_FALSE(rec.IsRecording());
  const std::size_t n = lens.size();
  DeliverPosted();
  EXPECT_EQ(lens.size(), n);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(PendingPostedMessages(), 0u);
  EXPECT_TRUE(rec.StopRecord());
  EXPECT_FALSE(rec.IsRecording());
  // The mixer of a vanished source answers with empty results.
  EXPECT_EQ(rec.MixerLineCount(), 0);
  EXPECT_TRUE(boxes.empty());
}
