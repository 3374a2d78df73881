// The media control service: command texts in, one device per open file, replies out.
//
// Every call comes from the user-interface thread (the only thread that plays anything), so
// the device table below has no lock. The table owns each device's playback; closing a device
// destroys it, which releases the engine's player for that file.
#include "platform/media/media_control.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "platform/core/backend_slot.h"
#include "platform/core/text.h"
#include "platform/media/media_command.h"
#include "platform/media/media_engine.h"
#include "platform/media/media_engine_default.h"

namespace melvora::platform {

namespace {

struct MediaDevice {
  uint32_t id = 0;
  // The name later commands use: the alias when one was given, otherwise the element name
  // exactly as written. Paths are case-sensitive here, so only aliases match regardless of case.
  std::string name;
  bool nameIsAlias = false;
  MediaTimeFormat timeFormat = MediaTimeFormat::Milliseconds;
  // A paused device and a stopped one both stand still; only pause/resume tell them apart.
  bool paused = false;
  // Where the last play was told to stop, so that resume goes on to the same point.
  int64_t untilMs = 0;
  std::unique_ptr<MediaPlayback> playback;

  bool answersTo(std::string_view n) const {
    return nameIsAlias ? equalsIgnoringCase(name, n) : name == n;
  }
};

// Frames are counted in milliseconds for every file (audio has no frames; a video's frame rate
// is no clock to rely on), so a caller that switches formats around its queries, as the player
// does, sees the same numbers in both.
int64_t toMs(uint32_t units, MediaTimeFormat) { return static_cast<int64_t>(units); }
int64_t fromMs(int64_t ms, MediaTimeFormat) { return ms; }

class MediaService {
 public:
  ~MediaService() { closeAll(); }

  std::shared_ptr<MediaEngine> engine() { return engine_.get(); }

  void setEngine(std::shared_ptr<MediaEngine> e) { engine_.install(std::move(e)); }

  void closeAll() {
    // Destroyed one at a time, newest first, so a device never outlives the table entry that
    // names it.
    while (!devices_.empty()) devices_.pop_back();
  }

  bool lastOpenedSoundless() {
    if (devices_.empty() || devices_.back().id != nextId_ - 1) return false;
    return devices_.back().playback->soundless();
  }

  MCIERROR run(const MediaCommand& c, std::string& reply) {
    if (c.verb == MediaVerb::Open) return open(c, reply);
    if (c.verb == MediaVerb::Close && c.all) {
      closeAll();
      return MCI_NO_ERROR;
    }
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [&](const MediaDevice& d) { return d.answersTo(c.device); });
    if (it == devices_.end()) return MCIERR_INVALID_DEVICE_NAME;
    if (c.verb == MediaVerb::Close) {
      devices_.erase(it);
      return MCI_NO_ERROR;
    }
    // What the engine reported is taken in once per command that reads or moves the device; a
    // time format or the length (fixed at open) needs none of it.
    const bool reads = c.verb != MediaVerb::Set &&
                       !(c.verb == MediaVerb::Status && (*c.statusItem == MediaStatusItem::Length ||
                                                         *c.statusItem == MediaStatusItem::TimeFormat));
    if (reads) {
      it->playback->refresh();
      if (it->playback->closedByUser()) {
        devices_.erase(it);
        return MCIERR_INVALID_DEVICE_NAME;  // as after a close command
      }
    }
    MediaDevice& d = *it;
    switch (c.verb) {
      case MediaVerb::Status:
        return status(d, *c.statusItem, reply);
      case MediaVerb::Set:
        d.timeFormat = *c.timeFormat;
        return MCI_NO_ERROR;
      default:
        break;
    }
    if (!d.playback->ready()) return MCIERR_DEVICE_NOT_READY;
    switch (c.verb) {
      case MediaVerb::Play:
        return play(d, c);
      case MediaVerb::Stop: {
        const MCIERROR e = d.playback->halt();
        if (e == MCI_NO_ERROR) d.paused = false;
        return e;
      }
      case MediaVerb::Pause: {
        const MCIERROR e = d.playback->halt();
        if (e == MCI_NO_ERROR) d.paused = true;
        return e;
      }
      case MediaVerb::Resume:
        return resume(d);
      case MediaVerb::Seek:
        return seek(d, c);
      default:
        return MCIERR_INTERNAL;
    }
  }

 private:
  void closeDevicesClosedByUser() {
    devices_.erase(std::remove_if(devices_.begin(), devices_.end(),
                                  [](const MediaDevice& d) {
                                    d.playback->refresh();
                                    return d.playback->closedByUser();
                                  }),
                   devices_.end());
  }

  MCIERROR open(const MediaCommand& c, std::string& reply) {
    closeDevicesClosedByUser();
    const bool byAlias = c.alias.has_value();
    const std::string& name = byAlias ? *c.alias : c.device;
    if (byAlias && equalsIgnoringCase(name, "all")) return MCIERR_CANNOT_USE_ALL;
    for (const MediaDevice& d : devices_)
      if (d.answersTo(name) || (byAlias && equalsIgnoringCase(d.name, name)))
        return byAlias ? MCIERR_DUPLICATE_ALIAS : MCIERR_DEVICE_OPEN;

    MCIERROR error = MCI_NO_ERROR;
    std::unique_ptr<MediaPlayback> playback = engine()->open(c.device, error);
    if (!playback) return error != MCI_NO_ERROR ? error : MCIERR_CANNOT_LOAD_DRIVER;

    MediaDevice d;
    d.id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 is never a device
    d.name = name;
    d.nameIsAlias = byAlias;
    d.playback = std::move(playback);
    d.untilMs = d.playback->lengthMs();
    reply = std::to_string(d.id);
    devices_.push_back(std::move(d));
    return MCI_NO_ERROR;
  }

  MCIERROR play(MediaDevice& d, const MediaCommand& c) {
    MediaPlayback& p = *d.playback;
    const int64_t length = p.lengthMs();
    const int64_t from = c.from ? toMs(*c.from, d.timeFormat) : p.positionMs();
    const int64_t until = c.to ? toMs(*c.to, d.timeFormat) : length;
    // Every check comes before the first change, so a refused play leaves the device as it was.
    if (from > length || until > length || until < from) return MCIERR_OUTOFRANGE;
    if (c.from) {
      const MCIERROR e = p.seek(from);
      if (e != MCI_NO_ERROR) return e;
    }
    d.paused = false;
    d.untilMs = until;
    // A device standing at its end (or at the stop point asked for) plays nothing further and
    // stays there, stopped.
    if (from == until) return c.from ? MCI_NO_ERROR : p.halt();
    return p.play(until);
  }

  MCIERROR resume(MediaDevice& d) {
    if (!d.paused) return MCI_NO_ERROR;
    MediaPlayback& p = *d.playback;
    const int64_t until = std::min(d.untilMs, p.lengthMs());
    d.paused = false;
    if (p.positionMs() >= until) return MCI_NO_ERROR;
    return p.play(until);
  }

  MCIERROR seek(MediaDevice& d, const MediaCommand& c) {
    MediaPlayback& p = *d.playback;
    const int64_t length = p.lengthMs();
    int64_t target = 0;
    switch (c.seekTarget) {
      case MediaSeekTarget::Start:
        target = 0;
        break;
      case MediaSeekTarget::End:
        target = length;
        break;
      default:
        target = toMs(c.seekPosition, d.timeFormat);
        break;
    }
    if (target > length) return MCIERR_OUTOFRANGE;
    const MCIERROR e = p.seek(target);
    if (e == MCI_NO_ERROR) d.paused = false;
    return e;
  }

  MCIERROR status(MediaDevice& d, MediaStatusItem item, std::string& reply) {
    MediaPlayback& p = *d.playback;
    switch (item) {
      case MediaStatusItem::Position:
        reply = std::to_string(fromMs(p.positionMs(), d.timeFormat));
        return MCI_NO_ERROR;
      case MediaStatusItem::Length:
        reply = std::to_string(fromMs(p.lengthMs(), d.timeFormat));
        return MCI_NO_ERROR;
      case MediaStatusItem::Mode:
        if (!p.ready())
          reply = "not ready";
        else if (p.playing())
          reply = "playing";
        else
          reply = d.paused ? "paused" : "stopped";
        return MCI_NO_ERROR;
      case MediaStatusItem::Ready:
        reply = p.ready() ? "true" : "false";
        return MCI_NO_ERROR;
      case MediaStatusItem::TimeFormat:
        reply = d.timeFormat == MediaTimeFormat::Frames ? "frames" : "milliseconds";
        return MCI_NO_ERROR;
    }
    return MCIERR_INTERNAL;
  }

  BackendSlot<MediaEngine> engine_{makeDefaultMediaEngine, [this] { closeAll(); }};
  std::vector<MediaDevice> devices_;
  uint32_t nextId_ = 1;
};

MediaService& service() {
  static MediaService s;
  return s;
}

std::optional<MediaVideoPlace>& videoPlace() {
  static std::optional<MediaVideoPlace> place;
  return place;
}

void writeReply(char* buffer, uint32_t length, std::string_view text) {
  if (!buffer || length == 0) return;
  const std::size_t n = std::min<std::size_t>(text.size(), length - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

MCIERROR mciSendStringA(const char* command, char* returnString, uint32_t returnLength,
                        void* callback) {
  if (!command) return MCIERR_MISSING_COMMAND_STRING;
  return mciSendStringA(std::string_view(command), returnString, returnLength, callback);
}

MCIERROR mciSendStringA(std::string_view command, char* returnString, uint32_t returnLength,
                        void* /*callback*/) {
  try {
    MediaCommand c;
    MCIERROR e = parseMediaCommand(command, c);
    if (e != MCI_NO_ERROR) return e;
    std::string reply;
    e = service().run(c, reply);
    if (e != MCI_NO_ERROR) return e;
    // A command that answers nothing still leaves an empty text, so a caller never reads the
    // previous command's answer as this one's.
    writeReply(returnString, returnLength, reply);
    return MCI_NO_ERROR;
  } catch (const std::bad_alloc&) {
    return MCIERR_OUT_OF_MEMORY;
  } catch (const std::exception&) {
    return MCIERR_INTERNAL;
  }
}

void setMediaEngine(std::shared_ptr<MediaEngine> engine) { service().setEngine(std::move(engine)); }

std::shared_ptr<MediaEngine> mediaEngine() { return service().engine(); }

void closeAllMediaDevices() { service().closeAll(); }

bool mediaLastOpenedSoundless() { return service().lastOpenedSoundless(); }

void setMediaVideoPlace(std::optional<MediaVideoPlace> place) { videoPlace() = place; }

std::optional<MediaVideoPlace> mediaVideoPlace() { return videoPlace(); }

}  // namespace melvora::platform
