/*
 * Implements the waveIn calls on top of an exchangeable backend. Opening checks the request,
 * reserves a handle and has the backend make a stream that fills the device's queue; only then
 * does the device enter the handle table, where the later calls look it up. Header flags and queue
 * membership decide whether a buffer may be prepared, added or unprepared. A single close and a
 * backend swap end in the same final step.
 */
#include "platform/wavein/wave_in.h"

#include <cstring>

#include "platform/core/backend_slot.h"
#include "platform/core/handle_table.h"
#include "platform/wavein/wave_in_backend.h"
#include "platform/wavein/wave_in_queue.h"
#include "platform/wavein/wave_in_pulse.h"

namespace melvora::platform {
namespace {

// Keeps its own reference to the backend, so that a device closed during a swap still adds its
// overruns to the backend that opened it. A window of 0 means no messages are posted.
struct OpenDevice {
  std::shared_ptr<WaveInBackend> backend;
  std::shared_ptr<WaveInQueue> queue;
  std::unique_ptr<WaveInStream> stream;
  HWND window = 0;
};

void closeEveryDevice();

// The handles of open devices and the backend in use; each guards itself. User-interface
// thread only; the locks keep a stray call from another thread from corrupting them.
struct Devices {
  HandleTable<HWAVEIN, OpenDevice> open{0x5010, 4};
  BackendSlot<WaveInBackend> backend{MakePulseWaveInBackend, closeEveryDevice};
};

Devices& devices() {
  static Devices d;
  return d;
}

// Empty for an unknown handle. The shared pointer keeps the device alive for the caller even after
// it leaves the table, which waveInClose relies on.
std::shared_ptr<OpenDevice> find(HWAVEIN h) { return devices().open.find(h); }

bool headerOk(const WAVEHDR* header, UINT size) {
  return header && size == sizeof(WAVEHDR) && header->lpData && header->dwBufferLength > 0;
}

bool formatOk(const WAVEFORMATEX& f) {
  return IsConsistentPcm(f) && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= 1000 &&
         f.nSamplesPerSec <= 192000;
}

// The last step of closing a device that is out of the table and whose stream was stopped:
// the backend is done with the queue once the stream is gone, the device's overruns join its
// backend's count, and the caller hears MM_WIM_CLOSE.
void finishClose(HWAVEIN handle, OpenDevice& dev) {
  dev.stream.reset();
  dev.backend->AddOverruns(dev.queue->Overruns());
  // Posted, not sent: the window handles it later, when the handle is already out of the table.
  if (dev.window) PostMessageA(dev.window, MM_WIM_CLOSE, static_cast<WPARAM>(handle), 0);
}

// Stops the device's stream, then hands back what giveBack returns of its queue.
MMRESULT halt(HWAVEIN handle, void (WaveInQueue::*giveBack)()) {
  auto dev = find(handle);
  if (!dev) return MMSYSERR_INVALHANDLE;
  // The stream stops first, since a running one could still write into a buffer just handed back.
  // Its result is ignored so that the buffers come back even if the server fails to answer.
  dev->stream->Stop();
  ((*dev->queue).*giveBack)();
  return MMSYSERR_NOERROR;
}

// Every device, when the backend is swapped: its queued buffers come back as on
// waveInReset, then it closes.
void closeEveryDevice() {
  for (auto& [handle, dev] : devices().open.removeAll()) {
    dev->stream->Stop();
    // No buffer may still be queued when the window is told of the close.
    dev->queue->ReturnAll();
    finishClose(handle, *dev);
  }
}

}  // namespace

void setWaveInBackend(std::shared_ptr<WaveInBackend> backend) {
  devices().backend.install(std::move(backend));
}

std::shared_ptr<WaveInBackend> waveInBackend() { return devices().backend.get(); }

UINT waveInGetNumDevs() { return waveInBackend()->DeviceCount(); }

bool waveInDevicesAnswered() { return waveInBackend()->DevicesAnswered(); }

bool waveInServiceReachable() { return waveInBackend()->ServiceReachable(); }

std::string waveInDeviceIdentity(UINT deviceId) {
  return waveInBackend()->DeviceIdentity(deviceId);
}

// The caller's record is written only on success. WAVE_MAPPER is answered with the capabilities of
// device 0.
MMRESULT waveInGetDevCapsA(std::uintptr_t deviceId, WAVEINCAPSA* caps, UINT size) {
  if (!caps || size < sizeof(WAVEINCAPSA)) return MMSYSERR_INVALPARAM;
  auto backend = waveInBackend();
  WAVEINCAPSA found{};
  UINT index = static_cast<UINT>(deviceId);
  if (deviceId == WAVE_MAPPER) index = 0;
  // Where pointers have 64 bits, the cast above turns 0x100000000 into index 0; the range check
  // refuses such an id.
  if (deviceId > 0xFFFFFFFFu || !backend->DeviceCaps(index, found)) return MMSYSERR_BADDEVICEID;
  *caps = found;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInOpen(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format,
                    std::uintptr_t callback, std::uintptr_t, DWORD flags) {
  // Cleared before any check, so every later failure leaves the caller with a 0 handle.
  if (handle) *handle = 0;
  if (!handle || !format) return MMSYSERR_INVALPARAM;
  DWORD type = flags & CALLBACK_TYPEMASK;
  if (type != CALLBACK_NULL && type != CALLBACK_WINDOW) return MMSYSERR_INVALFLAG;
  HWND window = 0;
  if (type == CALLBACK_WINDOW) {
    window = static_cast<HWND>(callback);
    // A null window is accepted with CALLBACK_WINDOW and simply gets no messages.
    if (window && !IsWindow(window)) return MMSYSERR_INVALPARAM;
  }
  WAVEFORMATEX f = *format;
  if (!formatOk(f)) return WAVERR_BADFORMAT;
  auto backend = waveInBackend();
  UINT count = backend->DeviceCount();
  // With two devices, 0 and 1 pass and 2 is refused. With none, any index is a bad id, while the
  // mapper reports that there is no driver.
  if (deviceId != WAVE_MAPPER && deviceId >= count) return MMSYSERR_BADDEVICEID;
  if (deviceId == WAVE_MAPPER && count == 0) return MMSYSERR_NODRIVER;

  // The queue names its device in every message it posts, so the handle comes first.
  const HWAVEIN h = devices().open.reserve();
  auto dev = std::make_shared<OpenDevice>();
  dev->backend = backend;
  dev->window = window;
  dev->queue = std::make_shared<WaveInQueue>(h, window, DWORD{f.nBlockAlign}, int{f.wBitsPerSample});
  MMRESULT r = backend->Open(deviceId, f, dev->queue, dev->stream);
  // Success without a stream counts as an error, because the later calls use the stream without
  // checking it. Nothing is in the table yet, so a failed device just goes away here.
  if (r != MMSYSERR_NOERROR || !dev->stream) return r != MMSYSERR_NOERROR ? r : MMSYSERR_ERROR;
  devices().open.put(h, dev);
  *handle = h;
  if (window) PostMessageA(window, MM_WIM_OPEN, static_cast<WPARAM>(h), 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size) {
  if (!find(handle)) return MMSYSERR_INVALHANDLE;
  if (!headerOk(header, size)) return MMSYSERR_INVALPARAM;
  // Preparing a header twice is harmless and leaves its flags as they are.
  if (WaveHeaderFlags(*header) & WHDR_PREPARED) return MMSYSERR_NOERROR;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size) {
  auto dev = find(handle);
  if (!dev) return MMSYSERR_INVALHANDLE;
  // Looser than headerOk: a caller that has already cleared lpData or the length can still
  // unprepare.
  if (!header || size != sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (dev->queue->Contains(header)) return WAVERR_STILLPLAYING;
  header->dwFlags = WaveHeaderFlags(*header) & ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, UINT size) {
  auto dev = find(handle);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!headerOk(header, size)) return MMSYSERR_INVALPARAM;
  if (!(WaveHeaderFlags(*header) & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  // A header can be in the queue only once; it may be added again after it has come back.
  if (dev->queue->Contains(header)) return WAVERR_STILLPLAYING;
  return dev->queue->Add(header);
}

MMRESULT waveInStart(HWAVEIN handle) {
  auto dev = find(handle);
  if (!dev) return MMSYSERR_INVALHANDLE;
  // A lost device is refused here, before its stream is asked for anything.
  if (dev->queue->Lost()) return MMSYSERR_NODRIVER;
  return dev->stream->Start();
}

// Buffers that hold no data yet stay queued, so a later start goes on filling them, and
// waveInClose refuses until they are returned.
MMRESULT waveInStop(HWAVEIN handle) { return halt(handle, &WaveInQueue::ReturnPartial); }

MMRESULT waveInReset(HWAVEIN handle) { return halt(handle, &WaveInQueue::ReturnAll); }

MMRESULT waveInClose(HWAVEIN handle) {
  auto dev = find(handle);
  if (!dev) return MMSYSERR_INVALHANDLE;
  // The caller has to get its buffers back first, usually through waveInReset; closing does not
  // return them itself.
  if (!dev->queue->Empty()) return WAVERR_STILLPLAYING;
  dev->stream->Stop();
  devices().open.remove(handle);
  finishClose(handle, *dev);
  return MMSYSERR_NOERROR;
}

uint64_t waveInOverruns(HWAVEIN handle) {
  auto dev = find(handle);
  // Counts this device only, and only while it is open; after the close its overruns remain in the
  // backend's total.
  return dev ? dev->queue->Overruns() : 0;
}

uint64_t waveInLostBytes(HWAVEIN handle) {
  auto dev = find(handle);
  return dev ? dev->queue->DroppedBytes() : 0;
}

}  // namespace melvora::platform
