// Reading and writing playlist files (the format is described in Playlist.h). Files are opened,
// written, flushed, closed and renamed through the file calls in use (platform/files), so tests
// see a save's calls in order, the flush before the rename among them.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_calls.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

using platform::FileCalls;

// Owns one POSIX file descriptor, closed through the file calls it was opened with.
class Fd {
 public:
  Fd(FileCalls& calls, int fd) : calls_(calls), fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) calls_.Close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now and says whether the close succeeded (a late write error shows here).
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || calls_.Close(fd) == 0;
  }

 private:
  FileCalls& calls_;
  int fd_;
};

// Reads the whole of a regular file of at most kMaxPlaylistFileBytes into text, straight into
// the one buffer the entries are then taken from. False (and text untouched) when it cannot be
// opened or read, or is larger than the limit (also when it grows past it while being read).
// Opening without blocking and refusing anything but a regular file keeps a FIFO or a device
// named like a playlist from hanging the window.
bool ReadPlaylistText(FileCalls& calls, const std::string& path, std::string& text) {
  Fd fd(calls, calls.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0));
  if (!fd.ok()) return false;
  struct stat st {};
  if (calls.Stat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size < 0 || uint64_t(st.st_size) > kMaxPlaylistFileBytes) return false;
  // One byte more than the size fstat gave, so a file that grew since shows at once.
  std::string result(size_t(st.st_size) + 1, '\0');
  size_t done = 0;
  for (;;) {
    if (done == result.size()) {
      if (done > kMaxPlaylistFileBytes) return false;
      result.resize(std::min(kMaxPlaylistFileBytes + 1, result.size() * 2));
    }
    ssize_t n = ::read(fd.get(), result.data() + done, result.size() - done);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (done > kMaxPlaylistFileBytes) return false;
  result.resize(done);
  text = std::move(result);
  return true;
}

// The folder relative entries of the list at path are read against: path's folder, absolute,
// without a trailing "/" (empty for the root, so that joining gives "/name").
std::string ListFolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.is_relative()) {
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    folder = ec ? std::filesystem::path("/") / folder : current / folder;
  }
  std::string text = folder.lexically_normal().native();
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

bool WriteAll(FileCalls& calls, int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = calls.Write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

struct SplitPath {
  std::string folder;  // with its trailing "/"; empty for a bare name
  std::string base;
};

SplitPath Split(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Temporary files of a save of target are "." + its name + ".tmp-" + the saving process's id +
// "-" + a counter, beside it.
std::string TemporaryPrefix(const SplitPath& target) { return "." + target.base + ".tmp-"; }

// Removes the temporary files that saves of target left when they did not finish (the program
// was killed, the machine went down). A temporary file of a process that still runs (another
// copy of the program saving the same list just now) stays.
void RemoveLeftTemporaries(const SplitPath& target) {
  const std::string prefix = TemporaryPrefix(target);
  DIR* folder = ::opendir(target.folder.empty() ? "." : target.folder.c_str());
  if (folder == nullptr) return;
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name(entry->d_name);
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
        rest.find_first_not_of("0123456789-") != std::string_view::npos)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    // Our own are never in progress here: every save finishes inside its call.
    const bool running = pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
    if (!running) left.emplace_back(name);
  }
  ::closedir(folder);
  for (const std::string& name : left) ::unlink((target.folder + name).c_str());
}

// Creates a new, unique file beside target for writing. Created with mode 0666 so the user's
// umask applies as it would to the file itself.
int CreateTemporaryBeside(FileCalls& calls, const SplitPath& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = target.folder + TemporaryPrefix(target) + std::to_string(::getpid()) + "-" +
               std::to_string(counter.fetch_add(1));
    int fd = calls.Open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The file a save replaces: a playlist reached through symbolic links is written where the
// last link points, as writing the file in place would, and the links stay. A link that points
// nowhere yet (the list was moved, or is new) gets its file created where it points. A path
// that is no link is the target itself. False (with errno) for a loop of links.
bool SaveTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char link[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), link, sizeof link);
    if (n <= 0 || size_t(n) >= sizeof link) return true;  // an unreadable link: saved as it stands
    std::string next(link, size_t(n));
    target = next.front() == '/' ? next : Split(target).folder + next;
  }
  errno = ELOOP;
  return false;
}

// Writes text into the file at target itself: truncated, written, flushed. For a list whose
// folder takes no new file (the folder is read-only while the list is writable). A FIFO or a
// device standing there is not written.
bool WriteInPlace(FileCalls& calls, const std::string& target, const std::string& text) {
  Fd fd(calls, calls.Open(target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd.ok()) return false;
  struct stat st {};
  if (calls.Stat(fd.get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  bool written = calls.Truncate(fd.get(), 0) == 0 && WriteAll(calls, fd.get(), text);
  written = written && calls.Sync(fd.get()) == 0;
  return fd.close() && written;
}

enum class Replace { kDone, kNoTemporary, kNotWritten, kNotRenamed };

// Writes text to a temporary file beside target, then renames it over target. errno tells
// why when it is not done.
Replace WriteAndReplace(FileCalls& calls, const std::string& target, const SplitPath& parts,
                        const std::string& text) {
  std::string tempPath;
  Fd fd(calls, CreateTemporaryBeside(calls, parts, tempPath));
  if (!fd.ok()) return Replace::kNoTemporary;
  bool written = WriteAll(calls, fd.get(), text);
  // An existing playlist keeps its permissions.
  struct stat st {};
  if (written && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    written = ::fchmod(fd.get(), st.st_mode & 07777) == 0;
  // The text reaches the disk before the new file takes the list's name: a crash just after the
  // rename must not leave an empty list where the old one was.
  written = written && calls.Sync(fd.get()) == 0;
  written = fd.close() && written;
  Replace result = Replace::kNotWritten;
  if (written) {
    if (calls.Rename(tempPath.c_str(), target.c_str()) == 0) return Replace::kDone;
    result = Replace::kNotRenamed;
  }
  const int error = errno;
  ::unlink(tempPath.c_str());
  errno = error;
  return result;
}

// Appends PlaylistLine(entry) to text, so a save builds its whole text in one buffer.
void AppendPlaylistLine(std::string& text, std::string_view entry) {
  const bool padded = !entry.empty() && (entry.back() == ' ' || entry.back() == '\t');
  if (!padded || entry.front() != '/') {
    text += entry;
    return;
  }
  // What the reader would take for an escape, a query or a fragment, and every space, tab and
  // control byte. Other bytes stay as they are, so a name in another script does not triple.
  static constexpr char kHex[] = "0123456789ABCDEF";
  const size_t start = text.size();
  text += "file://";
  for (const char c : entry) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F || c == '%' || c == '?' || c == '#') {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    } else {
      text += c;
    }
  }
  if (text.size() - start <= kMaxPlaylistLineBytes) return;
  text.resize(start);
  text += entry;
}

}  // namespace

std::string DisplayName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadPlaylistEntries(const std::string& path, const EntryFn& add) {
  if (path.empty()) return false;
  std::string text;
  if (!ReadPlaylistText(*platform::fileCalls(), path, text)) return false;
  ParseList(text, ListFormatOf(path), ListFolderOf(path), add);
  return true;
}

bool ReadPlaylistEntries(const std::string& path, std::vector<ListEntry>& entries) {
  return ReadPlaylistEntries(path,
                             [&](ListEntry& entry) { entries.push_back(std::move(entry)); });
}

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string PlaylistLine(std::string_view entry) {
  std::string line;
  AppendPlaylistLine(line, entry);
  return line;
}

void ReadPlaylist(const std::string& path,
                  const std::function<void(std::string_view path, std::string_view name)>& add) {
  ReadPlaylistEntries(path, [&](ListEntry& entry) { add(entry.path, entry.name); });
}

void LoadPlaylist(const std::string& path, std::vector<std::string>& pathList,
                  std::vector<std::string>& nameList) {
  ReadPlaylist(path, [&](std::string_view entry, std::string_view name) {
    pathList.emplace_back(entry);
    nameList.emplace_back(name);
  });
}

bool SavePlaylist(const std::string& path, const std::vector<std::string>& list, int* error) {
  return SavePlaylist(
      path, list.size(), [&](size_t i) { return std::string_view(list[i]); }, error);
}

bool SavePlaylist(const std::string& path, size_t count,
                  const std::function<std::string_view(size_t index)>& entryAt, int* error) {
  auto fail = [&] {
    if (error != nullptr) *error = errno != 0 ? errno : EIO;
    return false;
  };
  errno = 0;
  size_t size = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::string_view entry = entryAt(i);
    size += entry.size() + 2;
    if (!HoldsLineBreak(entry)) continue;
    errno = EILSEQ;
    return fail();
  }
  std::string target;
  if (!SaveTarget(path, target)) return fail();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return fail();
  }
  std::string text;
  text.reserve(size);
  for (size_t i = 0; i < count; ++i) {
    AppendPlaylistLine(text, entryAt(i));
    text += "\r\n";
  }
  const SplitPath parts = Split(target);
  RemoveLeftTemporaries(parts);
  const std::shared_ptr<FileCalls> calls = platform::fileCalls();
  const Replace replaced = WriteAndReplace(*calls, target, parts, text);
  if (replaced == Replace::kDone) return true;
  // A folder that takes no temporary file (read-only while the list in it is writable, or a
  // name too long for the temporary's) or a file that cannot be replaced (one mounted over) is
  // written where it is. Never when the text could not be written in full (a full disk): the
  // list in place would be lost too. A missing folder is a failure of its own.
  const int why = errno;
  const bool inPlace = (replaced == Replace::kNoTemporary || replaced == Replace::kNotRenamed) &&
                       why != ENOENT && why != ENOTDIR && why != ENOSPC && why != EDQUOT;
  if (inPlace && WriteInPlace(*calls, target, text)) return true;
  if (!inPlace) errno = why;
  return fail();
}

}  // namespace melvora
