#include "platform/media/media_mpv_handle.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace melvora::platform {
namespace {

std::atomic<int> g_finishing{0};

struct TerminateDestroy {
  void operator()(mpv_handle* handle) const noexcept { mpv_terminate_destroy(handle); }
};
using OwnedPlayer = std::unique_ptr<mpv_handle, TerminateDestroy>;

// What the finishing thread and the thread that destroyed the handle share: the one is told
// when the other is done, whichever of them goes on longer.
struct Finish {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;   // guarded by mutex
  bool left = false;   // guarded by mutex: the destroying thread no longer waits
};

}  // namespace

void FinishMpvHandle(mpv_handle* handle) noexcept {
  if (!handle) return;
  OwnedPlayer player(handle);
  std::shared_ptr<Finish> finish;
  std::thread finisher;
  try {
    finish = std::make_shared<Finish>();
    finisher = std::thread([finish, owned = std::move(player)]() mutable {
      owned.reset();
      std::lock_guard lock(finish->mutex);
      finish->done = true;
      if (finish->left) --g_finishing;
      finish->finished.notify_all();
    });
  } catch (const std::exception&) {
    // No thread to be had: the player is finished here (by player's deleter if it was not yet
    // handed over, by the thread's state being destroyed otherwise).
    return;
  }
  std::unique_lock lock(finish->mutex);
  if (finish->finished.wait_for(lock, std::chrono::milliseconds(kMpvFinishWaitMs),
                                [&] { return finish->done; })) {
    lock.unlock();
    finisher.join();
    return;
  }
  finish->left = true;
  ++g_finishing;
  lock.unlock();
  finisher.detach();
}

int MpvHandlesFinishing() noexcept { return g_finishing.load(); }

}  // namespace melvora::platform
