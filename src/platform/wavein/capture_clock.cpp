/*
 * Compares the frames a stream has delivered with the frames its rate makes due since the first
 * arrival, and reports a lag that stays too large as missing frames. Each arrival either extends a
 * suspected shortfall or feeds the least-lag windows that set the baseline for the next one.
 */
#include "platform/wavein/capture_clock.h"

#include <algorithm>

namespace melvora::platform {

int64_t CaptureClock::lagAt(uint64_t frames, Clock::time_point now) const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - *start_);
  const int64_t due = elapsed.count() * static_cast<int64_t>(rate_) / 1000000;
  return due - static_cast<int64_t>(frames - startFrames_);
}

uint64_t CaptureClock::Arrived(uint64_t frames, Clock::time_point now) {
  if (!start_) {
    start_ = now;
    startFrames_ = frames;
    base_ = windowMin_ = previousMin_ = 0;
    windowStart_ = lastArrival_ = now;
    shortSince_.reset();
    return 0;
  }
  const bool afterStall = now - lastArrival_ >= kStall;
  lastArrival_ = now;
  const int64_t lag = lagAt(frames, now);
  const int64_t threshold = static_cast<int64_t>(rate_) * kThreshold.count() / 1000;
  // At 44100 Hz the threshold is 4410 frames. Only an arrival after a stall can open a shortfall;
  // once open, it needs no further stall, and falling back to the threshold cancels it.
  if (lag > base_ + threshold && (shortSince_ || afterStall)) {
    if (!shortSince_) {
      shortSince_ = now;
      shortMin_ = lag;
    }
    shortMin_ = std::min(shortMin_, lag);
    if (now - *shortSince_ < kSettle) return 0;
    // What never came: the lasting part of the shortfall. Delivery goes on from there.
    const auto missed = static_cast<uint64_t>(shortMin_ - base_);
    // Moving the baseline up to the reported lag keeps the same gap from being counted again.
    base_ = windowMin_ = previousMin_ = shortMin_;
    windowStart_ = now;
    shortSince_.reset();
    return missed;
  }
  shortSince_.reset();
  windowMin_ = std::min(windowMin_, lag);
  if (now - windowStart_ >= kWindow) {
    previousMin_ = windowMin_;
    windowMin_ = lag;
    windowStart_ = now;
  }
  base_ = std::min(previousMin_, windowMin_);
  return 0;
}

}  // namespace melvora::platform
