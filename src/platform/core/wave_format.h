#pragma once
// The wave-format record: how a stream of audio samples is laid out. The capture service fills
// it for its input, the compression manager converts between two of them, and the WAV writer
// stores it verbatim in the fmt chunk of its files.
//
// Layout contract: 18 bytes, little-endian, no padding, followed in a byte buffer by cbSize
// format-specific bytes (the extra bytes are never part of this struct). The struct itself is
// packed so sizeof == 18 and a byte copy of it is the on-disk form on a little-endian host;
// StoreWaveFormat / LoadWaveFormat give the same bytes on any host.
#include <cstddef>
#include <cstdint>

#include "platform/core/bytes.h"

namespace melvora::platform {

// Format tags, as WAV files record them.
constexpr uint16_t WAVE_FORMAT_PCM = 0x0001;
constexpr uint16_t WAVE_FORMAT_ADPCM = 0x0002;  // Microsoft ADPCM
constexpr uint16_t WAVE_FORMAT_ALAW = 0x0006;
constexpr uint16_t WAVE_FORMAT_MULAW = 0x0007;
constexpr uint16_t WAVE_FORMAT_IMA_ADPCM = 0x0011;
constexpr uint16_t WAVE_FORMAT_GSM610 = 0x0031;
constexpr uint16_t WAVE_FORMAT_MPEGLAYER3 = 0x0055;

struct __attribute__((packed)) WAVEFORMATEX {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};
static_assert(sizeof(WAVEFORMATEX) == 18, "the wave-format record is 18 packed bytes");

constexpr std::size_t kWaveFormatSize = 18;

// The record of plain PCM: wFormatTag 1, nBlockAlign = bits / 8 x channels bytes per sample
// frame, nAvgBytesPerSec = nBlockAlign x rate, cbSize 0. The sizes are computed wide and then
// cut to their fields: out-of-range inputs give a record the services refuse, never undefined
// arithmetic.
inline WAVEFORMATEX MakePCMFormat(int32_t rate, int16_t channels, int16_t bits) {
  WAVEFORMATEX w;
  w.wFormatTag = WAVE_FORMAT_PCM;
  w.nChannels = static_cast<uint16_t>(channels);
  w.nSamplesPerSec = static_cast<uint32_t>(rate);
  w.nBlockAlign = static_cast<uint16_t>(bits / 8 * channels);
  w.nAvgBytesPerSec = static_cast<uint32_t>(int64_t{w.nBlockAlign} * int64_t{rate});
  w.wBitsPerSample = static_cast<uint16_t>(bits);
  w.cbSize = 0;
  return w;
}

// True for a PCM record whose nBlockAlign and nAvgBytesPerSec are the ones MakePCMFormat gives
// its rate, channel count and sample width. Each service adds the ranges it accepts.
inline bool IsConsistentPcm(const WAVEFORMATEX& w) {
  const uint32_t align = w.wBitsPerSample / 8u * w.nChannels;
  return w.wFormatTag == WAVE_FORMAT_PCM && w.nBlockAlign == align &&
         uint64_t{w.nAvgBytesPerSec} == uint64_t{align} * w.nSamplesPerSec;
}

// Writes the 18 record bytes, little-endian, to out[0..17].
inline void StoreWaveFormat(const WAVEFORMATEX& w, uint8_t* out) {
  StoreLE16(out + 0, w.wFormatTag);
  StoreLE16(out + 2, w.nChannels);
  StoreLE32(out + 4, w.nSamplesPerSec);
  StoreLE32(out + 8, w.nAvgBytesPerSec);
  StoreLE16(out + 12, w.nBlockAlign);
  StoreLE16(out + 14, w.wBitsPerSample);
  StoreLE16(out + 16, w.cbSize);
}

// Reads the 18 record bytes, little-endian, from in[0..17].
inline WAVEFORMATEX LoadWaveFormat(const uint8_t* in) {
  WAVEFORMATEX w;
  w.wFormatTag = LoadLE16(in + 0);
  w.nChannels = LoadLE16(in + 2);
  w.nSamplesPerSec = LoadLE32(in + 4);
  w.nAvgBytesPerSec = LoadLE32(in + 8);
  w.nBlockAlign = LoadLE16(in + 12);
  w.wBitsPerSample = LoadLE16(in + 14);
  w.cbSize = LoadLE16(in + 16);
  return w;
}

}  // namespace melvora::platform
