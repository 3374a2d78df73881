// Reading and writing playlist files (the format is described in Playlist.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/Playlist.h"

namespace melvora {
namespace {

// Owns one POSIX file descriptor.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now and says whether the close succeeded (a late write error shows here).
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads the whole of a regular file of at most kMaxPlaylistFileBytes into text, straight into
// the one buffer the entries are then taken from. False (and text untouched) when it cannot be
// opened or read, or is larger than the limit (also when it grows past it while being read).
// Opening without blocking and refusing anything but a regular file keeps a FIFO or a device
// named like a playlist from hanging the window.
bool ReadPlaylistText(const std::string& path, std::string& text) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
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

// Calls line for every line of text, ended by CR LF, LF or CR; a last line without an end
// counts too.
template <typename LineFn>
void ForEachLine(std::string_view text, LineFn line) {
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      line(text.substr(start, i - start));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) line(text.substr(start));
}

std::string_view WithoutTrailingSpaces(std::string_view line) {
  size_t end = line.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

std::string_view NameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates a new, unique file beside target for writing. Created with mode 0666 so the user's
// umask applies as it would to the file itself.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter.fetch_add(1));
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The file a save replaces: a playlist reached through a symbolic link is written where the
// link points, as writing the file in place would, and the link stays. A path that does not
// resolve (the file is new) is the target itself.
std::string SaveTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

std::string DisplayName(const std::string& path) { return std::string(NameOf(path)); }

void ReadPlaylist(const std::string& path,
                  const std::function<void(std::string_view path, std::string_view name)>& add) {
  if (path.empty()) return;
  std::string text;
  if (!ReadPlaylistText(path, text)) return;
  ForEachLine(text, [&](std::string_view line) {
    if (line.size() > kMaxPlaylistLineBytes) return;
    add(WithoutTrailingSpaces(line), NameOf(line));
  });
}

void LoadPlaylist(const std::string& path, std::vector<std::string>& pathList,
                  std::vector<std::string>& nameList) {
  ReadPlaylist(path, [&](std::string_view entry, std::string_view name) {
    pathList.emplace_back(entry);
    nameList.emplace_back(name);
  });
}

void SavePlaylist(const std::string& path, const std::vector<std::string>& list) {
  const std::string target = SaveTarget(path);
  std::string text;
  for (const std::string& entry : list) {
    text += entry;
    text += "\r\n";
  }
  std::string tempPath;
  Fd fd(CreateTemporaryBeside(target, tempPath));
  if (!fd.ok()) return;
  bool written = WriteAll(fd.get(), text);
  // An existing playlist keeps its permissions.
  struct stat st {};
  if (written && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    written = ::fchmod(fd.get(), st.st_mode & 07777) == 0;
  written = written && ::fsync(fd.get()) == 0;
  written = fd.close() && written;
  if (!written || ::rename(tempPath.c_str(), target.c_str()) != 0) ::unlink(tempPath.c_str());
}

}  // namespace melvora
