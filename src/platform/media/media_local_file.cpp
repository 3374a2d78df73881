#include "platform/media/media_local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace melvora::platform {

namespace {

// "scheme://..." as URLs write it: a letter, then letters, digits, '+', '-' or '.', then "://".
bool looksLikeUrl(const std::string& s) {
  const std::size_t colon = s.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!isAlpha(s[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = s[i];
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Closes the descriptor on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

MCIERROR resolveLocalMediaFile(const std::string& element, std::string& absolutePath) {
  if (element.empty() || looksLikeUrl(element)) return MCIERR_FILE_NOT_FOUND;
  if (element.find('\0') != std::string::npos) return MCIERR_FILE_NOT_FOUND;

  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(element, ec);
  if (ec) return MCIERR_FILE_NOT_FOUND;
  std::string text = abs.string();
  if (text.empty() || text[0] != '/') return MCIERR_FILE_NOT_FOUND;

  // Look before opening: opening a pipe would block, and a directory is never a media file.
  struct stat st {};
  if (::stat(text.c_str(), &st) != 0)
    return (errno == EACCES) ? MCIERR_FILE_READ : MCIERR_FILE_NOT_FOUND;
  if (!S_ISREG(st.st_mode)) return MCIERR_INVALID_FILE;

  // Then prove it can be read, on the very file that was looked at.
  Fd f;
  f.fd = ::open(text.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (f.fd < 0) return (errno == ENOENT) ? MCIERR_FILE_NOT_FOUND : MCIERR_FILE_READ;
  struct stat opened {};
  if (::fstat(f.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return MCIERR_INVALID_FILE;

  absolutePath = std::move(text);
  return MCI_NO_ERROR;
}

}  // namespace melvora::platform
