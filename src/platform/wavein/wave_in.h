#pragma once
// Wave-input service: capture devices, opened for PCM at a given rate and channel count, that
// fill caller-owned buffers queued with waveInAddBuffer.
//
// Contract:
//  - All calls on the user-interface thread (the backend thread never calls the caller).
//  - Queued buffers are filled in queue order, whole sample frames only. A filled buffer gets
//    dwBytesRecorded, loses WHDR_INQUEUE and gains WHDR_DONE; with CALLBACK_WINDOW the device
//    then posts MM_WIM_DATA to the window (wParam = device handle, lParam = header address).
//    MM_WIM_OPEN and MM_WIM_CLOSE are posted at open and close.
//  - waveInStop returns the buffer being filled if it holds data; waveInReset returns every
//    queued buffer. After either returns the device writes into no buffer any more.
//  - A device that goes away during capture returns every queued buffer and refuses new ones
//    (MMSYSERR_NODRIVER); stop, reset, unprepare and close still work.
//  - A caller polling WHDR_DONE from the user-interface thread reads the flags with
//    WaveHeaderFlags, since the backend thread writes them.
//  - No call waits on the sound server for longer than its deadline (platform/pulse, 1.5 s).
//    A server that does not answer in time fails open and start (MMSYSERR_NODRIVER); stop,
//    reset and close then ask nothing more of it and return at once, so a recording always
//    stops within 2 s.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/mm_result.h"
#include "platform/core/wave_format.h"
#include "platform/core/wave_mapper.h"
#include "platform/windows/windows.h"

namespace melvora::platform {

using HWAVEIN = std::uintptr_t;

constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;

constexpr UINT MM_WIM_OPEN = 0x3BE;
constexpr UINT MM_WIM_CLOSE = 0x3BF;
constexpr UINT MM_WIM_DATA = 0x3C0;

constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_INQUEUE = 0x10;

// dwFormats bits: rate class (11.025, 22.05, 44.1, 48, 96 kHz), mono/stereo, 8/16 bits.
constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001;
constexpr DWORD WAVE_FORMAT_1S08 = 0x00000002;
constexpr DWORD WAVE_FORMAT_1M16 = 0x00000004;
constexpr DWORD WAVE_FORMAT_1S16 = 0x00000008;
constexpr DWORD WAVE_FORMAT_2M08 = 0x00000010;
constexpr DWORD WAVE_FORMAT_2S08 = 0x00000020;
constexpr DWORD WAVE_FORMAT_2M16 = 0x00000040;
constexpr DWORD WAVE_FORMAT_2S16 = 0x00000080;
constexpr DWORD WAVE_FORMAT_4M08 = 0x00000100;
constexpr DWORD WAVE_FORMAT_4S08 = 0x00000200;
constexpr DWORD WAVE_FORMAT_4M16 = 0x00000400;
constexpr DWORD WAVE_FORMAT_4S16 = 0x00000800;
constexpr DWORD WAVE_FORMAT_48M08 = 0x00001000;
constexpr DWORD WAVE_FORMAT_48S08 = 0x00002000;
constexpr DWORD WAVE_FORMAT_48M16 = 0x00004000;
constexpr DWORD WAVE_FORMAT_48S16 = 0x00008000;
constexpr DWORD WAVE_FORMAT_96M08 = 0x00010000;
constexpr DWORD WAVE_FORMAT_96S08 = 0x00020000;
constexpr DWORD WAVE_FORMAT_96M16 = 0x00040000;
constexpr DWORD WAVE_FORMAT_96S16 = 0x00080000;
constexpr DWORD WAVE_FORMATS_ALL = 0x000FFFFF;

// A capture buffer header. The caller owns the header and the memory lpData points to; both
// must stay in place from waveInPrepareHeader to waveInUnprepareHeader.
struct WAVEHDR {
  char* lpData = nullptr;
  DWORD dwBufferLength = 0;
  DWORD dwBytesRecorded = 0;
  std::uintptr_t dwUser = 0;
  DWORD dwFlags = 0;
  DWORD dwLoops = 0;
  WAVEHDR* lpNext = nullptr;
  std::uintptr_t reserved = 0;
};

// Device capabilities: szPname is the product name, NUL-terminated within its 32 bytes.
struct WAVEINCAPSA {
  uint16_t wMid = 0;
  uint16_t wPid = 0;
  uint32_t vDriverVersion = 0;
  char szPname[32] = {};
  DWORD dwFormats = 0;
  uint16_t wChannels = 0;
  uint16_t wReserved1 = 0;
};
static_assert(sizeof(WAVEINCAPSA) == 48, "capabilities record is 48 bytes");

UINT waveInGetNumDevs();
MMRESULT waveInGetDevCapsA(std::uintptr_t deviceId, WAVEINCAPSA* caps, UINT size);
MMRESULT waveInOpen(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format,
                    std::uintptr_t callback, std::uintptr_t instance, DWORD flags);
MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT size);
MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, UINT size);
MMRESULT waveInStart(HWAVEIN handle);
MMRESULT waveInStop(HWAVEIN handle);
MMRESULT waveInReset(HWAVEIN handle);
MMRESULT waveInClose(HWAVEIN handle);

// The device's identity (wave_in_backend.h): stable while the device exists, unique among
// the devices; empty for an unknown index.
std::string waveInDeviceIdentity(UINT deviceId);

// Whether the last device query (waveInGetNumDevs, waveInGetDevCapsA, waveInDeviceIdentity)
// got the service's answer. False when no sound server was reached or it did not answer in
// time: a count of 0 then means "not known", not "no devices". User-interface thread.
bool waveInDevicesAnswered();

// Whether the last waveInGetNumDevs found a capture service at all: false when none is
// running (nothing listens at the sound server's address), as against one that is frozen or
// busy, which is reached but does not answer. User-interface thread.
bool waveInServiceReachable();

// dwFlags read with the ordering the backend thread writes it with (dwBytesRecorded is
// valid once WHDR_DONE is seen).
DWORD WaveHeaderFlags(const WAVEHDR& header);

// How often an open device lost captured data: once per dry spell in which data found no
// queued buffer, and once per loss the sound server reported (0 for an unknown handle).
uint64_t waveInOverruns(HWAVEIN handle);
// How many bytes of captured sound an open device lost so far, by either cause (0 for an
// unknown handle). A backend that holds sound back until a buffer is queued loses only when
// its own hold is full.
uint64_t waveInLostBytes(HWAVEIN handle);

class WaveInBackend;  // wave_in_backend.h

// The backend behind the service. The default is PulseAudio; tests install the simulation.
// Installing a backend first closes every open device: its queued buffers come back as on
// waveInReset, MM_WIM_CLOSE is posted, and its handle is no longer valid (the rule of every
// service's backend slot, platform/core/backend_slot.h).
void setWaveInBackend(std::shared_ptr<WaveInBackend> backend);
std::shared_ptr<WaveInBackend> waveInBackend();

}  // namespace melvora::platform
