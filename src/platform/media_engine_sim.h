#pragma once
// A simulated media engine for tests: files exist only when the test declares them, and the
// clock moves only when the test moves it, so player tests are exact and never sleep.
#include <cstdint>
#include <map>
#include <string>

#include "platform/media_engine.h"

namespace melvora::platform {

class SimulatedMediaEngine : public MediaEngine {
 public:
  // Declares a file that opens with the given length. Any other path fails to open as missing.
  void addFile(const std::string& path, int64_t lengthMs);

  // Moves the clock of every playing device by ms. A device that reaches its length stops
  // there (mode "stopped", position = length), as a real device does at the end of a file.
  void advance(int64_t ms);

  // Number of devices currently open (for checks that close really releases them).
  int openDevices() const;

  // MediaEngine
  std::unique_ptr<MediaPlayback> open(const std::string& path, MCIERROR& error) override;

 private:
  // implementation-defined state
};

}  // namespace melvora::platform
