#pragma once
// Records what the sound server plays: the monitor of its default sink (on the PipeWire test
// server, MELVORA_SOUND_SERVER=pipewire, named as its null sink's monitor, since PipeWire takes
// "@DEFAULT_MONITOR@" for its default source), 44100 Hz mono 16-bit,
// read in 10 ms pieces on a thread of its own, each piece stamped with the time it arrived.
// Used by the tests and benchmarks that check what really reached the server.
//
// Threads: the recorder's thread only reads and appends under the lock; every public member
// may be called from any other thread.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace melvora::testing {

class SinkRecorder {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kRate = 44100;
  static constexpr int kPieceFrames = kRate / 100;

  SinkRecorder() {
    pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.fragsize = kPieceFrames * sizeof(int16_t);
    int error = 0;
    stream_.reset(pa_simple_new(nullptr, "melvora-test-recorder", PA_STREAM_RECORD,
                                monitor(), "sink monitor", &format, nullptr, &attr,
                                &error));
    if (stream_) thread_ = std::thread([this] { Run(); });
  }
  static const char* monitor() {
    const char* server = std::getenv("MELVORA_SOUND_SERVER");
    return server && std::string(server) == "pipewire" ? "melvora_null.monitor"
                                                       : "@DEFAULT_MONITOR@";
  }
  ~SinkRecorder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  SinkRecorder(const SinkRecorder&) = delete;
  SinkRecorder& operator=(const SinkRecorder&) = delete;

  bool ok() const { return stream_ != nullptr; }

  // Everything recorded so far.
  std::vector<int16_t> Samples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
  }

  // When the first piece holding a sample above level arrived, among the pieces that arrived
  // after since.
  std::optional<Clock::time_point> FirstSoundAfter(Clock::time_point since, int level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t p = 0; p < arrivals_.size(); ++p) {
      if (arrivals_[p] < since) continue;
      for (size_t i = p * kPieceFrames; i < (p + 1) * kPieceFrames; ++i)
        if (std::abs(int(samples_[i])) > level) return arrivals_[p];
    }
    return std::nullopt;
  }

  // Waits until a piece that arrived after the call is stored.
  void WaitForNextPiece() const {
    const size_t count = Pieces();
    while (Pieces() <= count) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

 private:
  struct Closer {
    void operator()(pa_simple* s) const { pa_simple_free(s); }
  };

  size_t Pieces() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivals_.size();
  }

  void Run() {
    std::vector<int16_t> piece(kPieceFrames);
    while (!stop_) {
      int error = 0;
      if (pa_simple_read(stream_.get(), piece.data(), piece.size() * sizeof(int16_t), &error) < 0)
        return;
      const auto now = Clock::now();
      std::lock_guard<std::mutex> lock(mutex_);
      samples_.insert(samples_.end(), piece.begin(), piece.end());
      arrivals_.push_back(now);
    }
  }

  std::unique_ptr<pa_simple, Closer> stream_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<int16_t> samples_;
  std::vector<Clock::time_point> arrivals_;
};

}  // namespace melvora::testing
