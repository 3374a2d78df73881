#pragma once
// What a wave-input backend provides: its devices and their capabilities, and a stream per
// open device that writes captured bytes into the device's queue (wave_in_queue.h).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/wavein/wave_in.h"

namespace melvora::platform {

class WaveInQueue;  // wave_in_queue.h

// One open device of a backend. Start/Stop on the user-interface thread; after Stop returns
// the backend writes nothing more into the queue.
class WaveInStream {
 public:
  virtual ~WaveInStream() = default;
  virtual MMRESULT Start() = 0;
  virtual MMRESULT Stop() = 0;
};

class WaveInBackend {
 public:
  virtual ~WaveInBackend() = default;
  virtual UINT DeviceCount() = 0;
  // False for an unknown index.
  virtual bool DeviceCaps(UINT index, WAVEINCAPSA& caps) = 0;
  // What tells device index apart from every other device while it exists, whatever its
  // place in the list (names may repeat and places shift when devices come and go); empty
  // for an unknown index.
  virtual std::string DeviceIdentity(UINT index) = 0;
  // Whether the last of the three queries above got the service's answer: false when no
  // service was reached (no sound server) or it did not answer in time, so that a count of 0
  // or an unknown index then says nothing about the devices.
  virtual bool DevicesAnswered() const { return true; }
  // Whether the last DeviceCount() reached a service at all: false when there is none to
  // connect to (no sound server for capture running), as against one that does not answer.
  virtual bool ServiceReachable() const { return true; }
  // device is an index below DeviceCount() or WAVE_MAPPER; format is already checked as PCM
  // with 8 or 16 bits and 1 or 2 channels. The stream writes into queue.
  virtual MMRESULT Open(UINT device, const WAVEFORMATEX& format,
                        std::shared_ptr<WaveInQueue> queue,
                        std::unique_ptr<WaveInStream>& stream) = 0;
  // Every overrun of every device this backend opened, since it was made.
  uint64_t TotalOverruns() const { return totalOverruns_.load(); }
  void AddOverruns(uint64_t n) { totalOverruns_ += n; }

 private:
  std::atomic<uint64_t> totalOverruns_{0};
};

}  // namespace melvora::platform
