#pragma once
// The mix-down of a two-channel capture to one channel: each frame's two samples averaged,
// rounded half to even. Mono is captured as two channels and mixed here because the servers
// disagree on the down-mix: PulseAudio averages, PipeWire adds the channels unless the stream
// asks otherwise (a full-scale stereo tone then clips).
#include <cstddef>
#include <cstdint>

namespace melvora::platform {

// `stereo`: `frames` frames of two samples of `bytesPerSample` (1: unsigned 8-bit, 2: signed
// 16-bit little-endian); `mono` receives `frames` samples of the same kind. A null `stereo` is
// a hole in the stream and gives silence.
void MixToMono(const uint8_t* stereo, std::size_t frames, int bytesPerSample, uint8_t* mono);

}  // namespace melvora::platform
