#pragma once
// The PCM input records the compression manager tests start from.
#include <cstdint>

#include "platform/core/wave_format.h"

namespace melvora::platform {

// A PCM record with nBlockAlign and nAvgBytesPerSec consistent with rate, channels and bits.
inline WAVEFORMATEX Pcm(uint32_t rate, uint16_t ch, uint16_t bits = 16) {
  WAVEFORMATEX w;
  w.wFormatTag = WAVE_FORMAT_PCM;
  w.nChannels = ch;
  w.nSamplesPerSec = rate;
  w.wBitsPerSample = bits;
  w.nBlockAlign = static_cast<uint16_t>(bits / 8 * ch);
  w.nAvgBytesPerSec = w.nBlockAlign * rate;
  return w;
}

}  // namespace melvora::platform
