#include "platform/media/media_mpv_outputs.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace melvora::platform {

namespace {

std::string envText(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool envSet(const char* name) { return !envText(name).empty(); }

bool isSocket(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// True when a server accepts a connection on the local socket at path. A stale socket left by a
// server that has gone refuses at once, so this costs a fraction of a millisecond.
bool socketAnswers(const std::string& path) {
  sockaddr_un a{};
  if (path.empty() || path.size() >= sizeof a.sun_path) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.c_str(), path.size());
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// The PulseAudio client library's own search: PULSE_SERVER when set (a list of addresses; a
// local socket among them is checked, any other address is left to the output to try), else the
// socket in the runtime folder.
bool pulseServerReachable() {
  const std::string servers = envText("PULSE_SERVER");
  if (!servers.empty()) {
    std::string_view rest(servers);
    while (!rest.empty()) {
      const size_t end = rest.find_first_of(" \t");
      std::string_view server = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (server.empty()) continue;
      if (server.rfind("{", 0) == 0) {  // "{machine-id}address": meant for one machine only
        const size_t close = server.find('}');
        if (close == std::string_view::npos) continue;
        server.remove_prefix(close + 1);
      }
      if (server.rfind("unix:", 0) == 0) server.remove_prefix(5);
      if (server.rfind("/", 0) == 0) {
        if (socketAnswers(std::string(server))) return true;
        continue;
      }
      return true;  // a network address: only the output itself can tell
    }
    return false;
  }
  std::string folder = envText("PULSE_RUNTIME_PATH");
  if (folder.empty()) {
    const std::string runtime = envText("XDG_RUNTIME_DIR");
    if (!runtime.empty()) folder = runtime + "/pulse";
  }
  return !folder.empty() && socketAnswers(folder + "/native");
}

// PipeWire's client library looks for its socket in PIPEWIRE_RUNTIME_DIR, else the runtime
// folder; without either it cannot connect at all.
bool pipewireSocketPresent() {
  std::string remote = envText("PIPEWIRE_REMOTE");
  if (remote.empty()) remote = "pipewire-0";
  if (remote.rfind("/", 0) == 0) return isSocket(remote);
  std::string folder = envText("PIPEWIRE_RUNTIME_DIR");
  if (folder.empty()) folder = envText("XDG_RUNTIME_DIR");
  return !folder.empty() && isSocket(folder + "/" + remote);
}

// A playback device node (/dev/snd/pcmC<card>D<device>p).
bool alsaPlaybackPresent() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

enum class Display { None, X11, Wayland };

// Where a video picture can go: nowhere when the program itself has no screen (Qt's offscreen
// or minimal platform, or no display at all).
Display currentDisplay() {
  std::string platform;
  if (QGuiApplication::instance())
    platform = QGuiApplication::platformName().toStdString();
  else if (const char* qpa = std::getenv("QT_QPA_PLATFORM"))
    platform = qpa;
  if (platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0)
    return Display::None;
  if (platform == "xcb") return envSet("DISPLAY") ? Display::X11 : Display::None;
  if (platform.rfind("wayland", 0) == 0)
    return envSet("WAYLAND_DISPLAY") ? Display::Wayland : Display::None;
  if (envSet("WAYLAND_DISPLAY")) return Display::Wayland;
  if (envSet("DISPLAY")) return Display::X11;
  return Display::None;
}

}  // namespace

std::string chooseAudioOutputs() {
  std::string list;
  if (pulseServerReachable()) list += "pulse,";
  if (pipewireSocketPresent()) list += "pipewire,";
  if (alsaPlaybackPresent()) list += "alsa,";
  return list + "null";
}

// Beside an X11 program the engine's window goes to X11 too: its own probing would try Wayland
// first, and that failed attempt (seen where the session has no runtime folder) broke the
// program's own X connection when the device closed, which ends the process. The simpler
// outputs follow in case the GPU one cannot start.
bool chooseVideoOutput(mpv_handle* h, const std::optional<MediaVideoPlace>& place) {
  bool ok = true;
  switch (currentDisplay()) {
    case Display::None:
      return mpv_set_option_string(h, "vo", "null") >= 0;
    case Display::X11:
      ok = ok && mpv_set_option_string(h, "vo", "gpu,xv,x11") >= 0;
      ok = ok && mpv_set_option_string(h, "gpu-context", "x11egl") >= 0;
      break;
    case Display::Wayland:
      return ok;  // the engine's own choice; the compositor places windows there
  }
  if (place && place->width > 0 && place->height > 0) {
    // "+x+y" from the screen's top-left corner (a negative number would count from the other
    // edge, so the corner is kept on the screen's side of 0); a larger video is scaled down,
    // its shape kept, to the area.
    const std::string geometry =
        "+" + std::to_string(std::max(place->x, 0)) + "+" + std::to_string(std::max(place->y, 0));
    const std::string fit = std::to_string(place->width) + "x" + std::to_string(place->height);
    ok = ok && mpv_set_option_string(h, "geometry", geometry.c_str()) >= 0;
    ok = ok && mpv_set_option_string(h, "autofit-larger", fit.c_str()) >= 0;
  }
  return ok;
}

}  // namespace melvora::platform
