/*
 * Answers mixer calls by turning the caller's fixed-size records into requests on a MixerDevice
 * and copying the results back. mixerOpen gets a device from the installed backend and enters it
 * in one shared handle table; later calls find it there by handle. Queries about lines and
 * controls ask the device for a new topology and fill the caller's record from it, so no layout is
 * kept between calls. Reading and writing control values both go through ValueTransfer::Check,
 * then pass the values through a local vector. Refusals come before a record is filled, apart from
 * mixerOpen, which zeroes the handle first.
 */
#include "platform/mixer/mixer.h"

#include <algorithm>
#include <cstring>

#include "platform/core/backend_slot.h"
#include "platform/core/handle_table.h"
#include "platform/core/text.h"
#include "platform/mixer/mixer_backend.h"
#include "platform/mixer/mixer_pulse.h"

namespace melvora::platform {
namespace {

// The open mixers; the table guards itself.
HandleTable<HMIXER, MixerDevice>& openMixers() {
  static HandleTable<HMIXER, MixerDevice> table{0x7010, 4};
  return table;
}

// The backend in use. Closing a mixer is dropping its handle; the device object goes with its
// last user.
BackendSlot<MixerBackend>& backendSlot() {
  static BackendSlot<MixerBackend> slot{MakePulseMixerBackend, [] { openMixers().removeAll(); }};
  return slot;
}

// The returned pointer shares ownership, so a caller that holds it keeps the device alive through
// its call even if the handle is removed meanwhile. It is null for a handle not in the table.
std::shared_ptr<MixerDevice> find(HMIXEROBJ h) { return openMixers().find(h); }

// The caller's record is both question and answer. Callers must copy out the dwDestination,
// dwSource or key they need before calling this, because the whole record is reset here.
void fillLine(MIXERLINEA& out, const MixerLineDesc& line, DWORD destination, DWORD source,
              bool isSource, DWORD connections) {
  // These two fields belong to the caller and must survive the reset below: the size it declared
  // and its own dwUser value.
  DWORD cb = out.cbStruct;
  std::uintptr_t user = out.dwUser;
  out = MIXERLINEA{};
  out.cbStruct = cb;
  out.dwUser = user;
  out.dwDestination = destination;
  out.dwSource = source;
  out.dwLineID = line.lineId;
  out.fdwLine = MIXERLINE_LINEF_ACTIVE | (isSource ? MIXERLINE_LINEF_SOURCE : 0);
  out.dwComponentType = line.componentType;
  out.cChannels = line.channels;
  out.cConnections = connections;
  out.cControls = static_cast<DWORD>(line.controls.size());
  CopyNameField(line.name, out.szShortName);
  CopyNameField(line.name, out.szName);
}

// Resets the record first, so fields not set here, such as both minimums, read as zero.
void fillControl(MIXERCONTROLA& out, const MixerControlDesc& c) {
  out = MIXERCONTROLA{};
  out.cbStruct = sizeof(MIXERCONTROLA);
  out.dwControlID = c.id;
  out.dwControlType = c.type;
  out.cMultipleItems = c.multipleItems;
  CopyNameField(c.name, out.szShortName);
  CopyNameField(c.name, out.szName);
  // A volume runs over 0..65535, which is 65536 distinct steps. Any other control here is a
  // selection, whose items are 0 or 1.
  if (c.type == MIXERCONTROL_CONTROLTYPE_VOLUME) {
    out.Bounds.dwMaximum = 65535;
    out.Metrics.cSteps = 65536;
  } else {
    out.Bounds.dwMaximum = 1;
  }
}

// The result points into t and is valid only while t lives unchanged. Null means no destination or
// source has that id.
const MixerLineDesc* findLine(const MixerTopology& t, DWORD lineId) {
  for (const auto& d : t.destinations) {
    if (d.lineId == lineId) return &d;
    for (const auto& s : d.sources)
      if (s.lineId == lineId) return &s;
  }
  return nullptr;
}

// Checks each destination's own controls before those of its sources. As with findLine, the result
// points into t, so it must be copied if it is to outlast the topology.
const MixerControlDesc* findControl(const MixerTopology& t, DWORD controlId) {
  auto inLine = [controlId](const MixerLineDesc& l) -> const MixerControlDesc* {
    for (const auto& c : l.controls)
      if (c.id == controlId) return &c;
    return nullptr;
  };
  for (const auto& d : t.destinations) {
    if (auto c = inLine(d)) return c;
    for (const auto& s : d.sources)
      if (auto c = inLine(s)) return c;
  }
  return nullptr;
}

// Values are copied as 4-byte units, hence the fixed cbDetails. The upper limits bound the buffer
// allocated later: 32 channels of 1024 items are 32768 values, or 131072 bytes.
bool detailsOk(const MIXERCONTROLDETAILS* d) {
  return d && d->cbStruct == sizeof(MIXERCONTROLDETAILS) && d->cbDetails == 4 && d->paDetails &&
         d->cChannels >= 1 && d->cChannels <= 32 && d->cMultipleItems <= 1024;
}

// What a value transfer in either direction names, found after the checks both share: an
// open mixer, a well-formed request with the one known flag, and a control of that mixer.
struct ValueTransfer {
  std::shared_ptr<MixerDevice> device;
  MixerControlDesc control;
  std::size_t count = 0;  // cChannels x max(1, cMultipleItems) values

  // The order decides which error a caller sees when several things are wrong: handle, record,
  // flag, device, then control. details is not read until detailsOk has ruled out null. device,
  // control and count are ready for use only after MMSYSERR_NOERROR.
  MMRESULT Check(HMIXEROBJ mixer, const MIXERCONTROLDETAILS* details, DWORD flags,
                 DWORD valueFlag) {
    device = find(mixer);
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!detailsOk(details)) return MMSYSERR_INVALPARAM;
    // Only the low four bits select the kind of request; object-type bits such as
    // MIXER_OBJECTF_HMIXER pass through unnoticed.
    if ((flags & 0x0F) != valueFlag) return MMSYSERR_INVALFLAG;
    MixerTopology t;
    if (!device->Topology(t)) return MMSYSERR_NODRIVER;
    const MixerControlDesc* c = findControl(t, details->dwControlID);
    if (!c) return MIXERR_INVALCONTROL;
    // Copied because c points into t, which ends with this function.
    control = *c;
    // Zero items means one value per channel: 2 channels with 0 items give 2 values, 2 channels
    // with 3 items give 6. Widening before the multiplication keeps it in size_t.
    count = std::size_t(details->cChannels) * std::max<DWORD>(1, details->cMultipleItems);
    return MMSYSERR_NOERROR;
  }
};

}  // namespace

void setMixerBackend(std::shared_ptr<MixerBackend> backend) {
  backendSlot().install(std::move(backend));
}

std::shared_ptr<MixerBackend> mixerBackend() { return backendSlot().get(); }

MMRESULT mixerOpen(HMIXER* handle, UINT id, std::uintptr_t, std::uintptr_t, DWORD flags) {
  // Cleared before any check, so every later refusal leaves the caller with handle 0.
  if (handle) *handle = 0;
  if (!handle) return MMSYSERR_INVALPARAM;
  auto backend = mixerBackend();
  std::shared_ptr<MixerDevice> dev;
  if ((flags & 0xF0000000u) == MIXER_OBJECTF_WAVEIN) {
    // The mapper stands for no particular device, so it is taken as wave-input device 0.
    UINT index = id == WAVE_MAPPER ? 0 : id;
    dev = backend->OpenForWaveIn(index);
  } else if ((flags & 0xF0000000u) == MIXER_OBJECTF_MIXER) {
    dev = backend->Open(id);
  } else {
    return MMSYSERR_INVALFLAG;
  }
  if (!dev) return MMSYSERR_NODRIVER;
  *handle = openMixers().add(std::move(dev));
  return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER handle) {
  return openMixers().remove(handle) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

UINT mixerGetNumDevs() { return mixerBackend()->DeviceCount(); }

MMRESULT mixerGetDevCapsA(std::uintptr_t id, MIXERCAPSA* caps, UINT size) {
  if (!caps || size < sizeof(MIXERCAPSA)) return MMSYSERR_INVALPARAM;
  std::shared_ptr<MixerDevice> dev = find(id);
  // An open handle wins over an index of the same number. The range test keeps the cast from
  // dropping high bits: on a 64-bit platform 0x100000002 would otherwise open mixer 2. A device
  // opened here gets no handle and is released on return.
  if (!dev && id <= 0xFFFFFFFFu) dev = mixerBackend()->Open(static_cast<UINT>(id));
  if (!dev) return MMSYSERR_BADDEVICEID;
  MixerTopology t;
  if (!dev->Topology(t)) return MMSYSERR_NODRIVER;
  *caps = MIXERCAPSA{};
  CopyNameField(t.name, caps->szPname);
  caps->cDestinations = static_cast<DWORD>(t.destinations.size());
  return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags) {
  auto dev = find(mixer);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!line || line->cbStruct != sizeof(MIXERLINEA)) return MMSYSERR_INVALPARAM;
  MixerTopology t;
  if (!dev->Topology(t)) return MMSYSERR_NODRIVER;
  const auto& dests = t.destinations;
  switch (flags & 0x0F) {
    case MIXER_GETLINEINFOF_DESTINATION: {
      DWORD d = line->dwDestination;
      if (d >= dests.size()) return MIXERR_INVALLINE;
      fillLine(*line, dests[d], d, 0, false, static_cast<DWORD>(dests[d].sources.size()));
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINEINFOF_SOURCE: {
      DWORD d = line->dwDestination, s = line->dwSource;
      // The destination is tested first because the source test indexes dests with it.
      if (d >= dests.size() || s >= dests[d].sources.size()) return MIXERR_INVALLINE;
      fillLine(*line, dests[d].sources[s], d, s, true, 0);
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINEINFOF_LINEID:
    case MIXER_GETLINEINFOF_COMPONENTTYPE: {
      bool byId = (flags & 0x0F) == MIXER_GETLINEINFOF_LINEID;
      // The key is taken by value before the search, since fillLine overwrites the field it came
      // from.
      DWORD key = byId ? line->dwLineID : line->dwComponentType;
      auto match = [&](const MixerLineDesc& l) {
        return byId ? l.lineId == key : l.componentType == key;
      };
      // All destinations are tried before any source, and the first match wins. If two sources
      // share a component type, a search by type therefore reports the one with the lower index.
      for (DWORD d = 0; d < dests.size(); ++d) {
        if (match(dests[d])) {
          fillLine(*line, dests[d], d, 0, false, static_cast<DWORD>(dests[d].sources.size()));
          return MMSYSERR_NOERROR;
        }
      }
      for (DWORD d = 0; d < dests.size(); ++d) {
        for (DWORD s = 0; s < dests[d].sources.size(); ++s) {
          if (match(dests[d].sources[s])) {
            fillLine(*line, dests[d].sources[s], d, s, true, 0);
            return MMSYSERR_NOERROR;
          }
        }
      }
      return MIXERR_INVALLINE;
    }
    default:
      return MMSYSERR_INVALFLAG;
  }
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls, DWORD flags) {
  auto dev = find(mixer);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!controls || controls->cbStruct != sizeof(MIXERLINECONTROLSA) || !controls->pamxctrl ||
      controls->cControls < 1 || controls->cbmxctrl < sizeof(MIXERCONTROLA)) {
    return MMSYSERR_INVALPARAM;
  }
  MixerTopology t;
  if (!dev->Topology(t)) return MMSYSERR_NODRIVER;
  // Records are cbmxctrl bytes apart; copy through a local so no misaligned access happens.
  auto put = [controls](DWORD i, const MixerControlDesc& c) {
    MIXERCONTROLA rec;
    fillControl(rec, c);
    std::memcpy(reinterpret_cast<char*>(controls->pamxctrl) + std::size_t(i) * controls->cbmxctrl,
                &rec, sizeof rec);
  };
  switch (flags & 0x0F) {
    case MIXER_GETLINECONTROLSF_ALL: {
      const MixerLineDesc* l = findLine(t, controls->dwLineID);
      if (!l) return MIXERR_INVALLINE;
      // An array too small for all the controls is refused whole rather than filled in part.
      if (controls->cControls < l->controls.size()) return MMSYSERR_INVALPARAM;
      for (DWORD i = 0; i < l->controls.size(); ++i) put(i, l->controls[i]);
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYID: {
      const MixerControlDesc* c = findControl(t, controls->dwControlType);
      if (!c) return MIXERR_INVALCONTROL;
      put(0, *c);
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYTYPE: {
      const MixerLineDesc* l = findLine(t, controls->dwLineID);
      if (!l) return MIXERR_INVALLINE;
      // The first control of the wanted type is taken, so later ones of the same type on this line
      // are reachable only by id or by listing all.
      const MixerControlDesc* found = nullptr;
      for (const auto& c : l->controls)
        if (c.type == controls->dwControlType) { found = &c; break; }
      // A multiple-select mixer answers a question for the single-select kind.
      if (!found && controls->dwControlType == MIXERCONTROL_CONTROLTYPE_MUX) {
        for (const auto& c : l->controls)
          if (c.type == MIXERCONTROL_CONTROLTYPE_MIXER) { found = &c; break; }
      }
      if (!found) return MIXERR_INVALCONTROL;
      put(0, *found);
      return MMSYSERR_NOERROR;
    }
    default:
      return MMSYSERR_INVALFLAG;
  }
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
  ValueTransfer t;
  const MMRESULT checked = t.Check(mixer, details, flags, MIXER_GETCONTROLDETAILSF_VALUE);
  if (checked != MMSYSERR_NOERROR) return checked;
  std::vector<uint32_t> values(t.count, 0);
  MMRESULT r = t.device->GetValues(t.control, details->cChannels, details->cMultipleItems,
                                   values.data());
  // Copied only on success, so a failed read leaves the caller's array as it was.
  if (r == MMSYSERR_NOERROR) std::memcpy(details->paDetails, values.data(), t.count * 4);
  return r;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
  ValueTransfer t;
  const MMRESULT checked = t.Check(mixer, details, flags, MIXER_SETCONTROLDETAILSF_VALUE);
  if (checked != MMSYSERR_NOERROR) return checked;
  // The device gets an aligned uint32_t array this way, whatever the alignment of the caller's
  // paDetails.
  std::vector<uint32_t> values(t.count);
  std::memcpy(values.data(), details->paDetails, t.count * 4);
  return t.device->SetValues(t.control, details->cChannels, details->cMultipleItems,
                             values.data());
}

}  // namespace melvora::platform
