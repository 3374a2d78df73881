#include "capture/WaveInRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace melvora {

using namespace platform;

WaveInRecorder::WaveInRecorder() : subclasser_("WaveInRecorder", this) {}

WaveInRecorder::~WaveInRecorder() {
  // The owner may be half gone by now: nothing more is handed to it.
  if (IsRecording()) Stop(false);
  if (Mixer_ != 0) {
    mixerClose(Mixer_);
    Mixer_ = 0;
  }
}

bool WaveInRecorder::IsRecording() const { return WaveIn_ != 0; }

int32_t WaveInRecorder::BufferCount() const { return BufferCount_; }
void WaveInRecorder::BufferCount(int32_t value) { BufferCount_ = value; }
int32_t WaveInRecorder::BufferSize() const { return BufferSize_; }
void WaveInRecorder::BufferSize(int32_t value) { BufferSize_ = value; }
int32_t WaveInRecorder::SelectedDevice() const { return SelectedDevice_; }

int32_t WaveInRecorder::DeviceCount() const { return static_cast<int32_t>(waveInGetNumDevs()); }

bool WaveInRecorder::DevicesAnswered() const { return waveInDevicesAnswered(); }

bool WaveInRecorder::ServiceReachable() const { return waveInServiceReachable(); }

std::string WaveInRecorder::DeviceName(int32_t index) const {
  WAVEINCAPSA caps{};
  waveInGetDevCapsA(static_cast<std::uintptr_t>(static_cast<UINT>(index)), &caps, sizeof caps);
  return std::string(caps.szPname, strnlen(caps.szPname, sizeof caps.szPname));
}

bool WaveInRecorder::SelectDevice(int32_t index) {
  if (index < 0 || index > DeviceCount() - 1) return false;
  SelectedDevice_ = -1;
  if (Mixer_ != 0) {
    mixerClose(Mixer_);
    Mixer_ = 0;
  }
  mixerOpen(&Mixer_, static_cast<UINT>(index), 0, 0, MIXER_OBJECTF_WAVEIN);
  if (Mixer_ != 0) {
    SelectedDevice_ = index;
    return true;
  }
  return false;
}

std::string WaveInRecorder::DeviceIdentity(int32_t index) const {
  if (index < 0) return {};
  return waveInDeviceIdentity(static_cast<UINT>(index));
}

void WaveInRecorder::SelectedDeviceMoved(int32_t index) {
  if (SelectedDevice_ < 0 || index < 0 || index > DeviceCount() - 1) return;
  SelectedDevice_ = index;
}

void WaveInRecorder::DeselectDevice() {
  SelectedDevice_ = -1;
  if (Mixer_ != 0) {
    mixerClose(Mixer_);
    Mixer_ = 0;
  }
}

bool WaveInRecorder::StartRecord(int32_t rate, int16_t channels) {
  if (IsRecording()) return false;

  // A fresh ring. Negative counts and sizes make an empty ring / empty buffers.
  lostBytes_ = 0;
  bytesPerSecond_ = 0;
  const int32_t count = std::max<int32_t>(0, BufferCount_);
  const int32_t size = std::max<int32_t>(0, BufferSize_);
  buffers_.clear();
  buffers_.resize(static_cast<std::size_t>(count));
  refused_.assign(static_cast<std::size_t>(count), false);
  queued_.assign(static_cast<std::size_t>(count), false);
  nextSlot_ = 0;
  ++run_;

  // The hidden window the device posts MM_WIM_DATA to, intercepted for this recorder.
  CreateNotifyWindow();

  // 16-bit PCM at the asked rate and channel count.
  const WAVEFORMATEX format = MakePCMFormat(rate, channels, 16);

  // The selected device, notifying the window; on refusal nothing stays open.
  HWAVEIN handle = 0;
  if (waveInOpen(&handle, static_cast<UINT>(SelectedDevice_), &format,
                 static_cast<std::uintptr_t>(NotifyWindow_), 0, CALLBACK_WINDOW) != 0) {
    WaveIn_ = 0;
    ReleaseNotifyWindow();
    return false;
  }
  WaveIn_ = handle;
  bytesPerSecond_ = format.nAvgBytesPerSec;

  // Each slot gets its samples and a prepared header that names its slot in dwUser; a
  // refused preparation undoes the ones before it and closes the device.
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    WaveBuffer& b = buffers_[i];
    b.Samples.assign(static_cast<std::size_t>(size / 2), 0);
    b.Header = WAVEHDR{};
    b.Header.lpData = reinterpret_cast<char*>(b.Samples.data());
    // Never more than the storage holds: an odd size leaves the last byte out.
    b.Header.dwBufferLength =
        static_cast<DWORD>(std::min<std::size_t>(static_cast<std::size_t>(size),
                                                 b.Samples.size() * sizeof(int16_t)));
    b.Header.dwUser = i;
    if (waveInPrepareHeader(WaveIn_, &b.Header, sizeof(WAVEHDR)) != 0) {
      for (std::size_t j = i; j-- > 0;)
        waveInUnprepareHeader(WaveIn_, &buffers_[j].Header, sizeof(WAVEHDR));
      waveInClose(WaveIn_);
      WaveIn_ = 0;
      ReleaseNotifyWindow();
      return false;
    }
  }

  // The device starts before the buffers are queued.
  if (waveInStart(WaveIn_) != 0) {
    for (auto& b : buffers_) waveInUnprepareHeader(WaveIn_, &b.Header, sizeof(WAVEHDR));
    waveInClose(WaveIn_);
    WaveIn_ = 0;
    ReleaseNotifyWindow();
    return false;
  }

  // The whole ring is queued, in slot order.
  for (std::size_t i = 0; i < buffers_.size(); ++i)
    queued_[i] = waveInAddBuffer(WaveIn_, &buffers_[i].Header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
  return true;
}

bool WaveInRecorder::StopRecord() {
  // From inside a handler the rest is not handed over: that would run the handler inside
  // itself, and the handler that stops wants the run to end where it is.
  return Stop(!delivering_);
}

bool WaveInRecorder::Stop(bool deliver) {
  if (WaveIn_ != 0) {
    waveInStop(WaveIn_);   // the buffer being filled comes back with what it holds
    waveInReset(WaveIn_);  // and every other queued one, empty
    // A handler that stopped (or stopped and restarted) the run itself has finished it.
    if (deliver && !DeliverReturned()) return true;
    lostBytes_ = waveInLostBytes(WaveIn_);  // the run's figure outlives its device
    for (auto& b : buffers_) waveInUnprepareHeader(WaveIn_, &b.Header, sizeof(WAVEHDR));
    waveInClose(WaveIn_);
    WaveIn_ = 0;
  }
  ReleaseNotifyWindow();
  return true;
}

bool WaveInRecorder::DeliverReturned() {
  // The device hands buffers back in the order they were queued, and each delivered slot is
  // queued again at once, so the oldest slot still at the device is the one after the last
  // delivered, and the others follow it round the ring. Those whose notification is still on
  // its way and the one the stop cut short hold sound; the rest came back empty.
  const uint64_t run = run_;
  const HWAVEIN device = WaveIn_;
  const std::size_t count = buffers_.size();
  const std::size_t first = nextSlot_;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t slot = (first + k) % count;
    if (!queued_[slot]) continue;
    queued_[slot] = false;
    const WAVEHDR& header = buffers_[slot].Header;
    if ((WaveHeaderFlags(header) & WHDR_DONE) == 0) continue;
    const auto lngLen = static_cast<int32_t>(header.dwBytesRecorded);
    if (lngLen <= 0) continue;
    Raise(slot, lngLen);
    if (run_ != run || WaveIn_ != device) return false;
  }
  return true;
}

void WaveInRecorder::Raise(std::size_t slot, int32_t lngLen) {
  if (!GotData) return;
  const bool outer = delivering_;
  delivering_ = true;
  // A failing handler is reported and capture goes on.
  try {
    GotData(buffers_[slot].Samples, lngLen);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "melvora: GotData handler failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "melvora: GotData handler failed\n");
  }
  delivering_ = outer;
}

uint64_t WaveInRecorder::LostMilliseconds() const {
  const uint64_t bytes = WaveIn_ != 0 ? waveInLostBytes(WaveIn_) : lostBytes_;
  return bytesPerSecond_ ? bytes * 1000 / bytesPerSecond_ : 0;
}

void WaveInRecorder::CreateNotifyWindow() {
  HWND window = CreateWindowExA(0, "STATIC", "WAVE_IN_WINDOW", 0, 0, 0, 0, 0, 0, 0,
                                GetModuleHandleA(nullptr), nullptr);
  NotifyWindow_ = window;
  HookNotifyWindow(window);
}

void WaveInRecorder::HookNotifyWindow(HWND window) {
  NotifyWindow_ = window;
  subclasser_.sc_Subclass(window, 0, this,
                          [this](bool before, bool& handled, LRESULT& result, HWND w, UINT m,
                                 WPARAM wp, LPARAM lp, std::intptr_t user) {
                            OnNotifyMessage(before, handled, result, w, m, wp, lp, user);
                          });
  subclasser_.AddHookMessage(window, MM_WIM_DATA, MSG_AFTER);
}

void WaveInRecorder::ReleaseNotifyWindow() {
  if (NotifyWindow_ != 0) subclasser_.sc_UnSubclass(NotifyWindow_);
  NotifyWindow_ = 0;
}

void WaveInRecorder::OnNotifyMessage(bool, bool&, LRESULT&, HWND, UINT message, WPARAM,
                                     LPARAM lParam, std::intptr_t) {
  if (message != MM_WIM_DATA) return;
  // Only a header of this run's ring is taken: any other address is not read at all.
  const auto* address = reinterpret_cast<const WAVEHDR*>(lParam);
  auto it = std::find_if(buffers_.begin(), buffers_.end(),
                         [address](const WaveBuffer& b) { return &b.Header == address; });
  if (it == buffers_.end()) return;
  // The slot and the byte count, read before the handler runs (it may restart capture).
  const WAVEHDR header = *address;
  const std::size_t slot = header.dwUser;
  if (slot >= buffers_.size()) return;
  const auto lngLen = static_cast<int32_t>(header.dwBytesRecorded);
  const uint64_t run = run_;
  queued_[slot] = false;
  nextSlot_ = (slot + 1) % buffers_.size();
  // The handler gets the slot's samples. A buffer comes back empty only from a device that
  // went away: it carries nothing.
  if (lngLen > 0) Raise(slot, lngLen);
  // The buffer goes back into the queue, unless a handler that stopped and restarted capture
  // rebuilt the ring: then the old slot is gone.
  if (run != run_) return;
  const HWAVEIN device = WaveIn_;
  const MMRESULT requeued = waveInAddBuffer(device, &buffers_[slot].Header, sizeof(WAVEHDR));
  queued_[slot] = requeued == MMSYSERR_NOERROR;
  if (requeued != MMSYSERR_NODRIVER || device == 0) return;
  // The device went away. It returns every queued buffer, each of which comes through here
  // once more; when the last one is back, the run is over.
  refused_[slot] = true;
  if (std::find(refused_.begin(), refused_.end(), false) != refused_.end()) return;
  StopRecord();
  if (DeviceLost) {
    try {
      DeviceLost();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "melvora: DeviceLost handler failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "melvora: DeviceLost handler failed\n");
    }
  }
}

// ---- Mixer input lines ----

namespace {

// A value transfer of `items` values per channel (one when the control has no items).
MIXERCONTROLDETAILS valueDetails(DWORD controlId, DWORD channels, DWORD items, uint32_t* values) {
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = controlId;
  details.cChannels = channels;
  details.cMultipleItems = items;
  details.cbDetails = 4;
  details.paDetails = values;
  return details;
}

bool isSelectionControl(const MIXERCONTROLA& c) {
  return (c.dwControlType & MIXERCONTROL_CONTROLTYPE_MUX) == MIXERCONTROL_CONTROLTYPE_MUX;
}

// Room for a selection control's items; a count beyond what the service takes is cut to it.
std::vector<uint32_t> readItems(HMIXER mixer, const MIXERCONTROLA& c) {
  std::vector<uint32_t> items(std::max<DWORD>(1, std::min<DWORD>(c.cMultipleItems, 1024)), 0);
  MIXERCONTROLDETAILS details =
      valueDetails(c.dwControlID, 1, static_cast<DWORD>(items.size()), items.data());
  mixerGetControlDetailsA(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE);
  return items;
}

}  // namespace

MIXERLINEA WaveInRecorder::DestinationLine(DWORD d) {
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  line.dwDestination = d;
  mixerGetLineInfoA(Mixer_, &line, MIXER_GETLINEINFOF_DESTINATION);
  return line;
}

MIXERLINEA WaveInRecorder::SourceLine(DWORD d, DWORD s) {
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  line.dwDestination = d;
  line.dwSource = s;
  mixerGetLineInfoA(Mixer_, &line, MIXER_GETLINEINFOF_SOURCE);
  return line;
}

DWORD WaveInRecorder::GetDestinationCount() {
  MIXERCAPSA caps{};
  mixerGetDevCapsA(Mixer_, &caps, sizeof caps);
  return caps.cDestinations;
}

DWORD WaveInRecorder::GetDestinationType(DWORD d) { return DestinationLine(d).dwComponentType; }

DWORD WaveInRecorder::GetSourceCount(DWORD d) { return DestinationLine(d).cConnections; }

std::string WaveInRecorder::GetSourceName(DWORD d, DWORD s) {
  const MIXERLINEA line = SourceLine(d, s);
  return std::string(line.szName, sizeof line.szName);
}

DWORD WaveInRecorder::GetSourceType(DWORD d, DWORD s) { return SourceLine(d, s).dwComponentType; }

DWORD WaveInRecorder::GetControlID(DWORD componentType, DWORD controlType, DWORD lineId) {
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = componentType;
  if (mixerGetLineInfoA(Mixer_, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) != 0) return 0;
  MIXERCONTROLA control{};
  MIXERLINECONTROLSA controls{};
  controls.cbStruct = sizeof controls;
  controls.dwLineID = lineId;
  controls.dwControlType = controlType;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof(MIXERCONTROLA);
  controls.pamxctrl = &control;
  if (mixerGetLineControlsA(Mixer_, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) != 0) return 0;
  return control.dwControlID;
}

// The transfer holds one value per channel the line reports (at least the two passed on, at
// most what the service takes); channels past the second get the second value on a write.
void WaveInRecorder::GetSourceVolume(DWORD d, DWORD s, uint32_t (&values)[2]) {
  const MIXERLINEA line = SourceLine(d, s);
  const DWORD id =
      GetControlID(line.dwComponentType, MIXERCONTROL_CONTROLTYPE_VOLUME, line.dwLineID);
  std::vector<uint32_t> room(std::max<DWORD>(2, std::min<DWORD>(line.cChannels, 32)), 0);
  MIXERCONTROLDETAILS details = valueDetails(id, line.cChannels, 0, room.data());
  mixerGetControlDetailsA(Mixer_, &details, MIXER_GETCONTROLDETAILSF_VALUE);
  values[0] = room[0];
  values[1] = room[1];
}

void WaveInRecorder::SetSourceVolume(DWORD d, DWORD s, const uint32_t (&values)[2]) {
  const MIXERLINEA line = SourceLine(d, s);
  const DWORD id =
      GetControlID(line.dwComponentType, MIXERCONTROL_CONTROLTYPE_VOLUME, line.dwLineID);
  std::vector<uint32_t> room(std::max<DWORD>(2, std::min<DWORD>(line.cChannels, 32)), values[1]);
  room[0] = values[0];
  MIXERCONTROLDETAILS details = valueDetails(id, line.cChannels, 0, room.data());
  mixerSetControlDetails(Mixer_, &details, MIXER_SETCONTROLDETAILSF_VALUE);
}

bool WaveInRecorder::LocateMux(std::vector<MIXERCONTROLA>& controls, bool& haveDestination) {
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  haveDestination =
      mixerGetLineInfoA(Mixer_, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) == 0 &&
      line.dwComponentType == MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  DWORD destination = haveDestination ? line.dwDestination : 0;
  line = MIXERLINEA{};
  line.cbStruct = sizeof line;
  line.dwDestination = destination;
  if (mixerGetLineInfoA(Mixer_, &line, MIXER_GETLINEINFOF_DESTINATION) != 0) return false;
  controls.assign(std::max<DWORD>(1, std::min<DWORD>(line.cControls, 1024)), MIXERCONTROLA{});
  MIXERLINECONTROLSA request{};
  request.cbStruct = sizeof request;
  request.dwLineID = line.dwLineID;
  request.dwControlType = MIXERCONTROL_CONTROLTYPE_MUX;
  request.cControls = static_cast<DWORD>(controls.size());
  request.cbmxctrl = sizeof(MIXERCONTROLA);
  request.pamxctrl = controls.data();
  return mixerGetLineControlsA(Mixer_, &request, MIXER_GETLINECONTROLSF_ONEBYTYPE) == 0;
}

bool WaveInRecorder::SetMuxSelection(int32_t item) {
  std::vector<MIXERCONTROLA> controls;
  bool haveDestination = false;
  if (!LocateMux(controls, haveDestination)) return false;
  // One pass over the capture destination's selection, whatever its position in the
  // destination list: passes repeated once per preceding destination would all be the same,
  // and none would run for a capture destination numbered 0 (every PulseAudio mixer). None
  // when the mixer has no capture destination.
  if (!haveDestination) return true;
  // A negative item is a line past the last one: writing it would clear every item.
  if (item < 0 || static_cast<DWORD>(item) >= controls[0].cMultipleItems) return true;
  for (const auto& c : controls) {
    if (!isSelectionControl(c) || c.cMultipleItems == 0) continue;
    std::vector<uint32_t> items = readItems(Mixer_, c);
    for (std::size_t k = 0; k < items.size(); ++k) items[k] = k == std::size_t(item) ? 1 : 0;
    MIXERCONTROLDETAILS details =
        valueDetails(c.dwControlID, 1, static_cast<DWORD>(items.size()), items.data());
    mixerSetControlDetails(Mixer_, &details, MIXER_SETCONTROLDETAILSF_VALUE);
  }
  return true;
}

int32_t WaveInRecorder::GetMuxSelection() {
  std::vector<MIXERCONTROLA> controls;
  bool haveDestination = false;
  if (!LocateMux(controls, haveDestination) || !haveDestination) return 0;
  int32_t selected = 0;
  for (const auto& c : controls) {
    if (!isSelectionControl(c) || c.cMultipleItems == 0) continue;
    std::vector<uint32_t> items = readItems(Mixer_, c);
    for (std::size_t k = 0; k < items.size(); ++k)
      if (items[k] != 0) selected = static_cast<int32_t>(k);
  }
  return selected;
}

int32_t WaveInRecorder::FindCaptureDestination() {
  DWORD count = GetDestinationCount();
  for (DWORD d = 0; d < count; ++d)
    if (GetDestinationType(d) == MIXERLINE_COMPONENTTYPE_DST_WAVEIN) return static_cast<int32_t>(d);
  return -1;
}

int32_t WaveInRecorder::MixerLineCount() {
  if (SelectedDevice_ < 0) return 0;
  int32_t d = FindCaptureDestination();
  return d < 0 ? 0 : static_cast<int32_t>(GetSourceCount(static_cast<DWORD>(d)));
}

std::string WaveInRecorder::MixerLineName(int32_t index) {
  if (SelectedDevice_ < 0) return "";
  int32_t d = FindCaptureDestination();
  if (d < 0) return "";
  return GetSourceName(static_cast<DWORD>(d), static_cast<DWORD>(index));
}

bool WaveInRecorder::SelectMixerLine(int32_t index) {
  if (SelectedDevice_ < 0) return false;
  return SetMuxSelection(MixerLineCount() - index - 1);
}

int32_t WaveInRecorder::SelectedMixerLine() { return MixerLineCount() - GetMuxSelection() - 1; }

int32_t WaveInRecorder::MixerLineType(int32_t index) {
  if (index == -1) index = SelectedMixerLine();
  int32_t d = FindCaptureDestination();
  if (d < 0) return 0;
  return static_cast<int32_t>(GetSourceType(static_cast<DWORD>(d), static_cast<DWORD>(index)));
}

int32_t WaveInRecorder::MixerLineVolume() {
  int32_t d = FindCaptureDestination();
  if (d < 0) return 0;
  uint32_t values[2] = {0, 0};
  GetSourceVolume(static_cast<DWORD>(d), static_cast<DWORD>(SelectedMixerLine()), values);
  return static_cast<int32_t>(values[0]);
}

void WaveInRecorder::MixerLineVolume(int32_t value) {
  int32_t d = FindCaptureDestination();
  if (d < 0) return;
  const auto v = static_cast<uint32_t>(value);
  const uint32_t values[2] = {v, v};
  SetSourceVolume(static_cast<DWORD>(d), static_cast<DWORD>(SelectedMixerLine()), values);
}

}  // namespace melvora
