#pragma once
// The backend behind one service (wave input, mixer, media control): the real one, made on
// first use, or one a caller installed (tests install the simulations).
//
// Swapping rule, the same for every service: installing a backend (another one, the same one
// again, or nullptr for "the default again on next use") first closes every handle the service
// opened, and only then puts the new backend in place. So no handle ever outlives the backend
// it was opened through: nothing of the previous backend keeps running (no capture thread fills
// a caller's buffers, no engine plays on), no device object is left pointing into a backend
// its owner has let go, and whoever installs a backend starts from no open handles. What
// "close" means is the service's own (a wave-input device hands its queued buffers back first,
// as on reset).
//
// Threads: the slot's mutex guards only the pointer. It is held while the default is made, so
// two first uses make one backend; it is never held while handles are closed or a backend is
// used or destroyed.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace melvora::platform {

template <typename Backend>
class BackendSlot {
 public:
  using MakeDefault = std::shared_ptr<Backend> (*)();

  // makeDefault: the real backend, made when none is installed. closeAll: closes every handle
  // the service holds open (called by install).
  BackendSlot(MakeDefault makeDefault, std::function<void()> closeAll)
      : makeDefault_(makeDefault), closeAll_(std::move(closeAll)) {}

  BackendSlot(const BackendSlot&) = delete;
  BackendSlot& operator=(const BackendSlot&) = delete;

  // The backend in use; the default is made here when none is installed.
  std::shared_ptr<Backend> get() {
    std::lock_guard lock(mutex_);
    if (!backend_) backend_ = makeDefault_();
    return backend_;
  }

  // Closes every open handle of the service, then installs backend (nullptr: the default is
  // made again on next use). The previous backend is released after the lock is let go.
  void install(std::shared_ptr<Backend> backend) {
    closeAll_();
    std::shared_ptr<Backend> previous;
    {
      std::lock_guard lock(mutex_);
      previous = std::exchange(backend_, std::move(backend));
    }
  }

 private:
  const MakeDefault makeDefault_;
  const std::function<void()> closeAll_;
  std::mutex mutex_;
  std::shared_ptr<Backend> backend_;  // guarded by mutex_
};

}  // namespace melvora::platform
