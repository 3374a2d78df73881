#pragma once
// One connection to the PulseAudio server for the capture and mixer backends: a threaded main
// loop and a context, made on first use and again after the server went away.
//
// Locking: every libpulse call is made with the main loop locked (Lock). Callbacks run on the
// main loop's thread with the lock held; they never wait for the user-interface thread.
//
// Deadlines: no wait on the server lasts longer than kPulseDeadlineMs. A server that stops
// answering (stopped, hung on a device, restarting) would otherwise hold the caller — the
// user-interface thread — for the library's own timeout of 30 s per request. A connection
// whose wait ran out is broken for good: Good() turns false for every holder, so whatever else
// they ask of it fails at once, and the next Get() makes a new one. A new connection that
// misses its own deadline makes Get() answer "no server" at once for kPulseRetryAfterMs, so a
// caller that polls (the recorder's device list) is not held again at every poll.
#include <pulse/pulseaudio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace melvora::platform {

struct PulsePort {
  std::string name;
  std::string description;
};

struct PulseSource {
  uint32_t index = 0;
  std::string name;
  std::string description;
  pa_sample_spec sampleSpec{};
  pa_cvolume volume{};
  bool monitor = false;
  std::vector<PulsePort> ports;  // server order
  std::string activePort;        // empty when the source has no ports
};

constexpr int kPulseDeadlineMs = 1500;
constexpr int kPulseRetryAfterMs = 5000;

class PulseConnection {
 public:
  // The live connection, or nullptr when no server is reachable.
  static std::shared_ptr<PulseConnection> Get();
  // Whether the last attempt to connect found no server at all (no socket, connection
  // refused), as against one that took the connection but did not answer in time. False
  // while a connection is live. Any thread.
  static bool Unreachable();
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  class Lock {
   public:
    explicit Lock(PulseConnection& c) : loop_(c.loop_) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

  pa_threaded_mainloop* loop() const { return loop_; }
  pa_context* context() const { return context_; }
  bool Good() const;  // with the lock held

  // Waits, lock held, until op completes, the connection fails or the deadline passes; unrefs
  // op, cancelling it when it did not complete (its callback then never runs). False when the
  // operation did not complete.
  bool Wait(pa_operation* op);

  // What a condition waited for says each time the main loop wakes the waiter.
  enum class Progress { Waiting, Done, Failed };
  // Waits, lock held, until progress() says Done or Failed, or the deadline passes (the
  // connection is then broken). True for Done.
  bool WaitUntil(const std::function<Progress()>& progress);
  // Wakes a waiter (from a callback).
  void Signal() { pa_threaded_mainloop_signal(loop_, 0); }

  // The sources in server order (lock not held by the caller). Empty on failure.
  std::vector<PulseSource> Sources();
  // The same, but none when the server did not answer (as against an answer of no sources).
  std::optional<std::vector<PulseSource>> TrySources();

 private:
  PulseConnection() = default;
  bool connect();

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool broken_ = false;  // with the lock held: a wait ran out
};

}  // namespace melvora::platform
