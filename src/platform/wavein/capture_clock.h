#pragma once
// Sound that a capture stream never delivered, found from its timing: a source that runs in
// real time delivers as many frames as the clock says, give or take the steady lag of its
// buffering. A server that was stopped and goes on from the present leaves a lasting shortfall
// after a stall; a late piece, or a source that sends seconds at a time, only a passing one;
// a server that comes to buffer more (PipeWire's graph may change its cycle to 186 ms) a lasting
// one without a stall, which becomes the new steady lag.
#include <chrono>
#include <cstdint>
#include <optional>

namespace melvora::platform {

// One per stream; called on the thread that sees the stream's pieces arrive (no locking).
class CaptureClock {
 public:
  using Clock = std::chrono::steady_clock;

  // A shortfall shorter than this is taken for the jitter of delivery.
  static constexpr std::chrono::milliseconds kThreshold{100};
  // A shortfall is looked at only when it follows a time without any arrival this long.
  static constexpr std::chrono::milliseconds kStall{500};
  // A shortfall counts once it has lasted this long while sound arrives: a server that sends
  // the time it missed at once makes up for it well before.
  static constexpr std::chrono::milliseconds kSettle{1000};
  // The steady lag is the least lag of the current and the previous window of this length, so
  // that it follows a source clock a little slower than ours.
  static constexpr std::chrono::seconds kWindow{5};

  explicit CaptureClock(uint32_t rate) : rate_(rate) {}

  // A new run: the next arrival starts the timing.
  void Restart() { start_.reset(); }

  // `frames`: every frame that has arrived so far (never less than at the call before), at
  // `now`. Returns the frames newly found missing (0 mostly).
  uint64_t Arrived(uint64_t frames, Clock::time_point now);

 private:
  int64_t lagAt(uint64_t frames, Clock::time_point now) const;

  uint32_t rate_;
  std::optional<Clock::time_point> start_;
  uint64_t startFrames_ = 0;
  int64_t base_ = 0;  // frames: the steady lag
  int64_t windowMin_ = 0;
  int64_t previousMin_ = 0;
  Clock::time_point windowStart_;
  Clock::time_point lastArrival_;
  std::optional<Clock::time_point> shortSince_;
  int64_t shortMin_ = 0;  // the least lag since the shortfall began
};

}  // namespace melvora::platform
