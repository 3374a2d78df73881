#pragma once
// A simulated wave-input backend for tests: the devices are the ones the test adds, open can
// be made to fail, and the test decides when buffers fill (Fill) and what they hold. Every
// call that reaches the backend is logged so tests can check what was asked of the device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wavein/wave_in_backend.h"

namespace melvora::platform {

class SimulatedWaveIn : public WaveInBackend {
 public:
  struct Device {
    std::string name;                    // put into szPname through CopyNameField (cut to 31)
    DWORD formats = WAVE_FORMATS_ALL;
    std::vector<char> rawName;           // when not empty: the exact 32 szPname bytes
  };

  int AddDevice(Device device);  // returns its index
  int AddDevice(const std::string& name) {
    Device d;
    d.name = name;
    return AddDevice(std::move(d));
  }
  void ClearDevices();
  // Device index goes away, as a source unloaded from the server: the devices after it move
  // up one place. A stream open on it loses its device (LoseDevice).
  void RemoveDevice(int index);

  // Make the next Open / the next Start fail with the given code (once).
  void FailNextOpen(MMRESULT code) { failOpen_ = code; }
  void FailNextStart(MMRESULT code) { failStart_ = code; }

  // Feeds bytes to the most recently opened device that is still open, as if captured now.
  // Does nothing when that device is not started.
  void Feed(const std::vector<uint8_t>& bytes);
  // Feeds 16-bit samples (little-endian).
  void FeedSamples(const std::vector<int16_t>& samples);
  // As a sound server's record buffer does: bytes that find no queued buffer wait, in order,
  // and fill the next buffers as they are queued (within waveInAddBuffer itself), instead of
  // being dropped as a card's overrun. Applies to the open stream and the later ones; a stop
  // discards what waits. Off by default.
  void HoldWhatFindsNoBuffer(bool hold);
  // Bytes waiting for a buffer in the open stream.
  std::size_t HeldBytes() const;
  // The device goes away: queued buffers come back and new ones are refused.
  void LoseDevice();

  bool HasOpenStream() const;
  bool Started() const;
  WAVEFORMATEX LastFormat() const { return lastFormat_; }
  UINT LastOpenedDevice() const { return lastDevice_; }
  // "open", "start", "stop" entries in call order.
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

  // WaveInBackend
  UINT DeviceCount() override;
  bool DeviceCaps(UINT index, WAVEINCAPSA& caps) override;
  // "sim:N", N counting the devices ever added: stays with the device when others come and go.
  std::string DeviceIdentity(UINT index) override;
  MMRESULT Open(UINT device, const WAVEFORMATEX& format, std::shared_ptr<WaveInQueue> queue,
                std::unique_ptr<WaveInStream>& stream) override;

  struct StreamState;  // shared with the stream object

 private:
  std::vector<Device> devices_;
  std::vector<std::string> identities_;  // one per device
  int added_ = 0;
  int openDevice_ = -1;  // the device of the most recent open, -1 for the mapper or none
  MMRESULT failOpen_ = MMSYSERR_NOERROR;
  MMRESULT failStart_ = MMSYSERR_NOERROR;
  bool hold_ = false;
  WAVEFORMATEX lastFormat_{};
  UINT lastDevice_ = 0;
  std::vector<std::string> log_;
  std::weak_ptr<StreamState> current_;
};

}  // namespace melvora::platform
