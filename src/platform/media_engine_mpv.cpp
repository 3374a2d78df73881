#include "platform/media_engine_mpv.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/media_local_file.h"
#include "platform/media_mpv_handle.h"

namespace melvora::platform {

namespace {

using Clock = std::chrono::steady_clock;

// A seek on a local file completes in a few milliseconds; this only bounds a stuck decoder.
constexpr int kSeekTimeoutMs = 1000;

bool displayAvailable() {
  if (QGuiApplication::instance()) {
    const QString p = QGuiApplication::platformName();
    if (p == QLatin1String("offscreen") || p == QLatin1String("minimal")) return false;
  } else if (const char* qpa = std::getenv("QT_QPA_PLATFORM")) {
    const std::string p = qpa;
    if (p.rfind("offscreen", 0) == 0 || p.rfind("minimal", 0) == 0) return false;
  }
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int64_t toMs(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return static_cast<int64_t>(std::nearbyint(seconds * 1000.0));
}

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

class MpvPlayback : public MediaPlayback {
 public:
  MpvPlayback(MpvHandle handle, int64_t lengthMs)
      : handle_(std::move(handle)), lengthMs_(lengthMs), untilMs_(lengthMs), heldAt_(0) {}

  int64_t lengthMs() override { return lengthMs_; }

  int64_t positionMs() override {
    update();
    if (heldAt_) return *heldAt_;
    return std::clamp<int64_t>(enginePositionMs(), 0, lengthMs_);
  }

  bool playing() override {
    update();
    return playing_;
  }

  bool ready() override {
    update();
    return ready_;
  }

  MCIERROR play(int64_t untilMs) override {
    update();
    if (!ready_) return MCIERR_DEVICE_NOT_READY;
    untilMs_ = std::clamp<int64_t>(untilMs, 0, lengthMs_);
    // The clock may have moved past the stop point since the caller looked: stop there.
    if (positionMs() >= untilMs_) return stopAt(untilMs_);
    if (!setFlag("pause", false)) return MCIERR_HARDWARE;
    heldAt_.reset();
    playing_ = true;
    return MCI_NO_ERROR;
  }

  MCIERROR halt() override {
    update();
    if (!ready_) return MCIERR_DEVICE_NOT_READY;
    if (!playing_) return MCI_NO_ERROR;
    const int64_t at = positionMs();
    if (!setFlag("pause", true)) return MCIERR_HARDWARE;
    playing_ = false;
    // While halted the position is where it stopped; reading it back from the engine would
    // only add the rounding of its audio frames.
    heldAt_ = at;
    return MCI_NO_ERROR;
  }

  MCIERROR seek(int64_t ms) override {
    update();
    if (!ready_) return MCIERR_DEVICE_NOT_READY;
    ms = std::clamp<int64_t>(ms, 0, lengthMs_);
    if (!setFlag("pause", true)) return MCIERR_HARDWARE;
    playing_ = false;
    char target[32];
    std::snprintf(target, sizeof target, "%.3f", static_cast<double>(ms) / 1000.0);
    std::array<const char*, 4> cmd{"seek", target, "absolute+exact", nullptr};
    if (mpv_command(handle_.get(), cmd.data()) < 0) return MCIERR_HARDWARE;
    waitForSeek();
    heldAt_ = ms;
    return MCI_NO_ERROR;
  }

 private:
  // Reads what happened since the last call: the player's events, the end of the file, the
  // stop point. Never blocks.
  void update() {
    for (;;) {
      const mpv_event* ev = mpv_wait_event(handle_.get(), 0);
      if (ev->event_id == MPV_EVENT_NONE) break;
      handleEvent(*ev);
    }
    if (!ready_ || !playing_) return;
    if (flag("eof-reached")) {
      // keep-open: the player has paused itself on the last frame of the file.
      playing_ = false;
      heldAt_ = untilMs_;
      return;
    }
    if (untilMs_ < lengthMs_ && enginePositionMs() >= untilMs_) stopAt(untilMs_);
  }

  void handleEvent(const mpv_event& ev) {
    // With keep-open the file stays loaded at its end; an end-file or shutdown means the
    // player has lost it (decoder failure, the engine's window closed).
    if (ev.event_id == MPV_EVENT_END_FILE || ev.event_id == MPV_EVENT_SHUTDOWN) {
      ready_ = false;
      playing_ = false;
    }
  }

  MCIERROR stopAt(int64_t ms) {
    setFlag("pause", true);
    playing_ = false;
    heldAt_ = ms;
    return MCI_NO_ERROR;
  }

  void waitForSeek() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSeekTimeoutMs);
    for (;;) {
      const int left = remainingMs(deadline);
      if (left == 0) return;
      const mpv_event* ev = mpv_wait_event(handle_.get(), left / 1000.0);
      if (ev->event_id == MPV_EVENT_NONE) continue;
      if (ev->event_id == MPV_EVENT_PLAYBACK_RESTART) return;
      handleEvent(*ev);
      if (!ready_) return;
    }
  }

  int64_t enginePositionMs() {
    double t = 0;
    if (mpv_get_property(handle_.get(), "time-pos", MPV_FORMAT_DOUBLE, &t) < 0) return lastPositionMs_;
    lastPositionMs_ = toMs(t);
    return lastPositionMs_;
  }

  bool flag(const char* name) {
    int v = 0;
    return mpv_get_property(handle_.get(), name, MPV_FORMAT_FLAG, &v) >= 0 && v != 0;
  }

  bool setFlag(const char* name, bool value) {
    int v = value ? 1 : 0;
    return mpv_set_property(handle_.get(), name, MPV_FORMAT_FLAG, &v) >= 0;
  }

  MpvHandle handle_;
  const int64_t lengthMs_;
  int64_t untilMs_;
  // Set while the device stands still at a known place (after open, halt, seek, the end or the
  // stop point); empty while it plays and the engine's clock is the truth.
  std::optional<int64_t> heldAt_;
  int64_t lastPositionMs_ = 0;
  bool playing_ = false;
  bool ready_ = true;
};

// Options set before the player starts. Each one keeps the player's behaviour ours: no files
// but the one given, no user configuration or scripts, no input of its own.
constexpr std::array<std::pair<const char*, const char*>, 22> kFixedOptions{{
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-terminal", "no"},
    {"terminal", "no"},
    {"load-unsafe-playlists", "no"},
    {"access-references", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"audio-display", "no"},
    {"resume-playback", "no"},
    {"save-position-on-quit", "no"},
    {"audio-fallback-to-null", "yes"},
    {"pause", "yes"},
    {"keep-open", "yes"},
}};

}  // namespace

MpvMediaEngine::MpvMediaEngine(MpvEngineOptions options) : options_(options) {}

std::unique_ptr<MediaPlayback> MpvMediaEngine::open(const std::string& path, MCIERROR& error) {
  std::string file;
  error = resolveLocalMediaFile(path, file);
  if (error != MCI_NO_ERROR) return nullptr;

  MpvHandle handle(mpv_create());
  if (!handle) {
    error = MCIERR_CANNOT_LOAD_DRIVER;
    return nullptr;
  }
  bool ok = true;
  for (const auto& [name, value] : kFixedOptions)
    ok = ok && mpv_set_option_string(handle.get(), name, value) >= 0;
  ok = ok && mpv_set_option_string(handle.get(), "idle", "yes") >= 0;
  ok = ok && mpv_set_option_string(handle.get(), "audio-client-name", "Melvora") >= 0;
  ok = ok && mpv_set_option_string(handle.get(), "title", "Melvora") >= 0;
  if (!options_.audioOutput) ok = ok && mpv_set_option_string(handle.get(), "ao", "null") >= 0;
  if (!displayAvailable()) ok = ok && mpv_set_option_string(handle.get(), "vo", "null") >= 0;
  if (!ok || mpv_initialize(handle.get()) < 0) {
    error = MCIERR_CANNOT_LOAD_DRIVER;
    return nullptr;
  }

  std::array<const char*, 4> load{"loadfile", file.c_str(), "replace", nullptr};
  if (mpv_command(handle.get(), load.data()) < 0) {
    error = MCIERR_INVALID_FILE;
    return nullptr;
  }

  // Waits on this thread for the file to load or fail; no callback ever runs on mpv's threads.
  const auto deadline = Clock::now() + std::chrono::milliseconds(options_.openTimeoutMs);
  for (;;) {
    const int left = remainingMs(deadline);
    if (left == 0) {
      error = MCIERR_INVALID_FILE;
      return nullptr;
    }
    const mpv_event* ev = mpv_wait_event(handle.get(), left / 1000.0);
    if (ev->event_id == MPV_EVENT_FILE_LOADED) break;
    if (ev->event_id == MPV_EVENT_END_FILE || ev->event_id == MPV_EVENT_SHUTDOWN) {
      // Includes a file that named other files (a playlist): that is not a media file here.
      error = MCIERR_INVALID_FILE;
      return nullptr;
    }
  }

  double duration = 0;
  if (mpv_get_property(handle.get(), "duration", MPV_FORMAT_DOUBLE, &duration) < 0) duration = 0;
  error = MCI_NO_ERROR;
  return std::make_unique<MpvPlayback>(std::move(handle), toMs(duration));
}

}  // namespace melvora::platform
