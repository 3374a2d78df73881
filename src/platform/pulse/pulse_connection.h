#pragma once
// One connection to the PulseAudio server for the capture and mixer backends: a threaded main
// loop and a context, made on first use and again after the server went away.
//
// Locking: every libpulse call is made with the main loop locked (Lock). Callbacks run on the
// main loop's thread with the lock held; they never wait for the user-interface thread.
#include <pulse/pulseaudio.h>

#include <memory>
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

class PulseConnection {
 public:
  // The live connection, or nullptr when no server is reachable.
  static std::shared_ptr<PulseConnection> Get();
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

  // Waits, lock held, until op completes or the connection fails; unrefs op. False when the
  // operation did not complete.
  bool Wait(pa_operation* op);
  // Wakes a waiter (from a callback).
  void Signal() { pa_threaded_mainloop_signal(loop_, 0); }

  // The sources in server order (lock not held by the caller). Empty on failure.
  std::vector<PulseSource> Sources();

 private:
  PulseConnection() = default;
  bool connect();

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
};

}  // namespace melvora::platform
