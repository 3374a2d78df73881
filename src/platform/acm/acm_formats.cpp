/*
 * Builds the wave-format records of the destination formats, lists the ones a given source can
 * become, and checks and describes records. MakeDestinationRecord is the single source of truth:
 * ConvertibleFormats runs candidate parameters through it and drops those it refuses, while
 * IsConvertible recovers the parameters from a caller's record, rebuilds it and demands equal
 * bytes. Changing a byte in a builder therefore changes both what is offered and what is accepted.
 * The tables are constant, so the functions can be called in any order.
 */
#include "platform/acm/acm_formats.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/acm/locale_text.h"
#include "platform/core/bytes.h"

namespace melvora::platform {
namespace {

constexpr uint32_t kMaxRate = 192000;

// The seven coefficient pairs every Microsoft ADPCM file carries after wNumCoef.
constexpr std::array<std::array<int16_t, 2>, 7> kMsAdpcmCoefficients = {{
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}}};

constexpr std::array<uint32_t, 9> kMp3Rates = {8000,  11025, 12000, 16000, 22050,
                                               24000, 32000, 44100, 48000};
// Each value in these three bit rate tables is a multiple of 8 from 8 to 320, because
// ConvertibleFormats probes just those steps. A value such as 20 would be accepted by
// MakeDestinationRecord but never listed.
constexpr std::array<uint32_t, 7> kMp3KbpsMpeg1 = {64, 96, 128, 160, 192, 256, 320};
constexpr std::array<uint32_t, 7> kMp3KbpsMpeg2 = {24, 32, 48, 64, 96, 128, 160};
constexpr std::array<uint32_t, 6> kMp3KbpsMpeg25 = {8, 16, 24, 32, 48, 64};

constexpr std::array<uint32_t, 4> kGsmRates = {8000, 11025, 22050, 44100};

// Must stay ascending: ConvertibleFormats finds the place for an unlisted source rate by binary
// search.
constexpr std::array<uint32_t, 8> kPcmRates = {8000,  11025, 16000, 22050,
                                               32000, 44100, 48000, 96000};

// Yields just the 18 fixed bytes. The caller sets cbSize beforehand and then appends exactly that
// many bytes.
std::vector<uint8_t> Header(const WAVEFORMATEX& w) {
  std::vector<uint8_t> v(kWaveFormatSize);
  StoreWaveFormat(w, v.data());
  return v;
}

bool IsMp3Rate(uint32_t rate) {
  return std::find(kMp3Rates.begin(), kMp3Rates.end(), rate) != kMp3Rates.end();
}

template <std::size_t N>
bool Contains(const std::array<uint32_t, N>& a, uint32_t x) {
  return std::find(a.begin(), a.end(), x) != a.end();
}

// Expects a rate already accepted by IsMp3Rate, since it only picks a table by range: 22050 uses
// the middle one, so 160 passes and 192 does not.
bool IsMp3Bitrate(uint32_t rate, uint32_t kbps) {
  if (rate >= 32000) return Contains(kMp3KbpsMpeg1, kbps);
  if (rate >= 16000) return Contains(kMp3KbpsMpeg2, kbps);
  return Contains(kMp3KbpsMpeg25, kbps);
}

std::string ChannelText(uint16_t channels) { return channels == 2 ? "Stereo" : "Mono"; }

}  // namespace

std::string KiloHertzText(uint32_t rate) {
  std::string text = std::to_string(rate / 1000);
  std::string frac = std::to_string(rate % 1000);
  // Restores the leading zeros lost in the number conversion: 22050 leaves "50", padded to "050"
  // and trimmed to "05", hence 22.05 and not 22.5. For 8000 all three zeros are trimmed and no
  // separator is written.
  frac.insert(0, 3 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) text += DecimalSeparator() + frac;
  return text + " kHz";
}

bool IsPcm16Source(const WAVEFORMATEX& w) {
  return IsConsistentPcm(w) && w.wBitsPerSample == 16 && (w.nChannels == 1 || w.nChannels == 2) &&
         w.nSamplesPerSec >= 1 && w.nSamplesPerSec <= kMaxRate;
}

uint32_t AdpcmBlockAlign(uint32_t rate, uint16_t channels) {
  // 256 bytes per channel up to 11025 Hz, doubling with the rate (512 at 22050, 1024 at
  // 44100), as other WAV writers size them; a power of two and at most 8192 bytes.
  uint32_t perChannel = 256;
  // The first condition follows the rate, the second the 8192-byte limit for the whole block.
  // 44100 Hz stereo stops at 1024 per channel, 2048 in all; 192000 Hz stereo reaches 4096 per
  // channel, exactly 8192.
  while (perChannel * 2 <= 256u * std::max<uint32_t>(1, rate / 11025) &&
         perChannel * 2 * channels <= 8192) {
    perChannel *= 2;
  }
  return perChannel * channels;
}

// Each channel has a 4-byte block header that already contains one sample; the remaining bytes
// hold 4-bit samples. 2048 bytes of stereo give 2040 + 1 = 2041. blockAlign must be at least the
// headers' size or the unsigned subtraction wraps.
uint32_t ImaSamplesPerBlock(uint32_t blockAlign, uint16_t channels) {
  return (blockAlign - 4u * channels) * 8u / (4u * channels) + 1u;
}

// Here the header takes 7 bytes per channel and contains two samples: 2048 bytes of stereo give
// 2034 + 2 = 2036.
uint32_t MsAdpcmSamplesPerBlock(uint32_t blockAlign, uint16_t channels) {
  return (blockAlign - 7u * channels) * 8u / (4u * channels) + 2u;
}

uint32_t Mp3SamplesPerFrame(uint32_t rate) { return rate >= 32000 ? 1152 : 576; }

namespace {

using SamplesPerBlock = uint32_t (*)(uint32_t blockAlign, uint16_t channels);

// The record of a 4-bit ADPCM format (w holds its tag, rate and channels) up to the extra
// bytes' first word, the samples per block; cbSize counts every extra byte, the ones the
// caller appends after this word included.
std::vector<uint8_t> AdpcmRecordStart(WAVEFORMATEX w, SamplesPerBlock samplesPerBlock,
                                      uint16_t cbSize) {
  const uint32_t align = AdpcmBlockAlign(w.nSamplesPerSec, w.nChannels);
  const uint32_t spb = samplesPerBlock(align, w.nChannels);
  w.wBitsPerSample = 4;
  w.nBlockAlign = static_cast<uint16_t>(align);
  // Average rate rounded down: 44100 Hz stereo IMA gives 44100 * 2048 / 2041 = 44251.
  // IsConvertible compares this field too, so another rounding would reject records built this
  // way.
  w.nAvgBytesPerSec = static_cast<uint32_t>(uint64_t{w.nSamplesPerSec} * align / spb);
  w.cbSize = cbSize;
  auto v = Header(w);
  AppendLE16(v, static_cast<uint16_t>(spb));
  return v;
}

}  // namespace

std::optional<std::vector<uint8_t>> MakeDestinationRecord(uint16_t tag, uint32_t rate,
                                                          uint16_t channels, uint32_t param) {
  // Checked before anything else: the narrowing casts and block size arithmetic below rely on
  // these ranges.
  if (rate < 1 || rate > kMaxRate || channels < 1 || channels > 2) return std::nullopt;
  if (tag == WAVE_FORMAT_PCM) {
    if (param != 8 && param != 16) return std::nullopt;
    return Header(MakePCMFormat(static_cast<int32_t>(rate), static_cast<int16_t>(channels),
                                static_cast<int16_t>(param)));
  }
  WAVEFORMATEX w;
  w.wFormatTag = tag;
  w.nChannels = channels;
  w.nSamplesPerSec = rate;
  switch (tag) {
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW: {
      w.wBitsPerSample = 8;
      w.nBlockAlign = channels;
      w.nAvgBytesPerSec = rate * channels;
      return Header(w);
    }
    case WAVE_FORMAT_IMA_ADPCM:
      return AdpcmRecordStart(w, ImaSamplesPerBlock, 2);
    case WAVE_FORMAT_ADPCM: {
      // The 32 extra bytes are the samples per block (2), the coefficient count (2) and seven
      // pairs of 4 bytes each.
      auto v = AdpcmRecordStart(w, MsAdpcmSamplesPerBlock, 32);
      AppendLE16(v, static_cast<uint16_t>(kMsAdpcmCoefficients.size()));
      for (const auto& c : kMsAdpcmCoefficients) {
        // The cast keeps the two's complement bits, so -256 is stored as 0xFF00.
        AppendLE16(v, static_cast<uint16_t>(c[0]));
        AppendLE16(v, static_cast<uint16_t>(c[1]));
      }
      return v;
    }
    case WAVE_FORMAT_GSM610: {
      if (channels != 1 || !Contains(kGsmRates, rate)) return std::nullopt;
      w.wBitsPerSample = 0;
      w.nBlockAlign = kGsmBlockAlign;
      // One 65-byte block covers 320 samples: 8000 Hz gives 1625 bytes per second, and 44100 Hz
      // gives 8957 after rounding down.
      w.nAvgBytesPerSec = rate * kGsmBlockAlign / kGsmSamplesPerBlock;
      w.cbSize = 2;
      auto v = Header(w);
      AppendLE16(v, static_cast<uint16_t>(kGsmSamplesPerBlock));
      return v;
    }
    case WAVE_FORMAT_MPEGLAYER3: {
      if (!IsMp3Rate(rate) || !IsMp3Bitrate(rate, param)) return std::nullopt;
      w.wBitsPerSample = 0;
      w.nBlockAlign = 1;
      // Equals param * 125, which lets IsConvertible get the bit rate back by dividing.
      w.nAvgBytesPerSec = param * 1000 / 8;
      w.cbSize = 12;
      auto v = Header(w);
      // Samples per frame / 8 * 1000, for 1152 or 576 samples. At 44100 Hz and 128 kbit/s a frame
      // is 144000 * 128 / 44100 = 417 bytes, rounded down.
      const uint32_t coef = rate >= 32000 ? 144000 : 72000;
      AppendLE16(v, 1);  // wID: MPEG audio
      AppendLE32(v, 0);  // fdwFlags: ISO padding (the encoder pads frames to hold the bit rate)
      AppendLE16(v, static_cast<uint16_t>(coef * param / rate));  // nBlockSize: one frame
      AppendLE16(v, 1);                                           // nFramesPerBlock
      AppendLE16(v, 1393);                                        // nCodecDelay
      return v;
    }
    default:
      return std::nullopt;
  }
}

bool IsConvertible(const WAVEFORMATEX& source, const uint8_t* record) {
  if (!IsPcm16Source(source) || record == nullptr) return false;
  const WAVEFORMATEX d = LoadWaveFormat(record);
  uint32_t param = 0;
  // PCM may differ from the source in rate, channels and width, as the resampler handles all
  // three.
  if (d.wFormatTag == WAVE_FORMAT_PCM) {
    param = d.wBitsPerSample;
  } else {
    // Compressed formats are produced at the input's own rate and channel count.
    if (d.nSamplesPerSec != source.nSamplesPerSec || d.nChannels != source.nChannels) {
      return false;
    }
    if (d.wFormatTag == WAVE_FORMAT_MPEGLAYER3) {
      if (d.nAvgBytesPerSec % 125 != 0) return false;
      // 16000 bytes per second gives back 128 kbit/s. MakeDestinationRecord still decides whether
      // that bit rate exists at this sample rate.
      param = d.nAvgBytesPerSec / 125;
    }
  }
  const auto expected = MakeDestinationRecord(d.wFormatTag, d.nSamplesPerSec, d.nChannels, param);
  if (!expected) return false;
  // The 18 fixed bytes first: only once their cbSize matches are the extra bytes read, so a
  // record is never read past the length it declares.
  return std::memcmp(expected->data(), record, kWaveFormatSize) == 0 &&
         std::memcmp(expected->data() + kWaveFormatSize, record + kWaveFormatSize,
                     expected->size() - kWaveFormatSize) == 0;
}

std::string AcmTagName(uint16_t tag) {
  switch (tag) {
    case WAVE_FORMAT_PCM: return "PCM";
    case WAVE_FORMAT_ALAW: return "CCITT A-Law";
    case WAVE_FORMAT_MULAW: return "CCITT u-Law";
    case WAVE_FORMAT_IMA_ADPCM: return "IMA ADPCM";
    case WAVE_FORMAT_ADPCM: return "Microsoft ADPCM";
    case WAVE_FORMAT_GSM610: return "GSM 6.10";
    case WAVE_FORMAT_MPEGLAYER3: return "MPEG Layer-3";
    default: return "";
  }
}

std::string AcmFormatDescription(const uint8_t* record) {
  const WAVEFORMATEX w = LoadWaveFormat(record);
  std::string middle;
  if (w.wBitsPerSample != 0) {
    middle = std::to_string(w.wBitsPerSample) + " Bit";
  } else {
    // Formats without a sample width are described by their bit rate.
    const uint64_t bits = uint64_t{w.nAvgBytesPerSec} * 8;
    // Rounds to the nearest kilobit, hiding the loss from the integer byte rate: GSM at 44100 Hz
    // stores 8957 bytes, 71656 bits, shown as 72 kBit/s.
    middle = std::to_string((bits + 500) / 1000) + " kBit/s";
  }
  return KiloHertzText(w.nSamplesPerSec) + "; " + middle + "; " + ChannelText(w.nChannels);
}

std::vector<AcmFormatTag> ConvertibleFormats(const WAVEFORMATEX& source) {
  std::vector<AcmFormatTag> tags;
  if (!IsPcm16Source(source)) return tags;
  const uint32_t rate = source.nSamplesPerSec;
  const uint16_t ch = source.nChannels;
  auto add = [&tags](uint16_t tag, std::optional<std::vector<uint8_t>> rec) {
    if (!rec) return;
    // Opens a group only when the tag differs from the last one, so all calls for one tag must be
    // consecutive. A tag whose candidates are all refused gets no group.
    if (tags.empty() || tags.back().tag != tag) tags.push_back({tag, AcmTagName(tag), {}});
    // The text must be made before the record is moved from on the next line.
    std::string text = AcmFormatDescription(rec->data());
    tags.back().formats.push_back({std::move(*rec), std::move(text)});
  };

  std::vector<uint32_t> pcmRates(kPcmRates.begin(), kPcmRates.end());
  if (!Contains(kPcmRates, rate)) {
    // Adds the source's own rate in order, 12000 between 11025 and 16000 for example, so that the
    // unchanged input format is offered too. Listed rates are not duplicated.
    pcmRates.insert(std::upper_bound(pcmRates.begin(), pcmRates.end(), rate), rate);
  }
  for (uint32_t r : pcmRates) {
    for (uint32_t bits : {8u, 16u}) {
      for (uint16_t c : {uint16_t{1}, uint16_t{2}}) {
        add(WAVE_FORMAT_PCM, MakeDestinationRecord(WAVE_FORMAT_PCM, r, c, bits));
      }
    }
  }
  add(WAVE_FORMAT_ALAW, MakeDestinationRecord(WAVE_FORMAT_ALAW, rate, ch, 0));
  add(WAVE_FORMAT_MULAW, MakeDestinationRecord(WAVE_FORMAT_MULAW, rate, ch, 0));
  add(WAVE_FORMAT_IMA_ADPCM, MakeDestinationRecord(WAVE_FORMAT_IMA_ADPCM, rate, ch, 0));
  add(WAVE_FORMAT_ADPCM, MakeDestinationRecord(WAVE_FORMAT_ADPCM, rate, ch, 0));
  add(WAVE_FORMAT_GSM610, MakeDestinationRecord(WAVE_FORMAT_GSM610, rate, ch, 0));
  // Tries 40 bit rates and lets MakeDestinationRecord refuse the rest: at 44100 Hz seven remain,
  // at 96000 Hz none, so the MP3 tag is then absent.
  for (uint32_t kbps = 8; kbps <= 320; kbps += 8) {
    add(WAVE_FORMAT_MPEGLAYER3, MakeDestinationRecord(WAVE_FORMAT_MPEGLAYER3, rate, ch, kbps));
  }
  return tags;
}

}  // namespace melvora::platform
