#pragma once
// The engine behind the media control service: it opens one file per device and moves that
// device's playback. The service (media_control.cpp) keeps everything a command text means —
// device names, time formats, the difference between "paused" and "stopped", stop points and
// range checks — so every engine only has to offer the few plain operations below and all
// engines behave alike to the player.
//
// Threads: every call comes from the user-interface thread. An engine never calls back into
// the service or the player from a thread of its own.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/media_control.h"

namespace melvora::platform {

// One open file. Destroying it releases everything the engine holds for the file.
// All times are milliseconds from the start of the file.
class MediaPlayback {
 public:
  virtual ~MediaPlayback() = default;

  // Takes in what the engine reported since the last call. The service calls it once before
  // each command that reads or moves the device; position, playing, ready and closedByUser
  // answer from what it took in, so a query costs no round trip to the engine.
  virtual void refresh() {}

  // Length of the file, known as soon as open returned it.
  virtual int64_t lengthMs() = 0;

  // Current position, 0 <= position <= length. While the clock runs it reads below the point
  // where playback will stop; once playback has run into its end (or its stop point), which for
  // a sound output means the last of the sound has been played, it reads exactly that point.
  virtual int64_t positionMs() = 0;

  // True while the clock runs: after play(), until halt(), seek() or the stop point is reached.
  virtual bool playing() = 0;

  // False when the engine lost the file (for example its decoder died); the device then reports
  // the mode "not ready" and refuses to move.
  virtual bool ready() = 0;

  // True once the user closed the engine's own window for the file (a video's): the service then
  // closes the device as a close command would, so the player finds it closed, as after "Parar".
  virtual bool closedByUser() { return false; }

  // True when the file plays without any sound output: none was reachable when it opened (no
  // sound server), so its clock runs silently.
  virtual bool soundless() { return false; }

  // Runs from the current position and stops by itself at untilMs, which the service
  // guarantees to be above the current position and not above the length. The position then
  // reads untilMs and playing() turns false.
  virtual MCIERROR play(int64_t untilMs) = 0;

  // Stops the clock, keeping the position.
  virtual MCIERROR halt() = 0;

  // Moves to ms (0 <= ms <= length) without playing; when it returns, positionMs() reads ms.
  virtual MCIERROR seek(int64_t ms) = 0;
};

class MediaEngine {
 public:
  virtual ~MediaEngine() = default;

  // Opens the file named by path (the element name of the open command, as the caller wrote it)
  // and returns when it has loaded, position 0 and not playing; an engine that stops answering
  // while it opens gives a device that is not ready. On failure returns null and sets error
  // (MCIERR_FILE_NOT_FOUND, MCIERR_INVALID_FILE, ...).
  virtual std::unique_ptr<MediaPlayback> open(const std::string& path, MCIERROR& error) = 0;
};

}  // namespace melvora::platform
