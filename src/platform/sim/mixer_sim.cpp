/*
 * Serves mixers from memory: Open wraps a copy of a topology in a device whose value calls go back
 * to the owning SimulatedMixer. Values are kept there by control id alone, so they outlast the
 * devices, and mixers that use the same id share them. Set also logs what it was sent.
 */
#include "platform/sim/mixer_sim.h"

#include <algorithm>

namespace melvora::platform {
namespace {

class SimMixerDevice : public MixerDevice {
 public:
  SimMixerDevice(SimulatedMixer& owner, MixerTopology topology)
      : owner_(owner), topology_(std::move(topology)) {}
  bool Topology(MixerTopology& t) override {
    t = topology_;
    return true;
  }
  MMRESULT GetValues(const MixerControlDesc& c, DWORD channels, DWORD items,
                     uint32_t* values) override {
    // A control without items still has one value per channel: 2 channels and 0 items make 2
    // values, 2 channels and 3 items make 6.
    return owner_.Get(c.id, std::size_t(channels) * std::max<DWORD>(1, items), values);
  }
  MMRESULT SetValues(const MixerControlDesc& c, DWORD channels, DWORD items,
                     const uint32_t* values) override {
    return owner_.Set(c.id, std::size_t(channels) * std::max<DWORD>(1, items), values);
  }

 private:
  // The backend outlives its devices: the service drops every mixer handle before it lets an
  // installed backend go.
  SimulatedMixer& owner_;
  // A copy, so mixers added later, which may move the stored entries, do not affect an open
  // device.
  MixerTopology topology_;
};

}  // namespace

int SimulatedMixer::AddMixer(int waveInDevice, MixerTopology topology) {
  mixers_.push_back(Entry{waveInDevice, std::move(topology)});
  return static_cast<int>(mixers_.size()) - 1;
}

int SimulatedMixer::OpenCount() const {
  return static_cast<int>(std::count_if(opened_.begin(), opened_.end(),
                                        [](const auto& w) { return !w.expired(); }));
}

UINT SimulatedMixer::DeviceCount() { return static_cast<UINT>(mixers_.size()); }

std::shared_ptr<MixerDevice> SimulatedMixer::Open(UINT mixerIndex) {
  if (mixerIndex >= mixers_.size()) return nullptr;
  auto dev = std::make_shared<SimMixerDevice>(*this, mixers_[mixerIndex].topology);
  opened_.push_back(dev);
  return dev;
}

std::shared_ptr<MixerDevice> SimulatedMixer::OpenForWaveIn(UINT waveInDevice) {
  for (UINT i = 0; i < mixers_.size(); ++i) {
    // The sign is checked before the cast; otherwise -1 would turn into the largest UINT, which is
    // WAVE_MAPPER, and match it.
    if (mixers_[i].waveIn >= 0 && static_cast<UINT>(mixers_[i].waveIn) == waveInDevice)
      return Open(i);
  }
  return nullptr;
}

MMRESULT SimulatedMixer::Get(DWORD controlId, std::size_t count, uint32_t* values) {
  const auto& v = values_[controlId];
  // Positions past the stored values read as 0, and so does a control that was never set.
  for (std::size_t i = 0; i < count; ++i) values[i] = i < v.size() ? v[i] : 0;
  return MMSYSERR_NOERROR;
}

MMRESULT SimulatedMixer::Set(DWORD controlId, std::size_t count, const uint32_t* values) {
  std::vector<uint32_t> sent(values, values + count);
  writes_.push_back(Write{controlId, sent});
  auto& v = values_[controlId];
  // Grows but never shrinks: sending 2 values to a control that holds 4 replaces the first 2 and
  // keeps the rest.
  if (v.size() < count) v.resize(count, 0);
  std::copy(sent.begin(), sent.end(), v.begin());
  return MMSYSERR_NOERROR;
}

MixerLineDesc SimSourceLine(DWORD lineId, DWORD componentType, DWORD channels,
                            const std::string& name, DWORD volumeControlId) {
  MixerLineDesc l;
  l.lineId = lineId;
  l.componentType = componentType;
  l.channels = channels;
  l.name = name;
  // An id of 0 makes a line without a volume control.
  if (volumeControlId)
    l.controls.push_back(MixerControlDesc{volumeControlId, MIXERCONTROL_CONTROLTYPE_VOLUME, 0,
                                          "Volume"});
  return l;
}

MixerDestinationDesc SimWaveInDestination(DWORD lineId, std::vector<MixerLineDesc> sources,
                                          DWORD muxControlId, DWORD muxType) {
  MixerDestinationDesc d;
  d.lineId = lineId;
  d.componentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  d.channels = 2;
  d.name = "Recording Control";
  // sources is counted here, before the move below empties it.
  d.controls.push_back(MixerControlDesc{muxControlId, muxType,
                                        static_cast<DWORD>(sources.size()), "Mux"});
  d.sources = std::move(sources);
  return d;
}

}  // namespace melvora::platform
