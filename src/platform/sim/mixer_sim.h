#pragma once
// A simulated mixer backend for tests: each mixer is a topology the test describes, tied to a
// wave-input device index (or to none); control values live here and every write is logged
// with exactly the values the caller sent.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/mixer/mixer_backend.h"

namespace melvora::platform {

class SimulatedMixer : public MixerBackend {
 public:
  struct Write {
    DWORD controlId;
    std::vector<uint32_t> values;
  };

  // Adds a mixer; waveInDevice < 0 for a mixer that belongs to no capture device.
  // Returns its mixer index.
  int AddMixer(int waveInDevice, MixerTopology topology);
  // Current values of a control (channels x max(1, items)); set to seed or check them.
  std::vector<uint32_t>& Values(DWORD controlId) { return values_[controlId]; }
  const std::vector<Write>& Writes() const { return writes_; }
  void ClearWrites() { writes_.clear(); }
  int OpenCount() const;  // mixers opened and not closed yet

  // MixerBackend
  UINT DeviceCount() override;
  std::shared_ptr<MixerDevice> Open(UINT mixerIndex) override;
  std::shared_ptr<MixerDevice> OpenForWaveIn(UINT waveInDevice) override;

  // Used by the device objects.
  MMRESULT Get(DWORD controlId, std::size_t count, uint32_t* values);
  MMRESULT Set(DWORD controlId, std::size_t count, const uint32_t* values);

 private:
  struct Entry {
    int waveIn;
    MixerTopology topology;
  };
  std::vector<Entry> mixers_;
  std::map<DWORD, std::vector<uint32_t>> values_;
  std::vector<Write> writes_;
  std::vector<std::weak_ptr<MixerDevice>> opened_;
};

// Builders for the usual test mixers.
MixerLineDesc SimSourceLine(DWORD lineId, DWORD componentType, DWORD channels,
                            const std::string& name, DWORD volumeControlId);
// A wave-in destination holding the given sources and a selection control of one item per
// source.
MixerDestinationDesc SimWaveInDestination(DWORD lineId, std::vector<MixerLineDesc> sources,
                                          DWORD muxControlId,
                                          DWORD muxType = MIXERCONTROL_CONTROLTYPE_MUX);

}  // namespace melvora::platform
