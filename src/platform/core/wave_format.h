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

// Writes the 18 record bytes, little-endian, to out[0..17].
inline void StoreWaveFormat(const WAVEFORMATEX& w, uint8_t* out) {
  auto put16 = [&out](std::size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto put32 = [&out](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
  };
  put16(0, w.wFormatTag);
  put16(2, w.nChannels);
  put32(4, w.nSamplesPerSec);
  put32(8, w.nAvgBytesPerSec);
  put16(12, w.nBlockAlign);
  put16(14, w.wBitsPerSample);
  put16(16, w.cbSize);
}

// Reads the 18 record bytes, little-endian, from in[0..17].
inline WAVEFORMATEX LoadWaveFormat(const uint8_t* in) {
  auto get16 = [&in](std::size_t at) {
    return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
  };
  auto get32 = [&in](std::size_t at) {
    return static_cast<uint32_t>(in[at]) | (static_cast<uint32_t>(in[at + 1]) << 8) |
           (static_cast<uint32_t>(in[at + 2]) << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
  };
  WAVEFORMATEX w;
  w.wFormatTag = get16(0);
  w.nChannels = get16(2);
  w.nSamplesPerSec = get32(4);
  w.nAvgBytesPerSec = get32(8);
  w.nBlockAlign = get16(12);
  w.wBitsPerSample = get16(14);
  w.cbSize = get16(16);
  return w;
}

}  // namespace melvora::platform
