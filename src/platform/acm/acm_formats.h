#pragma once
// The catalogue of destination formats the compression manager produces from 16-bit PCM:
// their wave-format records (with the extra bytes other WAV writers put after them, so common
// readers decode our files), tag names and attribute texts.
//
// A record here is always the full byte form: 18 bytes little-endian plus cbSize extra bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/wave_format.h"

namespace melvora::platform {

struct AcmFormat {
  std::vector<uint8_t> record;
  std::string description;  // e.g. "22,05 kHz; 4 Bit; Mono", at most 127 bytes
};

struct AcmFormatTag {
  uint16_t tag = 0;
  std::string name;  // e.g. "IMA ADPCM", at most 47 bytes
  std::vector<AcmFormat> formats;
};

// True for the inputs the manager converts from: PCM, 16 bits, 1..192000 Hz, 1 or 2 channels,
// with nBlockAlign and nAvgBytesPerSec consistent.
bool IsPcm16Source(const WAVEFORMATEX& w);

// The record of a destination format. param is the bit depth for PCM (8 or 16) and the bit
// rate in kbit/s for MPEG Layer-3; other tags ignore it. Empty when the format does not exist
// at that rate and channel count.
std::optional<std::vector<uint8_t>> MakeDestinationRecord(uint16_t tag, uint32_t rate,
                                                          uint16_t channels, uint32_t param);

// True when record (18 + cbSize bytes) is exactly a record MakeDestinationRecord builds and
// the manager can convert source into it.
bool IsConvertible(const WAVEFORMATEX& source, const uint8_t* record);

// Tag name for display; "" for tags the manager does not know.
std::string AcmTagName(uint16_t tag);

// A rate as every format text writes it: kHz with the decimals it needs and no more (44100 ->
// "44.1 kHz", 11025 -> "11.025 kHz", 8000 -> "8 kHz"), with the user's decimal separator.
// Exact: no floating point involved.
std::string KiloHertzText(uint32_t rate);

// Attribute text of a record, the rate as KiloHertzText writes it ("22,05 kHz; 4 Bit; Mono").
std::string AcmFormatDescription(const uint8_t* record);

// Every tag with at least one format convertible from source, in a fixed order (PCM first);
// empty when source is not a 16-bit PCM input.
std::vector<AcmFormatTag> ConvertibleFormats(const WAVEFORMATEX& source);

// Codec facts shared by the catalogue and the converters.
uint32_t AdpcmBlockAlign(uint32_t rate, uint16_t channels);
uint32_t ImaSamplesPerBlock(uint32_t blockAlign, uint16_t channels);
uint32_t MsAdpcmSamplesPerBlock(uint32_t blockAlign, uint16_t channels);
constexpr uint32_t kGsmSamplesPerBlock = 320;
constexpr uint32_t kGsmBlockAlign = 65;
// MP3 samples per frame at a rate: 1152 for MPEG-1 rates, 576 below 32000 Hz.
uint32_t Mp3SamplesPerFrame(uint32_t rate);

}  // namespace melvora::platform
