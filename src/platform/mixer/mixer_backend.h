#pragma once
// What a mixer backend provides: a description of its lines and controls, asked anew at each
// call, and value transfers by control.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mixer/mixer.h"

namespace melvora::platform {

struct MixerControlDesc {
  DWORD id = 0;
  DWORD type = 0;
  DWORD multipleItems = 0;  // selection controls: one item per source line
  std::string name;
};

struct MixerLineDesc {
  DWORD lineId = 0;
  DWORD componentType = 0;
  DWORD channels = 1;
  std::string name;
  std::vector<MixerControlDesc> controls;
};

struct MixerDestinationDesc : MixerLineDesc {
  std::vector<MixerLineDesc> sources;
};

struct MixerTopology {
  std::string name;
  std::vector<MixerDestinationDesc> destinations;
};

class MixerDevice {
 public:
  virtual ~MixerDevice() = default;
  // False when the device has gone away.
  virtual bool Topology(MixerTopology& topology) = 0;
  // count = channels x max(1, items) values.
  virtual MMRESULT GetValues(const MixerControlDesc& control, DWORD channels, DWORD items,
                             uint32_t* values) = 0;
  virtual MMRESULT SetValues(const MixerControlDesc& control, DWORD channels, DWORD items,
                             const uint32_t* values) = 0;
};

class MixerBackend {
 public:
  virtual ~MixerBackend() = default;
  virtual UINT DeviceCount() = 0;
  // nullptr when there is no such mixer.
  virtual std::shared_ptr<MixerDevice> Open(UINT mixerIndex) = 0;
  // The mixer of a wave-input device; nullptr when that device has none.
  virtual std::shared_ptr<MixerDevice> OpenForWaveIn(UINT waveInDevice) = 0;
};

}  // namespace melvora::platform
