/*
 * Plays declared files on clocks that move only in advance. The engine's open gives each playback
 * its own Clock and keeps just a weak pointer to it, so destroying the playback is what closes the
 * device. Playback commands, advance and closeWindows all act on that shared state.
 */
#include "platform/sim/media_engine_sim.h"

#include <algorithm>

namespace melvora::platform {

namespace {

class SimulatedPlayback : public MediaPlayback {
 public:
  explicit SimulatedPlayback(std::shared_ptr<SimulatedMediaEngine::Clock> clock)
      : clock_(std::move(clock)) {}

  int64_t lengthMs() override { return clock_->lengthMs; }
  int64_t positionMs() override { return clock_->positionMs; }
  bool playing() override { return clock_->playing; }
  bool ready() override { return !clock_->windowClosed; }
  bool closedByUser() override { return clock_->windowClosed; }

  MCIERROR play(int64_t untilMs) override {
    // With a length of 1000 and the position at 400, play(5000) will stop at 1000, while play(300)
    // does not start and leaves the position at 400.
    clock_->untilMs = std::clamp<int64_t>(untilMs, 0, clock_->lengthMs);
    clock_->playing = clock_->positionMs < clock_->untilMs;
    return MCI_NO_ERROR;
  }

  MCIERROR halt() override {
    clock_->playing = false;
    return MCI_NO_ERROR;
  }

  MCIERROR seek(int64_t ms) override {
    clock_->playing = false;
    clock_->positionMs = std::clamp<int64_t>(ms, 0, clock_->lengthMs);
    return MCI_NO_ERROR;
  }

 private:
  std::shared_ptr<SimulatedMediaEngine::Clock> clock_;
};

}  // namespace

void SimulatedMediaEngine::addFile(const std::string& path, int64_t lengthMs) {
  // Negative lengths become 0, as a negative entry marks a file that open rejects.
  files_[path] = std::max<int64_t>(lengthMs, 0);
}

void SimulatedMediaEngine::addInvalidFile(const std::string& path) { files_[path] = -1; }

void SimulatedMediaEngine::advance(int64_t ms) {
  if (ms <= 0) return;
  for (const std::weak_ptr<Clock>& weak : clocks_) {
    const std::shared_ptr<Clock> c = weak.lock();
    if (!c || !c->playing) continue;
    // Compares with the distance left, so a huge ms cannot overflow the position. At 900 with a
    // stop point of 1000, advance(250) lands on 1000 and stops.
    if (ms >= c->untilMs - c->positionMs) {
      c->positionMs = c->untilMs;
      c->playing = false;
    } else {
      c->positionMs += ms;
    }
  }
}

void SimulatedMediaEngine::closeWindows() {
  for (const std::weak_ptr<Clock>& weak : clocks_)
    if (const std::shared_ptr<Clock> c = weak.lock()) {
      c->windowClosed = true;
      c->playing = false;
    }
}

int SimulatedMediaEngine::openDevices() const {
  return static_cast<int>(std::count_if(
      clocks_.begin(), clocks_.end(), [](const std::weak_ptr<Clock>& c) { return !c.expired(); }));
}

std::unique_ptr<MediaPlayback> SimulatedMediaEngine::open(const std::string& path,
                                                          MCIERROR& error) {
  const auto it = files_.find(path);
  if (it == files_.end()) {
    error = MCIERR_FILE_NOT_FOUND;
    return nullptr;
  }
  if (it->second < 0) {
    error = MCIERR_INVALID_FILE;
    return nullptr;
  }
  std::erase_if(clocks_, [](const std::weak_ptr<Clock>& c) { return c.expired(); });
  auto clock = std::make_shared<Clock>();
  clock->lengthMs = it->second;
  clock->untilMs = it->second;
  clocks_.push_back(clock);
  error = MCI_NO_ERROR;
  // The move leaves the playback as the clock's only owner, which openDevices relies on.
  return std::make_unique<SimulatedPlayback>(std::move(clock));
}

}  // namespace melvora::platform
