#pragma once
// A 440 Hz tone that the test server itself mixes into its null sink "melvora_null" for as long
// as the object lives, so that it goes on however a client of the server fares: on PulseAudio
// the server's sine module; on PipeWire (MELVORA_SOUND_SERVER=pipewire), whose pulse server has
// no such module, the sine source of scripts/pulse-test-server.sh linked into the sink in the
// PipeWire graph itself (the frequency is then that source's, 440 Hz). The monitor of that sink
// is kNullMonitorName.
#include <cstdlib>
#include <string>

#include "support/sound_server.h"

namespace melvora::testing {

inline constexpr const char* kNullMonitorName = "Monitor of Melvora_Null";

class ServerTone {
 public:
  explicit ServerTone(double frequency) {
    if (!OnPipeWire()) {
      module_ = Shell("pactl load-module module-sine sink=melvora_null frequency=" +
                      std::to_string(static_cast<int>(frequency)));
      playing_ = !module_.empty();
      return;
    }
    // The graph's runtime folder is the folder of the pulse socket (unix:DIR/native).
    const char* server = std::getenv("PULSE_SERVER");
    std::string address = server ? server : "";
    if (address.rfind("unix:", 0) != 0) return;
    runtime_ = address.substr(5, address.rfind('/') - 5);
    playing_ = std::system(link("").c_str()) == 0;
  }
  ~ServerTone() {
    if (!module_.empty()) Shell("pactl unload-module " + module_);
    if (!runtime_.empty() && playing_) std::system(link("-d ").c_str());
  }
  ServerTone(const ServerTone&) = delete;
  ServerTone& operator=(const ServerTone&) = delete;

  bool Playing() const { return playing_; }

 private:
  std::string link(const std::string& option) const {
    const std::string env = "XDG_RUNTIME_DIR='" + runtime_ + "' pw-link " + option;
    return env + "melvora_sine:capture_MONO melvora_null:playback_FL >/dev/null 2>&1 && " + env +
           "melvora_sine:capture_MONO melvora_null:playback_FR >/dev/null 2>&1";
  }

  std::string module_;
  std::string runtime_;
  bool playing_ = false;
};

}  // namespace melvora::testing
