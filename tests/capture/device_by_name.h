#pragma once
// The index of the capture device the engine lists under a name, -1 when none.
#include <string>

#include "capture/WaveInRecorder.h"

namespace melvora::testing {

inline int FindDevice(WaveInRecorder& rec, const std::string& name) {
  for (int i = 0; i < rec.DeviceCount(); ++i)
    if (rec.DeviceName(i) == name) return i;
  return -1;
}

}  // namespace melvora::testing
