#pragma once
// The real media engine: one libmpv player per open file.
//
// Only local files are ever handed to libmpv: the element name must be an existing regular
// file, it is passed as an absolute path (so it cannot read as a URL, a protocol or an option),
// and the player loads no configuration, scripts, downloaders or references to other files
// (playlists, archives). Each player starts paused and keeps the file open at its end.
//
// Threads: all calls on the user-interface thread. libmpv's own threads never call back into
// us; the engine takes each player's events (its reports of position and end among them) when
// a command touches its device. Every request is sent without blocking and its answer awaited
// with a deadline, so no call waits on a player's thread for longer than a second (an open for
// longer than its timeout).
#include <memory>
#include <string>

#include "platform/media/media_engine.h"

namespace melvora::platform {

struct MpvEngineOptions {
  // false: no sound is sent anywhere (tests, benchmarks); the clock still runs in real time.
  // true: the sound server of the desktop (PulseAudio, which honours PULSE_SERVER, then
  // PipeWire, then ALSA, each only when it is there), falling back to a silent output when none
  // is reachable.
  bool audioOutput = true;
  // With audioOutput: the outputs to try, in libmpv's "ao" list form ("pulse"); empty for the
  // list above.
  std::string audioDrivers;
  // How long open may take, whatever the engine or the sound server does: a file not loaded by
  // then is refused; a player that loaded it but no longer answers (its audio output waiting on
  // a sound server that stopped answering) becomes a device that is not ready.
  int openTimeoutMs = 3000;
};

class MpvMediaEngine : public MediaEngine {
 public:
  explicit MpvMediaEngine(MpvEngineOptions options = {});

  // MediaEngine
  std::unique_ptr<MediaPlayback> open(const std::string& path, MCIERROR& error) override;

 private:
  MpvEngineOptions options_;
};

}  // namespace melvora::platform
