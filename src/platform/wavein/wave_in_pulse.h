#pragma once
// The PulseAudio capture backend: every source, the monitors of outputs included, is a
// device, in the server's order, named by its description. Streams capture at the requested
// rate, channel count and sample format; the server converts.
#include <memory>

namespace melvora::platform {

class WaveInBackend;
std::shared_ptr<WaveInBackend> MakePulseWaveInBackend();

}  // namespace melvora::platform
