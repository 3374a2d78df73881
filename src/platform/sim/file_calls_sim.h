#pragma once
// File calls for tests: the real system calls, the writes, flushes and renames logged with
// where they acted, so a test can tell which bytes went where, when the file was flushed and
// when it took its final name; and a disk that is full.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/file_calls.h"

namespace melvora::platform {

class RecordingFileCalls : public FileCalls {
 public:
  struct Call {
    enum Kind { kWrite, kSync, kRename } kind;
    int fd;                      // kWrite, kSync; -1 for kRename
    int64_t position;            // kWrite: the file position the bytes went to
    std::vector<uint8_t> bytes;  // kWrite: what was written
    std::string from, to;        // kRename: the two names
  };

  ssize_t Write(int fd, const void* buffer, std::size_t count) override;
  int Sync(int fd) override;
  int Rename(const char* from, const char* to) override;

  std::vector<Call> Calls() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

// The real calls, but every write finds the disk full (ENOSPC) and writes nothing.
class FullDiskFileCalls : public FileCalls {
 public:
  ssize_t Write(int fd, const void* buffer, std::size_t count) override;
};

}  // namespace melvora::platform
