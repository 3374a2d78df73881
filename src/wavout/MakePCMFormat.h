#pragma once
// The wave-format record of plain PCM: bits / 8 × channels bytes per frame.
#include <cstdint>

#include "platform/core/wave_format.h"

namespace melvora {

inline platform::WAVEFORMATEX MakePCMFormat(int32_t rate, int16_t channels, int16_t bits) {
  platform::WAVEFORMATEX w;
  w.wFormatTag = platform::WAVE_FORMAT_PCM;
  w.nChannels = static_cast<uint16_t>(channels);
  w.nSamplesPerSec = static_cast<uint32_t>(rate);
  w.nBlockAlign = static_cast<uint16_t>(bits / 8 * channels);
  // Computed wide and then cut to the field: out-of-range inputs give a record the
  // compression manager refuses, never undefined arithmetic.
  w.nAvgBytesPerSec = static_cast<uint32_t>(int64_t{w.nBlockAlign} * int64_t{rate});
  w.wBitsPerSample = static_cast<uint16_t>(bits);
  w.cbSize = 0;
  return w;
}

}  // namespace melvora
