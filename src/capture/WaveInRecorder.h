#pragma once
// The capture engine: lists the wave-input devices, selects one (with its mixer), captures
// 16-bit PCM through a ring of queued buffers and raises GotData for every filled buffer, in
// capture order; also lists the selected device's input lines, selects one and sets its volume.
//
// Contract:
//  - Every member runs on the user-interface thread. GotData is raised from that thread's
//    event loop (device notifications reach a hidden window), never twice at once; the buffer
//    goes back to the device only after the handler returns, so the handler may read it in
//    place. The handler may call StopRecord; nothing is raised after StopRecord returns.
//  - StopRecord keeps everything captured up to the call: before it returns, the buffers the
//    device filled whose notification has not been handled yet, then the part of the buffer
//    being filled, reach GotData in capture order, each with its byte count (IsRecording is
//    still true meanwhile, so the owner takes them as part of the run). Called from inside a
//    GotData handler it ends the run at once and hands over nothing more; the destructor hands
//    over nothing either.
//  - The ring is rebuilt at every StartRecord and kept after StopRecord. The engine owns the
//    ring's storage; the device writes into it by address while a run lasts.
//  - BufferCount and BufferSize are stored as given and take effect at the next StartRecord.
//  - StartRecord while recording is refused (false) and changes nothing.
//  - A device that goes away during a run (unplugged, its source unloaded, the sound server
//    gone) ends the run: the buffers it still returns with data reach GotData as usual (the
//    empty ones are not raised), then the engine stops itself (IsRecording false, nothing
//    raised after) and raises DeviceLost once. Without that the owner would see a run whose time stands still.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/Subclasser.h"
#include "platform/mixer/mixer.h"
#include "platform/wavein/wave_in.h"

namespace melvora {

class WaveInRecorder {
 public:
  struct WaveBuffer {
    platform::WAVEHDR Header;
    std::vector<int16_t> Samples;
  };

  WaveInRecorder();
  ~WaveInRecorder();
  WaveInRecorder(const WaveInRecorder&) = delete;
  WaveInRecorder& operator=(const WaveInRecorder&) = delete;

  bool IsRecording() const;
  bool StopRecord();
  bool StartRecord(int32_t rate, int16_t channels);
  int32_t BufferCount() const;
  void BufferCount(int32_t value);
  int32_t BufferSize() const;
  void BufferSize(int32_t value);
  int32_t DeviceCount() const;
  // Whether the last of DeviceCount, DeviceName and DeviceIdentity reached a service that
  // answered: without an answer (no sound server, or one that does not answer in time) a
  // count of 0 or an empty name says nothing about the devices.
  bool DevicesAnswered() const;
  // Whether the last DeviceCount found a capture service at all (a sound server to connect
  // to), as against none running.
  bool ServiceReachable() const;
  std::string DeviceName(int32_t index) const;
  bool SelectDevice(int32_t index);
  // What tells the device at index apart while it exists (empty for an unknown index): the
  // owner finds its chosen device again by it after devices came or went.
  std::string DeviceIdentity(int32_t index) const;
  // The selected device is now listed at index, after devices before it came or went: its
  // mixer, line and volume stay as they are. Ignored without a selected device or for an
  // index outside the list.
  void SelectedDeviceMoved(int32_t index);
  // The selected device went away: no device is selected and its mixer is closed. A run
  // already open goes on (its end is the device-lost path's).
  void DeselectDevice();
  int32_t MixerLineCount();
  std::string MixerLineName(int32_t index);
  bool SelectMixerLine(int32_t index);
  int32_t SelectedDevice() const;
  int32_t SelectedMixerLine();
  int32_t MixerLineType(int32_t index);
  int32_t MixerLineVolume();
  void MixerLineVolume(int32_t value);
  // The sound the current run has lost so far (or the last run lost, until the next
  // StartRecord), in whole milliseconds: the device's hold ran full, or no buffer was free.
  uint64_t LostMilliseconds() const;

  // intBuffer: the slot's whole array (BufferSize / 2 samples); lngLen: bytes recorded.
  std::function<void(std::vector<int16_t>& intBuffer, int32_t lngLen)> GotData;
  // Raised on the user-interface thread after a run ended because its device went away; the
  // engine is already idle. The handler may call any member, StartRecord included.
  std::function<void()> DeviceLost;

  // Read-only views for the owner's diagnostics and for tests.
  platform::HWND NotifyWindow() const { return NotifyWindow_; }
  platform::HWAVEIN WaveIn() const { return WaveIn_; }
  platform::HMIXER Mixer() const { return Mixer_; }
  const std::vector<WaveBuffer>& Buffers() const { return buffers_; }
  Subclasser& Interception() { return subclasser_; }

 private:
  // StopRecord's work; deliver: hand what the device returns to GotData first.
  bool Stop(bool deliver);
  // After the stop and reset: raises GotData for every slot still at the device that came back
  // with sound, oldest first. False when a handler ended the run itself (or started another).
  bool DeliverReturned();
  // Raises GotData for slot with lngLen bytes, marking the handler as running.
  void Raise(std::size_t slot, int32_t lngLen);
  void CreateNotifyWindow();
  void HookNotifyWindow(platform::HWND window);
  void ReleaseNotifyWindow();
  void OnNotifyMessage(bool before, bool& handled, platform::LRESULT& result,
                       platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                       platform::LPARAM lParam, std::intptr_t user);

  // Mixer helpers, each on the engine's mixer.
  int32_t FindCaptureDestination();  // -1 when none
  // The line record of destination d / of source s of destination d; the result code is
  // ignored (a refused query leaves the record zeroed).
  platform::MIXERLINEA DestinationLine(platform::DWORD d);
  platform::MIXERLINEA SourceLine(platform::DWORD d, platform::DWORD s);
  platform::DWORD GetDestinationCount();
  platform::DWORD GetDestinationType(platform::DWORD d);
  platform::DWORD GetSourceCount(platform::DWORD d);
  std::string GetSourceName(platform::DWORD d, platform::DWORD s);
  platform::DWORD GetSourceType(platform::DWORD d, platform::DWORD s);
  void GetSourceVolume(platform::DWORD d, platform::DWORD s, uint32_t (&values)[2]);
  void SetSourceVolume(platform::DWORD d, platform::DWORD s, const uint32_t (&values)[2]);
  platform::DWORD GetControlID(platform::DWORD componentType, platform::DWORD controlType,
                               platform::DWORD lineId);
  int32_t GetMuxSelection();
  bool SetMuxSelection(int32_t item);
  // Locates the capture destination's selection controls; false when a query fails.
  bool LocateMux(std::vector<platform::MIXERCONTROLA>& controls, bool& haveDestination);

  int32_t SelectedDevice_ = -1;
  int32_t BufferSize_ = 10240;
  int32_t BufferCount_ = 5;
  std::vector<WaveBuffer> buffers_;
  platform::HWND NotifyWindow_ = 0;
  platform::HWAVEIN WaveIn_ = 0;
  platform::HMIXER Mixer_ = 0;
  uint64_t lostBytes_ = 0;       // the last run's loss, taken as its device closes
  uint32_t bytesPerSecond_ = 0;  // of the run's format
  uint64_t run_ = 0;  // counts ring rebuilds, so a delivery notices one made by its handler
  // Slots whose re-queue the vanished device refused, one flag per slot of this run; the run
  // ends when every slot is back with the engine.
  std::vector<bool> refused_;
  // Slots queued at the device whose return has not been handled yet, one flag per slot.
  std::vector<bool> queued_;
  std::size_t nextSlot_ = 0;  // the slot the device returns next
  bool delivering_ = false;   // a GotData handler is running
  Subclasser subclasser_;
};

}  // namespace melvora
