#pragma once
// What a wave-input backend provides, and the buffer queue that every backend fills.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/wavein/wave_in.h"

namespace melvora::platform {

// The queue of one open device. The user-interface thread adds and resets; the backend thread
// writes captured bytes. Every field is guarded by `mutex_`; writing a buffer never waits for
// the user-interface thread (the lock is held only for copies and flag updates).
class WaveInQueue {
 public:
  // window = 0 for CALLBACK_NULL.
  WaveInQueue(HWAVEIN handle, HWND window, DWORD blockAlign);

  MMRESULT Add(WAVEHDR* header);
  // Copies captured bytes into the queued buffers in order, returning each one that fills up.
  // Bytes that find no queued buffer are dropped and counted as an overrun.
  void Write(const uint8_t* data, std::size_t bytes);
  // Counts an overrun seen elsewhere (the server dropped data for us).
  void CountOverrun();
  // Returns the buffer being filled, if it holds any data (stop).
  void ReturnPartial();
  // Returns every queued buffer, the one being filled with its data (reset, device lost).
  void ReturnAll();
  // From now on Add refuses with MMSYSERR_NODRIVER (the device went away).
  void MarkLost();
  bool Lost() const;
  bool Empty() const;
  bool Contains(const WAVEHDR* header) const;

  uint64_t Overruns() const { return overruns_.load(); }
  uint64_t DroppedBytes() const { return droppedBytes_.load(); }

 private:
  void complete(WAVEHDR* header, DWORD bytes);  // with mutex_ held

  const HWAVEIN handle_;
  const HWND window_;
  const DWORD blockAlign_;
  mutable std::mutex mutex_;
  std::deque<WAVEHDR*> queue_;
  DWORD filled_ = 0;          // bytes already in queue_.front()
  bool lost_ = false;
  bool dropping_ = false;     // the last write found no buffer: one overrun per dry spell
  std::atomic<uint64_t> overruns_{0};
  std::atomic<uint64_t> droppedBytes_{0};
};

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

// A device's product name as a backend puts it into szPname: at most 31 bytes (see
// CopyNameField).
inline void CopyDeviceName(const std::string& name, char (&field)[32]) {
  CopyNameField(name, field);
}

// The overruns of an open device (0 for an unknown handle).
uint64_t waveInOverruns(HWAVEIN handle);

}  // namespace melvora::platform
