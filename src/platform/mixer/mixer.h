#pragma once
// Audio mixer service: for each capture device, a mixer whose wave-in destination has the
// device's input lines as sources, a selection control choosing the line recorded from and a
// volume control per line.
//
// Contract: all calls on the user-interface thread. Records carry their own size in cbStruct;
// a wrong size or a missing array is refused with MMSYSERR_INVALPARAM and writes nothing.
// Control values are 32-bit unsigned: volumes in 0..65535, selection items 0 or 1.
// No call waits on the sound server for longer than its deadline (platform/pulse): a server
// that does not answer in time fails the call, and the mixer's later calls fail at once.
#include <cstdint>
#include <memory>

#include "platform/core/integer_types.h"
#include "platform/core/mm_result.h"
#include "platform/core/wave_mapper.h"

namespace melvora::platform {

using HMIXER = std::uintptr_t;
using HMIXEROBJ = std::uintptr_t;

constexpr MMRESULT MIXERR_INVALLINE = 1024;
constexpr MMRESULT MIXERR_INVALCONTROL = 1025;
constexpr MMRESULT MIXERR_INVALVALUE = 1026;

constexpr DWORD MIXER_OBJECTF_MIXER = 0x00000000;
constexpr DWORD MIXER_OBJECTF_WAVEIN = 0x20000000;
constexpr DWORD MIXER_OBJECTF_HMIXER = 0x80000000;

constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0;
constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 1;
constexpr DWORD MIXER_GETLINEINFOF_LINEID = 2;
constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 3;

constexpr DWORD MIXER_GETLINECONTROLSF_ALL = 0;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYID = 1;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYTYPE = 2;

constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0;
constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0;

constexpr DWORD MIXERLINE_LINEF_ACTIVE = 0x00000001;
constexpr DWORD MIXERLINE_LINEF_SOURCE = 0x80000000;

constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 7;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED = 0x1000;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_DIGITAL = 0x1001;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1002;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER = 0x1004;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC = 0x1005;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1008;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_ANALOG = 0x100A;

constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUX = 0x70010001;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_MIXER = 0x71010001;

struct MIXERCAPSA {
  uint16_t wMid = 0;
  uint16_t wPid = 0;
  uint32_t vDriverVersion = 0;
  char szPname[32] = {};
  DWORD fdwSupport = 0;
  DWORD cDestinations = 0;
};

struct MIXERLINEA {
  DWORD cbStruct = 0;
  DWORD dwDestination = 0;
  DWORD dwSource = 0;
  DWORD dwLineID = 0;
  DWORD fdwLine = 0;
  std::uintptr_t dwUser = 0;
  DWORD dwComponentType = 0;
  DWORD cChannels = 0;
  DWORD cConnections = 0;
  DWORD cControls = 0;
  char szShortName[16] = {};
  char szName[64] = {};
  struct {
    DWORD dwType = 0;
    DWORD dwDeviceID = 0;
    uint16_t wMid = 0;
    uint16_t wPid = 0;
    uint32_t vDriverVersion = 0;
    char szPname[32] = {};
  } Target;
};

struct MIXERCONTROLA {
  DWORD cbStruct = 0;
  DWORD dwControlID = 0;
  DWORD dwControlType = 0;
  DWORD fdwControl = 0;
  DWORD cMultipleItems = 0;
  char szShortName[16] = {};
  char szName[64] = {};
  struct {
    DWORD dwMinimum = 0;
    DWORD dwMaximum = 0;
    DWORD dwReserved[4] = {};
  } Bounds;
  struct {
    DWORD cSteps = 0;
    DWORD cbCustomData = 0;
    DWORD dwReserved[4] = {};
  } Metrics;
};
static_assert(sizeof(MIXERCONTROLA) == 148, "control record is 148 bytes");

struct MIXERLINECONTROLSA {
  DWORD cbStruct = 0;
  DWORD dwLineID = 0;
  DWORD dwControlType = 0;  // the control id instead, with MIXER_GETLINECONTROLSF_ONEBYID
  DWORD cControls = 0;
  DWORD cbmxctrl = 0;
  MIXERCONTROLA* pamxctrl = nullptr;
};

struct MIXERCONTROLDETAILS {
  DWORD cbStruct = 0;
  DWORD dwControlID = 0;
  DWORD cChannels = 0;
  DWORD cMultipleItems = 0;
  DWORD cbDetails = 0;
  void* paDetails = nullptr;  // cChannels x max(1, cMultipleItems) values of cbDetails (4) bytes
};

// mixerOpen: with MIXER_OBJECTF_WAVEIN, id is a wave-input device index (or WAVE_MAPPER);
// otherwise a mixer index. *handle is 0 when the device has no mixer.
MMRESULT mixerOpen(HMIXER* handle, UINT id, std::uintptr_t callback, std::uintptr_t instance,
                   DWORD flags);
MMRESULT mixerClose(HMIXER handle);
UINT mixerGetNumDevs();
// id: an open mixer handle or a mixer index.
MMRESULT mixerGetDevCapsA(std::uintptr_t id, MIXERCAPSA* caps, UINT size);
MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags);
MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls, DWORD flags);
MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);
MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);

class MixerBackend;  // mixer_backend.h

// The backend behind the service. The default is PulseAudio; tests install the simulation.
// Installing a backend first closes every open mixer handle (platform/core/backend_slot.h).
void setMixerBackend(std::shared_ptr<MixerBackend> backend);
std::shared_ptr<MixerBackend> mixerBackend();

}  // namespace melvora::platform
