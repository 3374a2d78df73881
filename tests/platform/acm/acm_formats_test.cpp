// The format catalogue: records as other WAV writers lay them out, names and attribute texts.
#include "platform/acm/acm_formats.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <initializer_list>

#include "platform/core/wave_format.h"

namespace melvora::platform {
namespace {

// Writes the low byte first whatever the host's byte order; the casts drop the higher bits. 505
// becomes F9 01.
void P16(std::vector<uint8_t>& v, uint16_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
void P32(std::vector<uint8_t>& v, uint32_t x) {
  v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
}
// Builds the 18-byte base record field by field, independently of the code under test. cb only
// states how many extra bytes follow; the caller must append exactly that many.
std::vector<uint8_t> Head(uint16_t tag, uint16_t ch, uint32_t rate, uint32_t avg, uint16_t align,
                          uint16_t bits, uint16_t cb) {
  std::vector<uint8_t> v;
  P16(v, tag);
  P16(v, ch);
  P32(v, rate);
  P32(v, avg);
  P16(v, align);
  P16(v, bits);
  P16(v, cb);
  return v;
}

TEST(AcmFormats, RecordsAreWhatWavReadersExpect) {
  auto ima = Head(0x11, 1, 8000, 8000 * 256 / 505, 256, 4, 2);
  P16(ima, 505);
  // The 32 extra bytes are two for the samples per block, two for the coefficient count and 28 for
  // seven pairs of signed 16-bit coefficients; -256 is stored as 00 FF. A block of 512 bytes has 7
  // header bytes carrying two samples, so 2 + 505 * 2 = 1012.
  auto ms = Head(0x02, 1, 22050, 22050 * 512 / 1012, 512, 4, 32);
  P16(ms, 1012);
  P16(ms, 7);
  for (int c : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232}) P16(ms, static_cast<uint16_t>(c));
  // A 65-byte block carries 320 samples, so a second takes 8000 * 65 / 320 = 1625 bytes.
  auto gsm = Head(0x31, 1, 8000, 1625, 65, 0, 2);
  P16(gsm, 320);
  // 128 kBit/s is 16000 bytes a second, and a frame is 144 * 128000 / 44100 = 417 bytes after
  // rounding down.
  auto mp3 = Head(0x55, 2, 44100, 16000, 1, 0, 12);
  P16(mp3, 1);
  P32(mp3, 0);
  P16(mp3, 417);
  P16(mp3, 1);
  P16(mp3, 1393);
  struct Case {
    uint16_t tag;
    uint32_t rate;
    uint16_t ch;
    uint32_t param;
    std::vector<uint8_t> expected;
  };
  // The parameter means bits per sample for PCM and kBit/s for MPEG Layer-3; the other tags get 0.
  const Case cases[] = {
      {WAVE_FORMAT_PCM, 11025, 2, 8, Head(1, 2, 11025, 22050, 2, 8, 0)},
      {WAVE_FORMAT_ALAW, 8000, 1, 0, Head(6, 1, 8000, 8000, 1, 8, 0)},
      {WAVE_FORMAT_MULAW, 44100, 2, 0, Head(7, 2, 44100, 88200, 2, 8, 0)},
      {WAVE_FORMAT_IMA_ADPCM, 8000, 1, 0, ima},
      {WAVE_FORMAT_ADPCM, 22050, 1, 0, ms},
      {WAVE_FORMAT_GSM610, 8000, 1, 0, gsm},
      {WAVE_FORMAT_MPEGLAYER3, 44100, 2, 128, mp3},
  };
  for (const auto& c : cases) {
    const auto got = MakeDestinationRecord(c.tag, c.rate, c.ch, c.param);
    ASSERT_TRUE(got.has_value()) << c.tag;
    EXPECT_EQ(*got, c.expected) << c.tag;
  }
  EXPECT_FALSE(MakeDestinationRecord(WAVE_FORMAT_GSM610, 8000, 2, 0));
  EXPECT_FALSE(MakeDestinationRecord(WAVE_FORMAT_MPEGLAYER3, 44100, 2, 8));   // below MPEG-1 rates
  EXPECT_FALSE(MakeDestinationRecord(WAVE_FORMAT_MPEGLAYER3, 7000, 1, 32));
  EXPECT_FALSE(MakeDestinationRecord(WAVE_FORMAT_PCM, 44100, 2, 24));
  EXPECT_FALSE(MakeDestinationRecord(0x1234, 44100, 2, 0));
}

TEST(AcmFormats, DescriptionsUseTheLocaleSeparator) {
  struct Case {
    QLocale locale;
    std::vector<uint8_t> record;
    const char* text;
  };
  const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
  const QLocale en(QLocale::English, QLocale::UnitedStates);
  // The rate is shown in kHz without trailing zeros, so 22050 gives 22,05 and 192000 gives 192.
  // Records with wBitsPerSample 0 show the bit rate instead of the depth: GSM has 1625 * 8 =
  // 13000, thus 13 kBit/s.
  const Case cases[] = {
      {pt, *MakeDestinationRecord(WAVE_FORMAT_IMA_ADPCM, 22050, 1, 0), "22,05 kHz; 4 Bit; Mono"},
      {pt, *MakeDestinationRecord(WAVE_FORMAT_PCM, 44100, 2, 16), "44,1 kHz; 16 Bit; Stereo"},
      {en, *MakeDestinationRecord(WAVE_FORMAT_PCM, 44100, 2, 16), "44.1 kHz; 16 Bit; Stereo"},
      {en, *MakeDestinationRecord(WAVE_FORMAT_ALAW, 8000, 1, 0), "8 kHz; 8 Bit; Mono"},
      {pt, *MakeDestinationRecord(WAVE_FORMAT_MPEGLAYER3, 44100, 2, 128), "44,1 kHz; 128 kBit/s; Stereo"},
      {pt, *MakeDestinationRecord(WAVE_FORMAT_GSM610, 8000, 1, 0), "8 kHz; 13 kBit/s; Mono"},
      {pt, *MakeDestinationRecord(WAVE_FORMAT_PCM, 192000, 1, 8), "192 kHz; 8 Bit; Mono"},
      {en, *MakeDestinationRecord(WAVE_FORMAT_IMA_ADPCM, 11025, 2, 0), "11.025 kHz; 4 Bit; Stereo"},
      {pt, *MakeDestinationRecord(WAVE_FORMAT_PCM, 44110, 1, 16), "44,11 kHz; 16 Bit; Mono"},
  };
  for (const auto& c : cases) {
    // The description reads the default locale when it is called, so the locale is set before each
    // call.
    QLocale::setDefault(c.locale);
    EXPECT_EQ(AcmFormatDescription(c.record.data()), c.text);
  }
  QLocale::setDefault(QLocale::c());
}

TEST(AcmFormats, CatalogueOffersOnlyWhatConvertsFromTheInput) {
  for (const auto& [rate, ch] : {std::pair<uint32_t, uint16_t>{8000, 1}, {44100, 2}, {12345, 2}}) {
    const auto src = MakePCMFormat(rate, ch, 16);
    const auto tags = ConvertibleFormats(src);
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.front().name, "PCM");
    bool sourceRateOffered = false;
    for (const auto& t : tags) {
      // The chooser's text fields hold 48 and 128 characters, the last one being for the
      // terminating zero.
      EXPECT_LE(t.name.size(), 47u);
      EXPECT_FALSE(t.formats.empty());
      for (const auto& f : t.formats) {
        EXPECT_LE(f.description.size(), 127u);
        EXPECT_TRUE(IsConvertible(src, f.record.data())) << t.name << " " << f.description;
        const WAVEFORMATEX w = LoadWaveFormat(f.record.data());
        EXPECT_EQ(f.record.size(), kWaveFormatSize + w.cbSize);
        // Encoders keep the input's rate and channels; only PCM destinations may resample or
        // remix.
        if (t.tag != WAVE_FORMAT_PCM) {
          EXPECT_EQ(w.nSamplesPerSec, rate) << t.name;
          EXPECT_EQ(w.nChannels, ch) << t.name;
        } else if (w.nSamplesPerSec == rate && w.nChannels == ch && w.wBitsPerSample == 16) {
          sourceRateOffered = true;
        }
      }
    }
    EXPECT_TRUE(sourceRateOffered) << rate;
  }
  // Not a 16-bit PCM input: nothing is offered.
  auto eight = MakePCMFormat(8000, 1, 16);
  // Depth, block align and byte rate change together, so the record is a consistent 8-bit one and
  // is refused for its depth alone.
  eight.wBitsPerSample = 8;
  eight.nBlockAlign = 1;
  eight.nAvgBytesPerSec = 8000;
  EXPECT_TRUE(ConvertibleFormats(eight).empty());
  EXPECT_TRUE(ConvertibleFormats(MakePCMFormat(0, 1, 16)).empty());
}

}  // namespace
}  // namespace melvora::platform
