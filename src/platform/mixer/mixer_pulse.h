#pragma once
// The PulseAudio mixer backend: mixer i belongs to capture device i (source i in server
// order). Its one destination is the wave-in destination; its source lines are the source's
// ports in server order (one line named after the source when it has none); the selection
// control marks the active port, line s being item count - 1 - s; every line's volume control
// is the source's volume, 100 % = 65535.
#include <memory>
#include <string>

#include "platform/mixer/mixer_backend.h"
#include "platform/pulse/pulse_connection.h"

namespace melvora::platform {

std::shared_ptr<MixerBackend> MakePulseMixerBackend();

// The mixer a source is seen as (pure: no server involved).
MixerTopology PulseSourceTopology(const PulseSource& source);
// The selection items of a source: item k marks port count - 1 - k.
void PulseMuxValues(const PulseSource& source, DWORD items, uint32_t* values);
// The port that selection values choose (the first marked item); empty for none or no change.
std::string PulsePortForMux(const PulseSource& source, DWORD items, const uint32_t* values);

// Scales between the server's volume (100 % = PA_VOLUME_NORM) and the mixer's (100 % = 65535),
// rounded to the nearest step; the mixer's side is capped at 65535 both ways.
uint32_t PulseToMixerVolume(pa_volume_t v);
pa_volume_t MixerToPulseVolume(uint32_t v);

}  // namespace melvora::platform
