#pragma once
// A simulated media engine for tests: files exist only when the test declares them, and the
// clock moves only when the test moves it, so player tests are exact and never sleep.
//
// It behaves as the libmpv engine does: open leaves a device at 0, not playing; a device stops
// by itself at its stop point or its end with the position exactly there.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/media_engine.h"

namespace melvora::platform {

class SimulatedMediaEngine : public MediaEngine {
 public:
  // Declares a file that opens with the given length. Any other path fails to open as missing.
  void addFile(const std::string& path, int64_t lengthMs);

  // Declares a file that exists but cannot be decoded: opening it fails with
  // MCIERR_INVALID_FILE, as a damaged file does with the real engine.
  void addInvalidFile(const std::string& path);

  // Moves the clock of every playing device by ms. A device that reaches its length stops
  // there (mode "stopped", position = length), as a libmpv device does at the end of a file.
  void advance(int64_t ms);

  // The user closes the engine's own window of every open device (a video's close box): each
  // stops, and the service closes it at its next command, as the real engine's do.
  void closeWindows();

  // Number of devices currently open (for checks that close really releases them).
  int openDevices() const;

  // MediaEngine
  std::unique_ptr<MediaPlayback> open(const std::string& path, MCIERROR& error) override;

  // The clock of one simulated device, shared by the playback the service holds and the
  // engine that moves it. Public only so that the playback class can name it.
  struct Clock {
    int64_t lengthMs = 0;
    int64_t positionMs = 0;
    int64_t untilMs = 0;
    bool playing = false;
    bool windowClosed = false;
  };

 private:
  // Declared files: length, or -1 for a file that cannot be decoded.
  std::map<std::string, int64_t> files_;
  // Devices still open; a closed device's clock expires with its playback.
  std::vector<std::weak_ptr<Clock>> clocks_;
};

}  // namespace melvora::platform
