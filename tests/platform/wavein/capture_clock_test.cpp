// The capture clock against deliveries made up piece by piece: steady ones with jitter, a
// source that sends seconds at a time, a clock a little slow, a late piece, a gap that lasts
// (a server stopped that goes on from the present) and one made up at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/wavein/capture_clock.h"

using melvora::platform::CaptureClock;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRate = 44100;

// Feeds a delivery of `seconds`: piece i arrives at `at(i)` microseconds holding `frames(i)`
// frames; returns the frames the clock found missing.
struct Delivery {
  std::string what;
  double seconds;
  std::function<int64_t(int64_t us)> arrivedBy;  // frames the source has sent by time us
  std::chrono::microseconds step;               // time between arrivals
  int64_t missing;                              // frames that never came
};

uint64_t Feed(const Delivery& d) {
  CaptureClock clock(kRate);
  const auto t0 = CaptureClock::Clock::time_point{} + 1h;
  uint64_t counted = 0;
  uint64_t last = 0;
  for (int64_t us = 0; us <= static_cast<int64_t>(d.seconds * 1e6); us += d.step.count()) {
    const auto frames = static_cast<uint64_t>(d.arrivedBy(us));
    if (us > 0 && frames == last) continue;  // nothing came: no callback
    last = frames;
    counted += clock.Arrived(frames, t0 + std::chrono::microseconds(us));
  }
  return counted;
}

int64_t FramesAt(int64_t us) { return us * kRate / 1000000; }

}  // namespace

TEST(CaptureClock, CountsWhatNeverCameAndNothingElse) {
  const std::vector<Delivery> cases = {
      {"steady 20 ms pieces", 30, [](int64_t us) { return FramesAt(us / 20000 * 20000); }, 1ms, 0},
      {"jitter of 80 ms", 30,
       [](int64_t us) { return FramesAt(us / 20000 * 20000 - ((us / 20000) % 7 == 3 ? 80000 : 0)); },
       1ms, 0},
      {"two seconds at a time", 30, [](int64_t us) { return FramesAt(us / 2000000 * 2000000); },
       1ms, 0},
      {"a source clock 0.01 % slow", 600,
       [](int64_t us) { return FramesAt(us / 20000 * 20000) * 9999 / 10000; }, 10ms, 0},
      {"one piece 600 ms late, then the backlog", 30,
       [](int64_t us) {
         const int64_t t = us >= 10000000 && us < 10600000 ? 10000000 : us;
         return FramesAt(t / 20000 * 20000);
       },
       1ms, 0},
      {"the lag grows by 200 ms and stays (larger cycles)", 30,
       [](int64_t us) {
         const int64_t cycle = us < 10000000 ? 20000 : 186000;
         return FramesAt(us / cycle * cycle - (us < 10000000 ? 0 : 200000));
       },
       1ms, 0},
      {"10 s missed, then the present", 30,
       [](int64_t us) {
         if (us < 5000000) return FramesAt(us / 20000 * 20000);
         if (us < 15000000) return FramesAt(5000000);
         return FramesAt(us / 20000 * 20000) - FramesAt(10000000);
       },
       1ms, FramesAt(10000000)},
      {"15 s missed, made up at once", 30,
       [](int64_t us) { return FramesAt((us < 5000000 || us >= 20000000 ? us : 5000000) / 20000 * 20000); },
       1ms, 0},
      {"two gaps of 3 s", 40,
       [](int64_t us) {
         int64_t t = us;
         if (us >= 5000000) t -= std::min<int64_t>(us - 5000000, 3000000);
         if (us >= 20000000) t -= std::min<int64_t>(us - 20000000, 3000000);
         return FramesAt(t / 20000 * 20000);
       },
       1ms, FramesAt(6000000)},
  };
  for (const Delivery& d : cases) {
    const auto counted = static_cast<int64_t>(Feed(d));
    // Within a piece and a half of what is missing (a tenth of a second at most).
    EXPECT_NEAR(counted, d.missing, FramesAt(30000)) << d.what;
  }
}

TEST(CaptureClock, ARestartForgetsThePreviousRun) {
  CaptureClock clock(kRate);
  const auto t0 = CaptureClock::Clock::time_point{} + 1h;
  EXPECT_EQ(clock.Arrived(0, t0), 0u);
  EXPECT_EQ(clock.Arrived(FramesAt(1000000), t0 + 1s), 0u);
  // Stopped for a minute; the next run starts afresh from what has arrived by then.
  clock.Restart();
  uint64_t counted = 0;
  for (int i = 0; i <= 200; ++i)
    counted += clock.Arrived(FramesAt(1000000) + FramesAt(i * 20000), t0 + 61s + i * 20ms);
  EXPECT_EQ(counted, 0u);
}
