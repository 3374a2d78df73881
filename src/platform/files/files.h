#pragma once
// File service: the byte-file calls the WAV writer is built on, over POSIX descriptors.
//
// Contract (any thread, but one handle is used by one thread at a time):
//  - A HANDLE is an open descriptor; INVALID_HANDLE_VALUE (-1) means none.
//  - CreateFileA opens regular files only (a new one is created where the disposition allows):
//    a FIFO, a device, a socket or a directory is refused (INVALID_HANDLE_VALUE) before anything
//    is truncated, and the open itself never waits (a FIFO's open would wait for a reader).
//    errno then tells why: EISDIR for a folder, EINVAL for anything else that is no regular
//    file; otherwise the system's own error of the open.
//  - CreateFileA with CREATE_ALWAYS creates the file or truncates an existing one. Files are
//    never locked: other programs may read (and, with FILE_SHARE_WRITE, write) them while they
//    are written here, so a recorder's file can be watched growing. Share flags are accepted,
//    so callers still say what they allow, and change nothing: POSIX files are always shared.
//  - CreateFileA and WriteFile failing in a system call leave errno as that call set it.
//  - WriteFile writes all of count bytes or fails: on failure it returns 0 and *written holds
//    the bytes that did reach the file (a full disk part way through a block).
//  - SetEndOfFile cuts the file at the current position (a short write's partial block).
//  - SetFilePointer and GetFileSize return the low 32 bits; pass a high-part pointer for the
//    full 64-bit value.
//  - UniqueFile owns a handle and closes it when it dies.
//  - The system calls underneath can be replaced (file_calls.h), so tests see what was done.
#include <cstdint>

#include "platform/core/integer_types.h"
#include "platform/core/unique_handle.h"

namespace melvora::platform {

using HANDLE = int64_t;

constexpr HANDLE INVALID_HANDLE_VALUE = -1;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// securityAttributes and templateFile are accepted for the call's shape and must be null / -1.
HANDLE CreateFileA(const char* path, DWORD desiredAccess, DWORD shareMode,
                   const void* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written,
               void* overlapped);
// Makes the current position the end of the file: anything after it is cut off. Fails (0) for
// a file that cannot be truncated (a device, a pipe).
BOOL SetEndOfFile(HANDLE file);
// Moves the position by distance (plus *distanceHigh << 32 when given) from method's origin.
// Returns the low 32 bits of the new position (high bits into *distanceHigh when given), or
// INVALID_SET_FILE_POINTER on failure. With a high part, failure is told apart from a position
// of 0xFFFFFFFF by *distanceHigh = -1 (no position is negative).
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
// Low 32 bits of the size; the high 32 bits into *sizeHigh when given.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
// The file's data and size reach the disk before it returns (it may take a while on a slow
// device). Fails (0) for a handle that cannot be flushed, such as a pipe or a device file.
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE file);

namespace detail {
inline bool CloseFile(HANDLE file) { return CloseHandle(file) != 0; }
}  // namespace detail

using UniqueFile = UniqueHandle<HANDLE, INVALID_HANDLE_VALUE, detail::CloseFile>;

}  // namespace melvora::platform
