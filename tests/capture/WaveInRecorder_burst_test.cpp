// The capture engine keeps every sample against the real PulseAudio test server, whose sine
// source delivers about two seconds at a time (far more than the ring of five buffers holds),
// and while the thread that gives buffers back is blocked, from that source and from the
// monitor of a sink playing a tone.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "capture/WaveInRecorder.h"
#include "platform/mixer/mixer.h"
#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_test_support.h"
#include "device_by_name.h"
#include "support/tone_player.h"
#include "tone_breaks.h"

using namespace melvora;
using namespace melvora::platform;
using namespace melvora::testing;

namespace {

struct Take {
  std::vector<int16_t> samples;  // mono, in capture order
  double seconds = 0;            // from StartRecord to StopRecord
  double firstBlock = 0;         // from StartRecord to the first block's arrival
  uint64_t lostMs = 0;
};

constexpr const char* kSineSource = "Sine source at 440 Hz";
constexpr const char* kNullMonitor = "Monitor of Melvora_Null";

// Records a 440 Hz source at 44100 Hz mono for `seconds`; `onBlock` runs in GotData.
Take Record(const char* device, double seconds,
            const std::function<void(std::size_t)>& onBlock = {}) {
  setWaveInBackend(nullptr);
  setMixerBackend(nullptr);
  Take take;
  WaveInRecorder rec;
  int dev = FindDevice(rec, device);
  EXPECT_GE(dev, 0);
  if (dev < 0 || !rec.SelectDevice(dev)) return take;
  std::size_t blocks = 0;
  auto start = std::chrono::steady_clock::now();
  rec.GotData = [&](std::vector<int16_t>& buf, int32_t len) {
    take.samples.insert(take.samples.end(), buf.begin(), buf.begin() + len / 2);
    if (blocks == 0)
      take.firstBlock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (onBlock) onBlock(blocks);
    ++blocks;
  };
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(rec.StartRecord(kRate, 1));
  RunUntil([] { return false; }, int(seconds * 1000));
  const uint64_t lostWhileRunning = rec.LostMilliseconds();
  rec.StopRecord();
  take.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  take.lostMs = rec.LostMilliseconds();  // kept with the finished run
  EXPECT_EQ(take.lostMs, lostWhileRunning);  // (the source runs ahead: nothing is lost at the stop)
  DeliverPosted();
  return take;
}

int16_t Peak(const std::vector<int16_t>& x) {
  int16_t peak = 0;
  for (int16_t v : x) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  return peak;
}

// `latency`: how long the source may take to deliver its first sound; `settle`: samples at the
// start that the source itself delivers uneven.
void ExpectWhole(const Take& take, const char* what, double latency, std::size_t settle = 0) {
  const double got = double(take.samples.size()) / kRate;
  std::printf("%s: %.2f s of sound in a %.2f s take (%.0f %%), first block after %.2f s, "
              "lost %llu ms\n", what, got, take.seconds, 100 * got / take.seconds, take.firstBlock,
              static_cast<unsigned long long>(take.lostMs));
  EXPECT_GT(Peak(take.samples), 100);  // a tone, not silence
  const auto breaks = ToneBreaks(take.samples, ToneSettle(settle, kRate));
  EXPECT_TRUE(breaks.empty()) << breaks.size() << " breaks, the first at sample " << breaks[0];
  EXPECT_GE(got, take.seconds - latency);
  EXPECT_EQ(take.lostMs, 0u);
}

}  // namespace

TEST(EngineBursts, ABurstySourceIsRecordedWithoutAGap) {
  MELVORA_NEED_PULSE();
  // All of the take but the latency of the source's first burst (about two seconds).
  ExpectWhole(Record(kSineSource, 7), "bursty source", 2.6);
}

TEST(EngineBursts, AThreeSecondStallOfTheBufferThreadLosesNothing) {
  MELVORA_NEED_PULSE();
  // The thread that returns the buffers is stuck for 3 s in the handler of the second block.
  Take take = Record(kSineSource, 7, [](std::size_t block) {
    if (block == 1) std::this_thread::sleep_for(std::chrono::seconds(3));
  });
  ExpectWhole(take, "3 s stall", 2.6);
}

TEST(EngineBursts, AThreeSecondStallWhileRecordingAMonitorLosesNothing) {
  MELVORA_NEED_PULSE();
  TonePlayer tone(440, 30);
  // The tone reaches the sink before the take starts, so the take is all tone.
  RunUntil([] { return false; }, 700);
  Take take = Record(kNullMonitor, 5, [](std::size_t block) {
    if (block == 1) std::this_thread::sleep_for(std::chrono::seconds(3));
  });
  // A monitor's first sound waits for the sink's next mix, which comes up to about a second
  // later while the tone's stream has just started (parec waits as long); from then on it
  // delivers steadily, so everything after the first block's arrival is in the take but the
  // block still filling at the stop (10240 bytes, 116 ms). Its first few dozen samples are
  // uneven as the server mixes them (parec reads the same).
  ExpectWhole(take, "3 s stall, monitor", take.firstBlock + 10240.0 / 2 / kRate, 64);
}

TEST(EngineBursts, AStallLongerThanTheHoldCountsTheLostTime) {
  MELVORA_NEED_PULSE();
  // 13 s without a buffer coming back: more than the stream holds (10 s).
  Take take = Record(kSineSource, 16, [](std::size_t block) {
    if (block == 1) std::this_thread::sleep_for(std::chrono::seconds(13));
  });
  const double got = double(take.samples.size()) / kRate;
  std::printf("13 s stall: %.2f s of sound in a %.2f s take, lost %llu ms\n", got, take.seconds,
              static_cast<unsigned long long>(take.lostMs));
  EXPECT_GE(take.lostMs, 1000u);
  EXPECT_LE(take.lostMs, 7000u);
  // What arrived and what was counted lost add up to the take, but the first burst's latency.
  EXPECT_GE(got + double(take.lostMs) / 1000, take.seconds - 2.6);
}
