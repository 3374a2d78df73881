#pragma once
// The PulseAudio mixer backend: mixer i belongs to capture device i (source i in server
// order). Its one destination is the wave-in destination; its source lines are the source's
// ports in server order (one line named after the source when it has none); the selection
// control marks the active port, line s being item count - 1 - s; every line's volume control
// is the source's volume, 100 % = 65535.
#include <memory>

namespace melvora::platform {

class MixerBackend;
std::shared_ptr<MixerBackend> MakePulseMixerBackend();

}  // namespace melvora::platform
