#include "platform/files/files.h"

#include "platform/files/file_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace melvora::platform {
namespace {

// The error number of a refused path that is no regular file.
int NotRegularError(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : EINVAL; }

}  // namespace

HANDLE CreateFileA(const char* path, DWORD desiredAccess, DWORD /*shareMode*/,
                   const void* securityAttributes, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE templateFile) {
  if (path == nullptr || *path == '\0' || securityAttributes != nullptr ||
      (templateFile != INVALID_HANDLE_VALUE && templateFile != 0)) {
    return INVALID_HANDLE_VALUE;
  }
  const bool wantRead = (desiredAccess & GENERIC_READ) != 0;
  const bool wantWrite = (desiredAccess & GENERIC_WRITE) != 0;
  // Never blocks: a FIFO without a reader would hold open until one came. O_NONBLOCK changes
  // nothing for the regular files that are all this service keeps open.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (wantRead && wantWrite) {
    flags |= O_RDWR;
  } else if (wantWrite) {
    flags |= O_WRONLY;
  } else {
    flags |= O_RDONLY;
  }
  bool truncate = false;
  switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT; truncate = true; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: truncate = true; break;
    default: return INVALID_HANDLE_VALUE;
  }
  if (truncate && !wantWrite) return INVALID_HANDLE_VALUE;
  const auto calls = fileCalls();
  // Only regular files: a FIFO, a device, a socket or a directory is refused before it is
  // opened, so opening has no effect on it; the check on the open descriptor catches one put
  // in the file's place meanwhile.
  struct stat st {};
  if (calls->StatPath(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = NotRegularError(st);
    return INVALID_HANDLE_VALUE;
  }
  int fd;
  do {
    fd = calls->Open(path, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  // Truncated only once it is known to be a regular file.
  int rc = calls->Stat(fd, &st);
  if (rc == 0 && !S_ISREG(st.st_mode)) {
    errno = NotRegularError(st);
    rc = -1;
  }
  if (rc == 0 && truncate) {
    do {
      rc = calls->Truncate(fd, 0);
    } while (rc != 0 && errno == EINTR);
  }
  if (rc != 0) {
    const int error = errno;  // the caller reads why, not what the close did
    calls->Close(fd);
    errno = error;
    return INVALID_HANDLE_VALUE;
  }
  return fd;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written,
               void* /*overlapped*/) {
  if (written != nullptr) *written = 0;
  if (file < 0 || (buffer == nullptr && count > 0)) return 0;
  const auto* p = static_cast<const unsigned char*>(buffer);
  const auto calls = fileCalls();
  DWORD done = 0;
  while (done < count) {
    const ssize_t n = calls->Write(static_cast<int>(file), p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written != nullptr) *written = done;
      return 0;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  return done == count ? 1 : 0;
}

BOOL SetEndOfFile(HANDLE file) {
  if (file < 0) return 0;
  const auto calls = fileCalls();
  const off_t pos = calls->Seek(static_cast<int>(file), 0, SEEK_CUR);
  if (pos < 0) return 0;
  int rc;
  do {
    rc = calls->Truncate(static_cast<int>(file), pos);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 1 : 0;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
  if (file < 0) {
    if (distanceHigh != nullptr) *distanceHigh = -1;
    return INVALID_SET_FILE_POINTER;
  }
  int whence;
  switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default:
      if (distanceHigh != nullptr) *distanceHigh = -1;
      return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the distance is a signed 32-bit value; with one, the two form a
  // signed 64-bit distance.
  int64_t move = distance;
  if (distanceHigh != nullptr) {
    move = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                static_cast<uint32_t>(distance));
  }
  const off_t pos = fileCalls()->Seek(static_cast<int>(file), static_cast<off_t>(move), whence);
  if (pos < 0) {
    if (distanceHigh != nullptr) *distanceHigh = -1;
    return INVALID_SET_FILE_POINTER;
  }
  const auto upos = static_cast<uint64_t>(pos);
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(upos >> 32);
  return static_cast<DWORD>(upos & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  struct stat st {};
  if (file < 0 || fileCalls()->Stat(static_cast<int>(file), &st) != 0) {
    if (sizeHigh != nullptr) *sizeHigh = 0;
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file) {
  if (file < 0) return 0;
  int rc;
  do {
    rc = fileCalls()->Sync(static_cast<int>(file));
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 1 : 0;
}

BOOL CloseHandle(HANDLE file) {
  if (file < 0) return 0;
  // close() releases the descriptor even when it reports EINTR on Linux: never retry.
  return fileCalls()->Close(static_cast<int>(file)) == 0 ? 1 : 0;
}

}  // namespace melvora::platform
