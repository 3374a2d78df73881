/*
 * Runs a reader on Qt's global thread pool and passes its result back through a mutex-guarded
 * state that the task and the object own jointly. The task stores the entries, sets done and wakes
 * WaitFor; Take then moves them out.
 */
#include "filepicker/FolderReading.h"

#include <QThreadPool>
#include <condition_variable>
#include <mutex>

namespace melvora {

struct FolderReading::Shared {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::optional<FolderEntries> entries;
};

FolderReading::FolderReading(std::string folder, Reader reader)
    : folder_(std::move(folder)), shared_(std::make_shared<Shared>()) {
  if (!reader)
    reader = [](const std::string& path) { return ListFolder(path, FolderParts::kBoth); };
  QThreadPool::globalInstance()->start([shared = shared_, folder = folder_, reader] {
    // Reads before locking, so a zero wait on the window's thread is not held up by the disk.
    std::optional<FolderEntries> entries = reader(folder);
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->entries = std::move(entries);
    shared->done = true;
    shared->ended.notify_all();
  });
}

FolderReading::~FolderReading() = default;

bool FolderReading::WaitFor(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  // The predicate covers a reading that ended before the wait began, and spurious wake-ups.
  return shared_->ended.wait_for(lock, wait, [this] { return shared_->done; });
}

std::optional<FolderEntries> FolderReading::Take() {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return std::move(shared_->entries);
}

}  // namespace melvora
