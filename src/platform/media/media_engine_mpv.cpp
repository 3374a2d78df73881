#include "platform/media/media_engine_mpv.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/media/media_local_file.h"
#include "platform/media/media_mpv_handle.h"
#include "platform/media/media_mpv_outputs.h"
#include "platform/media/media_mpv_replies.h"

namespace melvora::platform {

namespace {

// A seek on a local file completes in a few milliseconds; this only bounds a stuck decoder.
constexpr int kSeekTimeoutMs = 1000;

// Every request to a player is sent without waiting on its thread, and its answer is awaited
// for this long at most. The player's thread answers between two steps of its own work, within
// milliseconds, unless a step hangs: its audio output waits on a sound server that stopped
// answering for the server's own timeout (30 s per output tried). A player that does not answer
// in time is taken as stuck.
constexpr int kReplyTimeoutMs = 1000;

// At open, a player that has loaded its file but not yet started by this long before the open
// deadline is asked for its duration, to learn in time whether it still answers.
constexpr int kOpenProbeMs = 500;

// Reply numbers of the requests made at open; a player's own requests count on from
// kFirstPlaybackReply.
constexpr uint64_t kOpenLoadReply = 1;
constexpr uint64_t kOpenDurationReply = 2;
constexpr uint64_t kOpenOutputReply = 3;
constexpr uint64_t kFirstPlaybackReply = 16;

// The highest value mpv_event_id can hold (its enumerators run below 32); libmpv refuses ids it
// does not know, which is harmless here.
constexpr int kLastEventId = 31;

// Durations and positions come from the file's own numbers, so any double may arrive here.
// They saturate at the largest time a command can name (2^32 - 1 ms); a cast of a larger value
// would be undefined.
int64_t toMs(double seconds) {
  constexpr double kMaxMs = 4294967295.0;
  if (!(seconds > 0)) return 0;  // also NaN
  const double ms = std::nearbyint(seconds * 1000.0);
  return ms >= kMaxMs ? static_cast<int64_t>(kMaxMs) : static_cast<int64_t>(ms);
}


// The properties a player reports by itself. Each observation carries a generation in its
// reply number (generation * kObservedKinds + kind), so that after a seek no report made before
// it can be taken for a new one.
enum ObservedKind : uint64_t { kTimePos = 0, kEofReached = 1, kSoundOutput = 2, kObservedKinds = 3 };

// A sound output that went away (its server ended) while the player still had sound to play
// out: the player waits for it for ever, its clock standing. Once the output has been gone
// this long without the end of the file being reported, the player is moved to where it
// stands, which makes it take a new output (the silent one when no server is left) and play
// on to the end.
constexpr int kLostOutputMs = 500;

// A player that stopped answering (stuck) stays not ready: nothing more is asked of it, so every
// later command fails at once, and closing the device leaves its finish to a thread of its own
// (media_mpv_handle.h).
class MpvPlayback : public MediaPlayback {
 public:
  // answering false: the player already missed a deadline at open. soundless: its sound
  // goes to the silent output, none other being reachable.
  MpvPlayback(MpvHandle handle, int64_t lengthMs, bool answering, bool soundless)
      : handle_(std::move(handle)), lengthMs_(lengthMs), untilMs_(lengthMs), heldAt_(0),
        soundless_(soundless) {
    // The player says when it has something new (an event, a changed property), from its own
    // threads, so a query that finds nothing new makes no call into it.
    mpv_set_wakeup_callback(handle_.get(), &News::Raise, &news_);
    // Asked for only from here: the reconfigurations of the open itself are over.
    mpv_request_event(handle_.get(), MPV_EVENT_AUDIO_RECONFIG, 1);
    if (!answering) markStuck();
    observe(0);
  }

  ~MpvPlayback() override {
    // The player calls the callback under the lock this takes: none runs after it returns.
    mpv_set_wakeup_callback(handle_.get(), nullptr, nullptr);
  }

  void refresh() override { update(); }

  int64_t lengthMs() override { return lengthMs_; }

  int64_t positionMs() override {
    if (heldAt_) return *heldAt_;
    // While it runs, the clock stands between where play started (as its sound output starts,
    // the player's first reports may count back by what the output holds) and the point where
    // it stops, which only the engine's report of that end (update) reaches.
    const int64_t last = std::max<int64_t>(untilMs_ - 1, startedAt_);
    return std::clamp<int64_t>(enginePositionMs_, startedAt_, last);
  }

  bool playing() override {
    return playing_;
  }

  bool ready() override {
    return ready_;
  }

  bool closedByUser() override {
    return closedByUser_;
  }

  bool soundless() override { return soundless_; }

  MCIERROR play(int64_t untilMs) override {
    update();
    if (!ready_) return MCIERR_DEVICE_NOT_READY;
    // An output lost while halted: the player has moved on by itself. Put back before the pause
    // is lifted, so that none of the later sound is heard first.
    if (heldAt_ && resumeAt_ && !seekEngine(*heldAt_)) return failure();
    untilMs_ = std::clamp<int64_t>(untilMs, 0, lengthMs_);
    // The clock may have moved past the stop point since the caller looked: stop there.
    if (positionMs() >= untilMs_) return stopAt(untilMs_);
    // The engine itself ends playback at the stop point, so no sound goes past it while no
    // command comes; update() still looks, for an engine that did not take the point.
    setStopPoint(untilMs_ < lengthMs_ ? secondsText(untilMs_) : "none");
    if (!setFlag("pause", false)) return failure();
    startedAt_ = heldAt_.value_or(enginePositionMs_);
    heldAt_.reset();
    playing_ = true;
    return MCI_NO_ERROR;
  }

  MCIERROR halt() override {
    update();
    if (!ready_) return MCIERR_DEVICE_NOT_READY;
    if (!playing_) return MCI_NO_ERROR;
    const int64_t at = positionMs();
    if (!setFlag("pause", true)) return failure();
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
    if (!setFlag("pause", true)) return failure();
    playing_ = false;
    setStopPoint("none");  // a target beyond an old stop point would read as the end
    if (!seekEngine(ms)) return failure();
    heldAt_ = ms;
    return MCI_NO_ERROR;
  }

 private:
  // Takes what the player reported since the last call (its observed properties, the loss of
  // the file) and acts on the end of the file and on the stop point. Reads no property: every
  // value comes from the player's own reports, so a query costs no round trip to its thread.
  // Waits only when it puts the engine back at a stop point (one bounded seek).
  void update() {
    // The position tick queries every 10 ms, the player reports a few dozen times a second.
    // The flag is lowered before the reports are taken, so one that comes during the taking
    // is taken now or raises it again for the next query.
    if (news_.pending.exchange(false, std::memory_order_acq_rel)) {
      for (;;) {
        // The wakeup queued first makes the call return at once when nothing is pending. With
        // a timeout of 0 alone it still sleeps on a timed wait that has just expired, for as
        // long as the kernel's timer slack: a second wake-up of this thread at every query.
        // That wakeup is no news: the wait right after it takes whatever came meanwhile.
        news_.own.store(true, std::memory_order_release);
        mpv_wakeup(handle_.get());
        news_.own.store(false, std::memory_order_release);
        const mpv_event* ev = mpv_wait_event(handle_.get(), 0);
        if (ev->event_id == MPV_EVENT_NONE) break;
        handleEvent(*ev);
      }
    }
    if (!ready_ || !playing_) return;
    if (resumeAt_) {
      // Before the end is looked at: a player that took up at its end has reported that end.
      // Tried once: a player that refuses the seek plays on from where it is.
      const int64_t at = *resumeAt_;
      resumeAt_.reset();
      if (at < untilMs_) {
        // One that took up at its end has also paused itself there (keep-open).
        if (!seekEngine(at) || !setFlag("pause", false)) return;
        startedAt_ = at;
        return;
      }
    }
    if (eofReached_) {
      // keep-open: at the end of the file the player has paused itself on its last frame, once
      // its sound output has played out what it held; at the stop point it stands silent as at
      // an end, which only a seek leaves.
      if (untilMs_ < lengthMs_) {
        stopAt(untilMs_);
      } else {
        playing_ = false;
        heldAt_ = untilMs_;
      }
      return;
    }
    if (untilMs_ < lengthMs_ && enginePositionMs_ >= untilMs_) {
      stopAt(untilMs_);
      return;
    }
    if (outputLostAt_ && Clock::now() - *outputLostAt_ >= std::chrono::milliseconds(kLostOutputMs)) {
      // Moved to where it stands, it plays on (pause stays off) through a new output.
      const int64_t at = positionMs();
      if (!seekEngine(at)) return;
      startedAt_ = at;
    }
  }

  void handleEvent(const mpv_event& ev) {
    switch (ev.event_id) {
      case MPV_EVENT_PROPERTY_CHANGE: {
        if (ev.reply_userdata / kObservedKinds != generation_) return;  // from before a seek
        const auto* p = static_cast<const mpv_event_property*>(ev.data);
        const uint64_t kind = ev.reply_userdata % kObservedKinds;
        if (kind == kTimePos && p->format == MPV_FORMAT_DOUBLE) {
          enginePositionMs_ = toMs(*static_cast<const double*>(p->data));
          positionReportedAt_ = Clock::now();
        } else if (kind == kEofReached && p->format == MPV_FORMAT_FLAG) {
          eofReached_ = *static_cast<const int*>(p->data) != 0;
        } else if (kind == kSoundOutput) {
          // Gone since its first report of none; any output ends the spell.
          if (p->format != MPV_FORMAT_NONE) outputLostAt_.reset();
          else if (!outputLostAt_) outputLostAt_ = Clock::now();
        }
        return;
      }
      case MPV_EVENT_PLAYBACK_RESTART:
        restarted_ = true;
        return;
      // The sound output changed: after the open, only because it failed and the player opened
      // another (or the silent one). One during a seek of this side's is that seek's new output.
      case MPV_EVENT_AUDIO_RECONFIG:
        if (!seeking_ && !resumeAt_) resumeAt_ = heardMs();
        return;
      // With keep-open the file stays loaded at its end; an end-file means the player has lost
      // it (decoder failure). The player shuts down only when the user closed its window: its
      // close box is bound to quit, and nothing else here asks it to.
      case MPV_EVENT_SHUTDOWN:
        closedByUser_ = true;
        [[fallthrough]];
      case MPV_EVENT_END_FILE:
        ready_ = false;
        playing_ = false;
        return;
      default:
        return;
    }
  }

  // Starts a new generation of reports, the player standing at ms: its first report of each
  // property comes from after this call.
  void observe(int64_t ms) {
    if (generation_ > 0) {
      mpv_unobserve_property(handle_.get(), generation_ * kObservedKinds + kTimePos);
      mpv_unobserve_property(handle_.get(), generation_ * kObservedKinds + kEofReached);
      mpv_unobserve_property(handle_.get(), generation_ * kObservedKinds + kSoundOutput);
    }
    ++generation_;
    mpv_observe_property(handle_.get(), generation_ * kObservedKinds + kTimePos, "time-pos",
                         MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle_.get(), generation_ * kObservedKinds + kEofReached, "eof-reached",
                         MPV_FORMAT_FLAG);
    mpv_observe_property(handle_.get(), generation_ * kObservedKinds + kSoundOutput, "current-ao",
                         MPV_FORMAT_STRING);
    outputLostAt_.reset();
    enginePositionMs_ = ms;
    positionReportedAt_ = Clock::now();
    eofReached_ = false;
  }

  // Where the sound stands now: where it was held, or, while it plays, the last report moved on
  // by the time since (kept within the play: never before its start nor past the file). Taken
  // when the sound output fails (its server ended): the player opens another one at once, but
  // takes up on it where its decoding had got to, up to a second past the sound last heard,
  // which for a short entry is its end. A report is taken in at the next query (every 10 ms
  // while the player's window plays) and moved on from there, so however seldom the output
  // reports, the estimate is off by little more than that.
  int64_t heardMs() const {
    if (heldAt_ || !playing_) return heldAt_.value_or(enginePositionMs_);
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::now() - positionReportedAt_);
    return std::clamp<int64_t>(enginePositionMs_ + since.count(), startedAt_, lengthMs_);
  }

  // Stands the device at its stop point: the engine is put back there (it may have run a little
  // past, or be standing at the point as at an end), and the next play goes on from it.
  MCIERROR stopAt(int64_t ms) {
    setFlag("pause", true);
    playing_ = false;
    heldAt_ = ms;
    setStopPoint("none");
    if (ms < lengthMs_ && !seekEngine(ms)) return failure();
    return MCI_NO_ERROR;
  }

  // Seconds as the engine reads them, written by hand: the C library's number formatting
  // follows the locale.
  static std::string secondsText(int64_t ms) {
    std::string frac = std::to_string(ms % 1000);
    frac.insert(0, 3 - frac.size(), '0');
    return std::to_string(ms / 1000) + "." + frac;
  }

  // Where the engine ends playback by itself: seconds, or "none" for the end of the file.
  void setStopPoint(const std::string& seconds) {
    const char* text = seconds.c_str();
    request([&](uint64_t reply) {
      return mpv_set_property_async(handle_.get(), reply, "end", MPV_FORMAT_STRING, &text);
    });
  }

  bool seekEngine(int64_t ms) {
    const std::string target = secondsText(ms);
    std::array<const char*, 4> cmd{"seek", target.c_str(), "absolute+exact", nullptr};
    restarted_ = false;
    seeking_ = true;
    const bool sent = request(
        [&](uint64_t reply) { return mpv_command_async(handle_.get(), reply, cmd.data()); });
    if (sent) waitForSeek();
    seeking_ = false;
    if (!sent) return false;
    // Wherever the player had moved to by itself, it is now at ms.
    resumeAt_.reset();
    observe(ms);
    return true;
  }

  // The seek has taken effect once the player restarts playback from its target. A decoder that
  // takes longer only leaves the position to its next report.
  void waitForSeek() {
    // A wait of its own may take the player's news of other things without handing them on:
    // the next query looks again.
    news_.pending.store(true, std::memory_order_release);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSeekTimeoutMs);
    while (!restarted_ && ready_) {
      const int left = remainingMs(deadline);
      if (left == 0) return;
      const mpv_event* ev = mpv_wait_event(handle_.get(), left / 1000.0);
      if (ev->event_id != MPV_EVENT_NONE) handleEvent(*ev);
    }
  }

  bool setFlag(const char* name, bool value) {
    int v = value ? 1 : 0;
    return request([&](uint64_t reply) {
      return mpv_set_property_async(handle_.get(), reply, name, MPV_FORMAT_FLAG, &v);
    });
  }

  // Sends one request through send (an asynchronous libmpv call given its reply number) and
  // awaits its answer. Nothing is sent to a player that is stuck. True when it was carried out.
  template <class Send>
  bool request(Send&& send) {
    if (stuck_) return false;
    const uint64_t reply = nextReply_++;
    return send(reply) >= 0 && answered(reply);
  }

  // Whether the player carried out the request numbered reply; one that gives no answer within
  // kReplyTimeoutMs is stuck.
  bool answered(uint64_t reply) {
    news_.pending.store(true, std::memory_order_release);  // as in waitForSeek
    const mpv_event* ev = awaitMpvReply(
        handle_.get(), reply, Clock::now() + std::chrono::milliseconds(kReplyTimeoutMs),
        [this](const mpv_event& e) { handleEvent(e); });
    if (!ev) {
      markStuck();
      return false;
    }
    return ev->error >= 0;
  }

  void markStuck() {
    stuck_ = true;
    ready_ = false;
    playing_ = false;
  }

  // What a request that failed makes of its command.
  MCIERROR failure() const { return stuck_ ? MCIERR_DEVICE_NOT_READY : MCIERR_HARDWARE; }

  MpvHandle handle_;
  const int64_t lengthMs_;
  int64_t untilMs_;
  // Set while the device stands still at a known place (after open, halt, seek, the end or the
  // stop point); empty while it plays and the engine's clock is the truth.
  std::optional<int64_t> heldAt_;
  // Where the last play started.
  int64_t startedAt_ = 0;
  // The player's last reports, of the current generation.
  uint64_t generation_ = 0;
  int64_t enginePositionMs_ = 0;
  // When the last position report was taken in.
  Clock::time_point positionReportedAt_ = Clock::now();
  bool eofReached_ = false;
  // Where the sound stood when the player's output failed (heardMs), until the player is put
  // back there (seekEngine): at once while it plays, before the next play while halted.
  std::optional<int64_t> resumeAt_;
  // Set while seekEngine waits for its seek.
  bool seeking_ = false;
  // Since when the player has had no sound output (the current generation's report).
  std::optional<Clock::time_point> outputLostAt_;
  bool playing_ = false;
  bool ready_ = true;
  bool closedByUser_ = false;
  bool stuck_ = false;
  const bool soundless_;
  // Set by the player's report that it restarted playback (after a seek).
  bool restarted_ = false;
  uint64_t nextReply_ = kFirstPlaybackReply;
  // Whether the player has something new: raised from its threads through its wakeup
  // callback (raised at first, for what it queued before the callback was in place), lowered
  // by the query that takes it. own is set while this thread wakes the player's queue itself.
  struct News {
    std::atomic<bool> pending{true};
    std::atomic<bool> own{false};
    static void Raise(void* self) {
      auto* news = static_cast<News*>(self);
      if (!news->own.load(std::memory_order_acquire))
        news->pending.store(true, std::memory_order_release);
    }
  };
  News news_;
};

// Options set before the player starts. Each one keeps the player's behaviour ours: no files
// but the one given, no user configuration or scripts, no input of its own.
// access-references stops the engine's own playlists, archives and references; the demuxer's
// protocol list of "none" stops the decoding library from opening further files on its own
// behalf (a concatenation list naming other files, stream segments). The file itself is read by
// the engine, not through that list, so it still opens.
constexpr std::array<std::pair<const char*, const char*>, 24> kFixedOptions{{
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
    {"demuxer-lavf-o", "protocol_whitelist=none"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"audio-display", "no"},
    {"resume-playback", "no"},
    {"save-position-on-quit", "no"},
    {"audio-fallback-to-null", "yes"},
    // Each player holds one file, so nothing follows it gaplessly; with gapless output the
    // player reports its end as soon as the last sound is decoded, while its output still holds
    // up to half a second of it. Without, the end comes once the output has played it.
    {"gapless-audio", "no"},
    {"pause", "yes"},
    {"keep-open", "yes"},
}};

}  // namespace

MpvMediaEngine::MpvMediaEngine(MpvEngineOptions options) : options_(options) {}

std::unique_ptr<MediaPlayback> MpvMediaEngine::open(const std::string& path, MCIERROR& error) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(options_.openTimeoutMs);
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
  const std::string drivers = !options_.audioOutput         ? std::string("null")
                              : !options_.audioDrivers.empty() ? options_.audioDrivers
                                                               : chooseAudioOutputs();
  ok = ok && mpv_set_option_string(handle.get(), "ao", drivers.c_str()) >= 0;
  ok = ok && chooseVideoOutput(handle.get(), mediaVideoPlace());
  if (!ok || mpv_initialize(handle.get()) < 0) {
    error = MCIERR_CANNOT_LOAD_DRIVER;
    return nullptr;
  }
  // The close box of the engine's video window quits the player, which the service then takes
  // as the device's close. Bound here by name: the default bindings, which would also give the
  // window keys of its own, are off.
  std::array<const char*, 4> bind{"keybind", "CLOSE_WIN", "quit", nullptr};
  // Without the binding the close box does nothing, and the file still plays: not a failure.
  mpv_command(handle.get(), bind.data());

  // Only the events read here are queued; the rest would pile up unread between commands.
  for (int id = MPV_EVENT_NONE + 1; id <= kLastEventId; ++id)
    mpv_request_event(handle.get(), static_cast<mpv_event_id>(id), 0);
  for (mpv_event_id id : {MPV_EVENT_FILE_LOADED, MPV_EVENT_END_FILE, MPV_EVENT_PLAYBACK_RESTART,
                          MPV_EVENT_PROPERTY_CHANGE, MPV_EVENT_COMMAND_REPLY,
                          MPV_EVENT_SET_PROPERTY_REPLY, MPV_EVENT_GET_PROPERTY_REPLY})
    mpv_request_event(handle.get(), id, 1);

  std::array<const char*, 4> load{"loadfile", file.c_str(), "replace", nullptr};
  if (mpv_command_async(handle.get(), kOpenLoadReply, load.data()) < 0) {
    error = MCIERR_INVALID_FILE;
    return nullptr;
  }

  // Waits on this thread, never past the deadline, for the file to load and its first frame to
  // be decoded (the player then stands paused at 0, and no event of the loading is left to be
  // taken for a later seek's), or for it to fail; then for the player to tell the file's
  // duration. A player that has loaded but not started by the probe time is asked at once: it
  // may only be slow, or stuck in its audio output, which a sound server that stopped answering
  // holds for far longer than an open may take. One that loaded but gives no duration in time
  // becomes a device that is not ready. No callback ever runs on mpv's threads.
  const auto probeAt = deadline - std::chrono::milliseconds(kOpenProbeMs);
  bool loaded = false;
  bool started = false;
  bool asked = false;
  std::optional<double> duration;
  while (!duration) {
    if (loaded && !asked && (started || Clock::now() >= probeAt)) {
      if (mpv_get_property_async(handle.get(), kOpenDurationReply, "duration",
                                 MPV_FORMAT_DOUBLE) < 0)
        break;
      asked = true;
    }
    const bool probing = loaded && !asked;  // waits no longer than the probe time
    const int left = remainingMs(probing ? probeAt : deadline);
    if (left == 0 && !probing) break;
    const mpv_event* ev = mpv_wait_event(handle.get(), left / 1000.0);
    switch (ev->event_id) {
      case MPV_EVENT_FILE_LOADED:
        loaded = true;
        break;
      case MPV_EVENT_PLAYBACK_RESTART:
        started = loaded;
        break;
      case MPV_EVENT_COMMAND_REPLY:
        if (ev->reply_userdata == kOpenLoadReply && ev->error < 0) {
          error = MCIERR_INVALID_FILE;
          return nullptr;
        }
        break;
      case MPV_EVENT_GET_PROPERTY_REPLY: {
        if (ev->reply_userdata != kOpenDurationReply) break;
        const auto* p = static_cast<const mpv_event_property*>(ev->data);
        duration = ev->error >= 0 && p->format == MPV_FORMAT_DOUBLE
                       ? *static_cast<const double*>(p->data)
                       : 0.0;
        break;
      }
      case MPV_EVENT_END_FILE:
      case MPV_EVENT_SHUTDOWN:
        // Includes a file that named other files (a playlist): that is not a media file here.
        error = MCIERR_INVALID_FILE;
        return nullptr;
      default:
        break;
    }
  }
  if (!loaded) {
    error = MCIERR_INVALID_FILE;
    return nullptr;
  }
  // The sound output the player started with: the silent one when the desktop's was wanted
  // means that no sound server was reachable. Asked only of a player that answers, and never
  // past the open's deadline.
  bool soundless = false;
  if (duration && started && options_.audioOutput &&
      mpv_get_property_async(handle.get(), kOpenOutputReply, "current-ao", MPV_FORMAT_STRING) >= 0) {
    const mpv_event* ev = awaitMpvReply(handle.get(), kOpenOutputReply, deadline,
                                        [](const mpv_event&) {});
    if (ev && ev->error >= 0) {
      const auto* p = static_cast<const mpv_event_property*>(ev->data);
      soundless = p->format == MPV_FORMAT_STRING &&
                  std::string(*static_cast<char* const*>(p->data)) == "null";
    }
  }
  error = MCI_NO_ERROR;
  return std::make_unique<MpvPlayback>(std::move(handle), toMs(duration.value_or(0.0)),
                                       duration.has_value(), soundless);
}

}  // namespace melvora::platform
