/*
 * Moves captured sound into the callers' WAVEHDR buffers, first in, first out. Add queues a
 * header; Write and Take both go through fill, which copies into the front buffer and hands each
 * full one to completeFront. That resets filled_ for the next buffer and calls complete, which
 * marks the header done and posts MM_WIM_DATA. ReturnPartial and ReturnAll take the same path
 * early, so filled_ describes the front buffer alone.
 */
#include <algorithm>
#include <cstring>

#include "platform/wavein/wave_in_queue.h"

namespace melvora::platform {
namespace {

// Pairs with the acquire load in loadFlags: a thread that sees WHDR_DONE also sees the byte count
// and samples written before it.
void storeFlags(WAVEHDR& h, DWORD flags) {
  std::atomic_ref<DWORD>(h.dwFlags).store(flags, std::memory_order_release);
}
DWORD loadFlags(WAVEHDR& h) {
  return std::atomic_ref<DWORD>(h.dwFlags).load(std::memory_order_acquire);
}

}  // namespace

DWORD WaveHeaderFlags(const WAVEHDR& header) {
  // atomic_ref needs a non-const object; the load writes nothing.
  return loadFlags(const_cast<WAVEHDR&>(header));
}

WaveInQueue::WaveInQueue(HWAVEIN handle, HWND window, DWORD blockAlign, int bitsPerSample)
    : handle_(handle), window_(window), blockAlign_(blockAlign ? blockAlign : 1),
      silence_(bitsPerSample == 8 ? 128 : 0) {}

MMRESULT WaveInQueue::Add(WAVEHDR* header) {
  {
    std::lock_guard lock(mutex_);
    if (lost_) return MMSYSERR_NODRIVER;
    DWORD flags = loadFlags(*header);
    header->dwBytesRecorded = 0;
    storeFlags(*header, (flags & ~WHDR_DONE) | WHDR_INQUEUE);
    // Only the pointer is kept, so the header and its data must stay alive until the buffer is
    // returned.
    queue_.push_back(header);
  }
  // Outside the lock: the hook takes the backend's own lock, under which the backend writes.
  if (bufferAdded_) bufferAdded_();
  return MMSYSERR_NOERROR;
}

void WaveInQueue::SetBufferAddedHook(std::function<void()> hook) { bufferAdded_ = std::move(hook); }

void WaveInQueue::complete(WAVEHDR* header, DWORD bytes) {
  header->dwBytesRecorded = bytes;
  storeFlags(*header, (loadFlags(*header) & ~WHDR_INQUEUE) | WHDR_DONE);
  // PostMessageA only queues the message, so no window procedure runs while mutex_ is held.
  if (window_) {
    PostMessageA(window_, MM_WIM_DATA, static_cast<WPARAM>(handle_),
                 reinterpret_cast<LPARAM>(header));
  }
}

void WaveInQueue::completeFront() {
  WAVEHDR* h = queue_.front();
  queue_.pop_front();
  const DWORD got = filled_;
  filled_ = 0;
  complete(h, got);
}

void WaveInQueue::Write(const uint8_t* data, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  const std::size_t left = fill(data, bytes);
  if (left < bytes) dropping_ = false;  // a buffer took sound: a later drop is a new spell
  if (left == 0) return;
  // Three 100-byte writes in a row with no buffer queued count as one overrun and 300 dropped
  // bytes.
  if (!dropping_) {
    dropping_ = true;
    ++overruns_;
  }
  droppedBytes_ += left;
}

std::size_t WaveInQueue::Take(const uint8_t* data, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  return bytes - fill(data, bytes);
}

std::size_t WaveInQueue::fill(const uint8_t* data, std::size_t bytes) {
  while (bytes > 0) {
    if (queue_.empty()) return bytes;
    WAVEHDR* h = queue_.front();
    // Whole frames only, so a buffer never ends inside a sample frame.
    DWORD capacity = h->dwBufferLength / blockAlign_ * blockAlign_;
    // With 4-byte frames a 10-byte buffer has capacity 8; one shorter than a frame has capacity 0
    // and goes back with no bytes, so the loop moves on.
    if (filled_ < capacity) {
      std::size_t n = std::min<std::size_t>(bytes, capacity - filled_);
      if (data) {
        std::memcpy(h->lpData + filled_, data, n);
        data += n;
      } else {
        std::memset(h->lpData + filled_, silence_, n);  // a hole in the stream: silence
      }
      filled_ += static_cast<DWORD>(n);
      bytes -= n;
    }
    if (filled_ >= capacity) completeFront();
  }
  return 0;
}

void WaveInQueue::CountLoss(uint64_t bytes) {
  ++overruns_;
  droppedBytes_ += bytes;
}

void WaveInQueue::ReturnPartial() {
  std::lock_guard lock(mutex_);
  // Buffers that hold nothing yet stay queued for later sound.
  if (queue_.empty() || filled_ == 0) return;
  completeFront();
}

void WaveInQueue::ReturnAll() {
  std::lock_guard lock(mutex_);
  while (!queue_.empty()) completeFront();
}

void WaveInQueue::MarkLost() {
  std::lock_guard lock(mutex_);
  lost_ = true;
}

bool WaveInQueue::Lost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

bool WaveInQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return queue_.empty();
}

bool WaveInQueue::Contains(const WAVEHDR* header) const {
  std::lock_guard lock(mutex_);
  return std::find(queue_.begin(), queue_.end(), header) != queue_.end();
}

}  // namespace melvora::platform
