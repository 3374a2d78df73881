/*
 * Logs each write that moved bytes, and each sync and rename, after the inherited call has run; a
 * second class fails every write.
 */
#include "platform/sim/file_calls_sim.h"

#include <unistd.h>

#include <cerrno>

namespace melvora::platform {

ssize_t RecordingFileCalls::Write(int fd, const void* buffer, std::size_t count) {
  // Read before the write, which moves the position on.
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  const ssize_t n = FileCalls::Write(fd, buffer, count);
  if (n > 0) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    std::lock_guard lock(mutex_);
    // Logs the n bytes accepted, not count: a short write of 3 out of 8 leaves 3 bytes in the log.
    calls_.push_back({Call::kWrite, fd, position, std::vector<uint8_t>(p, p + n), {}, {}});
  }
  return n;
}

int RecordingFileCalls::Sync(int fd) {
  const int rc = FileCalls::Sync(fd);
  std::lock_guard lock(mutex_);
  // Logged whatever rc is, so a failed flush appears too.
  calls_.push_back({Call::kSync, fd, -1, {}, {}, {}});
  return rc;
}

int RecordingFileCalls::Rename(const char* from, const char* to) {
  const int rc = FileCalls::Rename(from, to);
  std::lock_guard lock(mutex_);
  calls_.push_back({Call::kRename, -1, -1, {}, from, to});
  return rc;
}

std::vector<RecordingFileCalls::Call> RecordingFileCalls::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingFileCalls::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

ssize_t FullDiskFileCalls::Write(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

}  // namespace melvora::platform
