// The capture engine while the sound server is stopped (SIGSTOP) for a long time and then goes
// on, recording a 440 Hz tone that the server itself mixes into the null sink, from the sink's
// monitor. Whatever the server does with the time it missed (PulseAudio sends it at once,
// more than the stream holds; PipeWire goes on from the present), what is missing from the take
// is counted as lost, within a tenth of a second, and the sound is spliced once at most: the
// tone's recurrence holds everywhere else. The server is a private one of this test.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/WaveInRecorder.h"
#include "platform/mixer/mixer.h"
#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_test_support.h"
#include "device_by_name.h"
#include "support/event_loop.h"
#include "support/server_tone.h"
#include "support/stuck_sound_server.h"
#include "tone_breaks.h"

using namespace melvora;
using namespace melvora::platform;
using namespace melvora::testing;

namespace {

using Clock = std::chrono::steady_clock;

// Places where the tone's recurrence breaks. One splice breaks it at two or three neighbouring
// samples; on a loaded machine PulseAudio may drop what it renders after a freeze around a
// scrap of a few milliseconds, so breaks within 20 ms of each other count as one splice.
std::vector<std::size_t> Splices(const std::vector<int16_t>& x, std::size_t from) {
  std::vector<std::size_t> splices;
  std::size_t last = 0;
  for (std::size_t n : ToneBreaks(x, from)) {
    if (splices.empty() || n > last + kRate / 50) splices.push_back(n);
    last = n;
  }
  return splices;
}

void RecordThroughAFreeze(int freezeSeconds) {
  PrivateSoundServer server;
  MELVORA_NEED_PRIVATE_PULSE(server);
  setenv("PULSE_SERVER", server.address().c_str(), 1);
  setWaveInBackend(nullptr);
  setMixerBackend(nullptr);
  ServerTone tone(kTone);
  ASSERT_TRUE(tone.Playing());

  WaveInRecorder rec;
  const int dev = FindDevice(rec, kNullMonitorName);
  ASSERT_GE(dev, 0);
  ASSERT_TRUE(rec.SelectDevice(dev));
  std::vector<int16_t> take;
  Clock::time_point first, last;
  std::size_t firstBlock = 0;
  rec.GotData = [&](std::vector<int16_t>& buf, int32_t len) {
    if (take.empty()) {
      first = Clock::now();
      firstBlock = static_cast<std::size_t>(len / 2);
    }
    last = Clock::now();
    take.insert(take.end(), buf.begin(), buf.begin() + len / 2);
  };
  // Mono: PulseAudio's queue for one stream (4 MiB) then holds 47 s, more than either freeze
  // (it drops what goes beyond it in scraps of its own, 23.8 s into a 44100 Hz stereo freeze).
  ASSERT_TRUE(rec.StartRecord(kRate, 1));
  // Steady sound first (a monitor's first data may take a while).
  ASSERT_TRUE(RunUntil([&] { return !take.empty() && Clock::now() - first > std::chrono::seconds(2); },
                       10000));
  {
    Frozen frozen(server);
    RunUntil([] { return false; }, freezeSeconds * 1000);
  }
  // Long enough after the resume for a shortfall to settle and be counted.
  RunUntil([] { return false; }, 3000);
  const double lost = rec.LostMilliseconds() / 1000.0;
  rec.StopRecord();
  DeliverPosted();

  // What the source made from the first block's first sample to the last block's last one.
  const double made = std::chrono::duration<double>(last - first).count() + double(firstBlock) / kRate;
  const double got = double(take.size()) / kRate;
  // The splices are counted from a second into the take, a second before the freeze: the
  // first moments of a new stream, and on PipeWire of the tone's new link into the sink, come
  // uneven, and are not what this test is about (the pulse and burst tests check a start).
  const auto splices = Splices(take, kRate);
  std::printf("%d s freeze: %.3f s made, %.3f s in the take, %.3f s missing, %.3f s counted lost, "
              "%zu splices\n", freezeSeconds, made, got, made - got, lost, splices.size());
  for (std::size_t sp : splices) std::printf("  splice at %.3f s\n", double(sp) / kRate);
  EXPECT_NEAR(lost, made - got, 0.1);
  EXPECT_LE(splices.size(), 1u) << "the first at sample " << (splices.empty() ? 0 : splices[0]);
  EXPECT_GT(got, 4.0);  // sound before and after the freeze
}

}  // namespace

TEST(EngineFreeze, AFifteenSecondFreezeIsCountedAndSplicedOnce) { RecordThroughAFreeze(15); }
TEST(EngineFreeze, ATwentyFiveSecondFreezeIsCountedAndSplicedOnce) { RecordThroughAFreeze(25); }
