#pragma once
// The buffer queue of one open wave-input device, which every backend fills.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/wavein/wave_in.h"

namespace melvora::platform {

// The queue of one open device. The user-interface thread adds and resets; the backend thread
// writes captured bytes. Every field is guarded by `mutex_`; writing a buffer never waits for
// the user-interface thread (the lock is held only for copies and flag updates).
class WaveInQueue {
 public:
  // window = 0 for CALLBACK_NULL. bitsPerSample gives the silence a hole in the stream is
  // filled with: 128 for unsigned 8-bit samples, 0 for 16-bit ones.
  WaveInQueue(HWAVEIN handle, HWND window, DWORD blockAlign, int bitsPerSample);

  MMRESULT Add(WAVEHDR* header);
  // Copies captured bytes into the queued buffers in order, returning each one that fills up.
  // Bytes that find no queued buffer are dropped and counted as an overrun.
  void Write(const uint8_t* data, std::size_t bytes);
  // Copies captured bytes into the queued buffers in order, returning each one that fills up,
  // as far as they hold; returns how many bytes were taken (all of them, or fewer when the
  // queue ran out). Nothing is dropped: the caller keeps the rest for later.
  std::size_t Take(const uint8_t* data, std::size_t bytes);
  // Counts an overrun seen elsewhere (the server dropped data for us) that lost about `bytes`
  // of sound: 0 when the amount is not told.
  void CountLoss(uint64_t bytes);
  // Called (on the thread that calls Add, outside the queue's lock) after every Add, so a
  // backend that holds sound back for want of a buffer can hand it over at once. Set before
  // the first Add and cleared before the hook's target goes away, on that same thread.
  void SetBufferAddedHook(std::function<void()> hook);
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
  // Bytes of sound lost: dropped for want of a buffer, or reported lost by the backend.
  uint64_t DroppedBytes() const { return droppedBytes_.load(); }

 private:
  void complete(WAVEHDR* header, DWORD bytes);  // with mutex_ held
  // Takes the front buffer out of the queue and returns it with the bytes it holds (with
  // mutex_ held, the queue not empty).
  void completeFront();
  // Copies into the queued buffers as far as they hold (with mutex_ held); returns the bytes
  // that found no buffer.
  std::size_t fill(const uint8_t* data, std::size_t bytes);

  const HWAVEIN handle_;
  const HWND window_;
  const DWORD blockAlign_;
  const uint8_t silence_;
  mutable std::mutex mutex_;
  std::deque<WAVEHDR*> queue_;
  DWORD filled_ = 0;          // bytes already in queue_.front()
  bool lost_ = false;
  bool dropping_ = false;     // the last write found no buffer: one overrun per dry spell
  std::atomic<uint64_t> overruns_{0};
  std::atomic<uint64_t> droppedBytes_{0};
  std::function<void()> bufferAdded_;  // the Add thread only
};

}  // namespace melvora::platform
