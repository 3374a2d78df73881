#pragma once
// The system calls the file service is made of, and the playlist saves besides it, behind one
// replaceable object: the real ones by default; tests install their own
// (platform/sim/file_calls_sim.h) to see which calls are made, in which order and at which file
// positions, or to make one of them fail.
//
// Contract: every method has the POSIX call's meaning, result and errno. The calls in use are
// read and swapped atomically from any thread; a swap should happen while the service has no
// file open, since a file opened through one set is written and closed through the next.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>

namespace melvora::platform {

class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t count);
  virtual off_t Seek(int fd, off_t offset, int whence);
  virtual int Stat(int fd, struct stat* st);
  // stat(2) of a path, its symbolic links followed.
  virtual int StatPath(const char* path, struct stat* st);
  virtual int Truncate(int fd, off_t length);
  // Data and the metadata needed to read it back (the file's size) reach the disk.
  virtual int Sync(int fd);
  virtual int Close(int fd);
  // Puts the file at from in the place of the one at to, in one step.
  virtual int Rename(const char* from, const char* to);
};

// nullptr puts the real calls back.
void setFileCalls(std::shared_ptr<FileCalls> calls);
std::shared_ptr<FileCalls> fileCalls();

}  // namespace melvora::platform
