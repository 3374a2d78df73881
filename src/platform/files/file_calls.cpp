/*
 * Forwards each file operation straight to its POSIX call and keeps the set in use in one
 * process-wide atomic slot.
 */
#include "platform/files/file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <atomic>

namespace melvora::platform {
namespace {

std::atomic<std::shared_ptr<FileCalls>>& Slot() {
  // Built on first use, so a call during another file's static initialization already finds the
  // real calls.
  static std::atomic<std::shared_ptr<FileCalls>> slot{std::make_shared<FileCalls>()};
  return slot;
}

}  // namespace

int FileCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileCalls::Write(int fd, const void* buffer, std::size_t count) {
  return ::write(fd, buffer, count);
}
off_t FileCalls::Seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int FileCalls::Stat(int fd, struct stat* st) { return ::fstat(fd, st); }
int FileCalls::StatPath(const char* path, struct stat* st) { return ::stat(path, st); }
int FileCalls::Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int FileCalls::Sync(int fd) { return ::fdatasync(fd); }
int FileCalls::Close(int fd) { return ::close(fd); }
int FileCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }

void setFileCalls(std::shared_ptr<FileCalls> calls) {
  // Null becomes a fresh real set, so the slot never holds null and callers can use fileCalls()
  // unchecked.
  Slot().store(calls ? std::move(calls) : std::make_shared<FileCalls>());
}

// The returned copy keeps its set alive even if a swap replaces it meanwhile.
std::shared_ptr<FileCalls> fileCalls() { return Slot().load(); }

}  // namespace melvora::platform
