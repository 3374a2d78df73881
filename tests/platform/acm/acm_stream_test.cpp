// Conversion streams: open refusals, size answers, block alignment, the end flush and the
// header bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/acm/acm.h"
#include "platform/acm/acm_formats.h"
#include "platform/core/wave_format.h"

namespace melvora::platform {
namespace {

// A refused combination gives an empty vector, so a caller that passes its data on must first
// bring it to the 18 bytes of a base record.
std::vector<uint8_t> Record(uint16_t tag, uint32_t rate, uint16_t ch, uint32_t param = 0) {
  auto r = MakeDestinationRecord(tag, rate, ch, param);
  return r ? *r : std::vector<uint8_t>{};
}

// A 440 Hz sine as interleaved 16-bit samples, the same value in each channel, with a peak of
// 12000. The size is frames * channels * 2: 2560 stereo frames are 10240 bytes.
std::vector<uint8_t> Tone(uint32_t rate, uint16_t ch, uint32_t frames) {
  std::vector<uint8_t> out(size_t{frames} * ch * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lrint(12000 * std::sin(2 * std::numbers::pi * 440 * i / rate)));
    for (uint16_t c = 0; c < ch; ++c) std::memcpy(&out[(size_t{i} * ch + c) * 2], &v, 2);
  }
  return out;
}

// An open stream with one prepared header over buffers of one second.
struct Stream {
  // Opens, asks for the size, then prepares, in that order: the destination buffer gets the
  // answered size, and the header needs its address. The header keeps raw pointers into both
  // vectors, so neither may be resized afterwards. A refused open ends here with empty buffers.
  Stream(const WAVEFORMATEX& src, const std::vector<uint8_t>& dstRecord) {
    opened = acmStreamOpen(&handle.h, nullptr, &src,
                           reinterpret_cast<const WAVEFORMATEX*>(dstRecord.data()), nullptr, 0, 0, 0);
    if (opened != MMSYSERR_NOERROR) return;
    srcBuf.resize(src.nAvgBytesPerSec);
    uint32_t dstSize = 0;
    sized = acmStreamSize(handle.h, src.nAvgBytesPerSec, &dstSize, ACM_STREAMSIZEF_SOURCE);
    dstBuf.resize(dstSize);
    header.cbStruct = sizeof(header);
    header.pbSrc = srcBuf.data();
    header.cbSrcLength = static_cast<uint32_t>(srcBuf.size());
    header.pbDst = dstBuf.data();
    header.cbDstLength = dstSize;
    prepared = acmStreamPrepareHeader(handle.h, &header, 0);
  }
  // Unprepare wants the source length given at prepare, and Convert may have left a shorter one,
  // so it is put back first. The handle is declared ahead of the buffers and is therefore
  // destroyed, and the stream closed, after this.
  ~Stream() {
    if (handle.h != 0) {
      header.cbSrcLength = static_cast<uint32_t>(srcBuf.size());
      acmStreamUnprepareHeader(handle.h, &header, 0);
    }
  }
  // The input must be no longer than srcBuf, one second of source, because the copy has no check
  // of its own. Only the length shrinks to the input; the pointers prepared earlier are reused.
  MMRESULT Convert(const std::vector<uint8_t>& in, uint32_t flags = ACM_STREAMCONVERTF_BLOCKALIGN) {
    std::memcpy(srcBuf.data(), in.data(), in.size());
    header.cbSrcLength = static_cast<uint32_t>(in.size());
    return acmStreamConvert(handle.h, &header, flags);
  }
  // Passes no source, only the end flag, so afterwards cbDstLengthUsed counts what the codec had
  // held back. The prepared length is restored for the next use of the header.
  MMRESULT Flush() {
    header.cbSrcLength = 0;
    const MMRESULT r = acmStreamConvert(handle.h, &header, ACM_STREAMCONVERTF_END);
    header.cbSrcLength = static_cast<uint32_t>(srcBuf.size());
    return r;
  }
  // Owning the handle in a member closes the stream on the early return of a failed ASSERT too. A
  // test that closes by hand must set h to 0.
  struct Owned {
    HACMSTREAM h = 0;
    ~Owned() {
      if (h != 0) acmStreamClose(h, 0);
    }
  } handle;
  // 1 is not MMSYSERR_NOERROR, so a step that was never reached reads as failed.
  MMRESULT opened = 1, sized = 1, prepared = 1;
  std::vector<uint8_t> srcBuf, dstBuf;
  ACMSTREAMHEADER header;
};

TEST(AcmStream, IdenticalPcmIsAByteCopy) {
  const auto src = MakePCMFormat(44100, 2, 16);
  std::vector<uint8_t> dst(18);
  StoreWaveFormat(src, dst.data());
  Stream s(src, dst);
  ASSERT_EQ(s.opened, MMSYSERR_NOERROR);
  EXPECT_EQ(s.dstBuf.size(), 176400u);
  const auto in = Tone(44100, 2, 2560);
  ASSERT_EQ(s.Convert(in), MMSYSERR_NOERROR);
  EXPECT_EQ(s.header.cbSrcLengthUsed, in.size());
  ASSERT_EQ(s.header.cbDstLengthUsed, in.size());
  EXPECT_EQ(std::memcmp(s.dstBuf.data(), in.data(), in.size()), 0);
  ASSERT_EQ(s.Flush(), MMSYSERR_NOERROR);
  EXPECT_EQ(s.header.cbDstLengthUsed, 0u);
}

TEST(AcmStream, RefusesWhatItCannotConvert) {
  struct Case {
    WAVEFORMATEX src;
    std::vector<uint8_t> dst;
    const char* what;
  };
  auto badSize = Record(WAVE_FORMAT_IMA_ADPCM, 44100, 2);
  badSize[13] = 0x04;  // block align 1024 instead of 2048: not the record the codec writes
  auto gsm16k = Record(WAVE_FORMAT_GSM610, 8000, 1);
  const uint32_t r16k = 16000;
  // Bytes 4 to 7 are the rate. It is set to the source's 16000 Hz so that a mismatch between the
  // two rates cannot be the reason for the refusal.
  std::memcpy(&gsm16k[4], &r16k, 4);
  auto badExtra = Record(WAVE_FORMAT_ADPCM, 22050, 1);
  // Byte 24 comes after 18 base bytes, the samples per block, the coefficient count and the first
  // coefficient; it starts the second one, which turns from 0 into 1.
  badExtra[24] ^= 1;  // a coefficient changed
  // An IMA record that declares no extra bytes, in a buffer of exactly its 18 bytes: refused
  // without reading past them.
  auto imaNoExtra = Record(WAVE_FORMAT_IMA_ADPCM, 44100, 2);
  imaNoExtra.resize(18);
  imaNoExtra[16] = 0;
  const Case cases[] = {
      {MakePCMFormat(44100, 2, 8), Record(WAVE_FORMAT_PCM, 44100, 2, 16), "8-bit source"},
      {MakePCMFormat(44100, 3, 16), Record(WAVE_FORMAT_PCM, 44100, 2, 16), "three channels"},
      {MakePCMFormat(192001, 1, 16), Record(WAVE_FORMAT_PCM, 44100, 1, 16), "rate above 192000"},
      {MakePCMFormat(44100, 2, 16), Record(WAVE_FORMAT_ALAW, 8000, 2), "A-law at another rate"},
      {MakePCMFormat(44100, 2, 16), Record(WAVE_FORMAT_IMA_ADPCM, 44100, 1), "ADPCM with other channels"},
      {MakePCMFormat(16000, 1, 16), gsm16k, "GSM at 16000 Hz"},
      {MakePCMFormat(44100, 2, 16), badSize, "wrong block align"},
      {MakePCMFormat(22050, 1, 16), badExtra, "wrong coefficients"},
      {MakePCMFormat(44100, 2, 16), imaNoExtra, "extra bytes missing"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> dst = c.dst;
    if (dst.size() < 18) dst.resize(18);
    // A nonzero start shows that a refused open also clears the handle.
    HACMSTREAM h = 77;
    EXPECT_EQ(acmStreamOpen(&h, nullptr, &c.src, reinterpret_cast<const WAVEFORMATEX*>(dst.data()),
                            nullptr, 0, 0, 0),
              ACMERR_NOTPOSSIBLE)
        << c.what;
    EXPECT_EQ(h, 0u) << c.what;
  }
  // The calls below use a pair that can be converted, so the bad argument alone is refused.
  const auto src = MakePCMFormat(44100, 2, 16);
  const auto dst = Record(WAVE_FORMAT_PCM, 44100, 2, 16);
  HACMSTREAM h = 0;
  EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &src, reinterpret_cast<const WAVEFORMATEX*>(dst.data()), nullptr, 0, 0, 0),
            MMSYSERR_INVALPARAM);
  EXPECT_EQ(acmStreamOpen(&h, nullptr, &src, reinterpret_cast<const WAVEFORMATEX*>(dst.data()), nullptr, 0, 0, 1),
            MMSYSERR_INVALFLAG);
  EXPECT_EQ(acmStreamOpen(&h, nullptr, &src, nullptr, nullptr, 0, 0, 0), MMSYSERR_INVALPARAM);
}

// A stereo block starts with 4 header bytes for each channel, which carry one sample. The other
// 2040 bytes give each channel 1020, at two samples a byte, so a block holds 1 + 2040 = 2041
// frames.
TEST(AcmStream, BlockAlignmentConsumesWholeSourceBlocksOnly) {
  // IMA ADPCM 44100 Hz stereo: 2041 frames (8164 source bytes) make one 2048-byte block.
  Stream s(MakePCMFormat(44100, 2, 16), Record(WAVE_FORMAT_IMA_ADPCM, 44100, 2));
  ASSERT_EQ(s.opened, MMSYSERR_NOERROR);
  ASSERT_EQ(s.prepared, MMSYSERR_NOERROR);
  struct Case {
    uint32_t frames, used, produced;
  };
  // One frame short of a block consumes nothing and is no error. With 2560 frames, 519 stay
  // unused, and the caller has to pass them again.
  for (const Case& c : {Case{2040, 0, 0}, Case{2041, 8164, 2048}, Case{2560, 8164, 2048},
                        Case{3 * 2041 + 5, 3 * 8164, 3 * 2048}}) {
    auto in = Tone(44100, 2, c.frames);
    in.push_back(0);  // half a frame more: never consumed
    ASSERT_EQ(s.Convert(in), MMSYSERR_NOERROR);
    EXPECT_EQ(s.header.cbSrcLengthUsed, c.used) << c.frames;
    EXPECT_EQ(s.header.cbDstLengthUsed, c.produced) << c.frames;
    EXPECT_LT(s.header.cbSrcLengthUsed, in.size());
  }
  // Flushing a block codec produces nothing more: there is nothing held back.
  ASSERT_EQ(s.Flush(), MMSYSERR_NOERROR);
  EXPECT_EQ(s.header.cbDstLengthUsed, 0u);
}

TEST(AcmStream, SampleAndStreamCodecsConsumeEveryWholeFrame) {
  struct Case {
    WAVEFORMATEX src;
    std::vector<uint8_t> dst;
    uint32_t frames;
    bool flushProduces;
  };
  // The MP3 encoder works in frames of 1152 samples, so 2560 leave 256 waiting, and the rate
  // change to 22050 Hz also holds samples back until the end flag. A-law and u-law turn each
  // sample into one byte and keep nothing.
  const Case cases[] = {
      {MakePCMFormat(8000, 1, 16), Record(WAVE_FORMAT_MULAW, 8000, 1), 1001, false},
      {MakePCMFormat(44100, 2, 16), Record(WAVE_FORMAT_ALAW, 44100, 2), 2560, false},
      {MakePCMFormat(44100, 2, 16), Record(WAVE_FORMAT_MPEGLAYER3, 44100, 2, 128), 2560, true},
      {MakePCMFormat(44100, 2, 16), Record(WAVE_FORMAT_PCM, 22050, 1, 8), 2560, true},
  };
  for (const auto& c : cases) {
    Stream s(c.src, c.dst);
    ASSERT_EQ(s.opened, MMSYSERR_NOERROR);
    const auto in = Tone(c.src.nSamplesPerSec, c.src.nChannels, c.frames);
    ASSERT_EQ(s.Convert(in), MMSYSERR_NOERROR);
    EXPECT_EQ(s.header.cbSrcLengthUsed, in.size());
    const WAVEFORMATEX d = LoadWaveFormat(c.dst.data());
    EXPECT_EQ(s.header.cbDstLengthUsed % d.nBlockAlign, 0u);
    ASSERT_EQ(s.Flush(), MMSYSERR_NOERROR);
    EXPECT_EQ(s.header.cbDstLengthUsed > 0, c.flushProduces) << d.wFormatTag;
  }
}

TEST(AcmStream, SizeAnswerHoldsASecondAndTheFlush) {
  // For each family at a few inputs: a full second converts into the answered size.
  for (const auto& [rate, ch] : {std::pair<uint32_t, uint16_t>{44100, 2}, {8000, 1}, {22050, 2}}) {
    for (const auto& t : ConvertibleFormats(MakePCMFormat(rate, ch, 16))) {
      for (std::size_t i = 0; i < t.formats.size(); i += 3) {
        Stream s(MakePCMFormat(rate, ch, 16), t.formats[i].record);
        ASSERT_EQ(s.opened, MMSYSERR_NOERROR) << t.name << " " << t.formats[i].description;
        ASSERT_EQ(s.sized, MMSYSERR_NOERROR);
        ASSERT_EQ(s.prepared, MMSYSERR_NOERROR);
        const auto in = Tone(rate, ch, rate);
        ASSERT_EQ(s.Convert(in), MMSYSERR_NOERROR) << t.name << " " << t.formats[i].description;
        // Block codecs leave less than one block; everything else takes the whole second.
        const WAVEFORMATEX d = LoadWaveFormat(t.formats[i].record.data());
        const bool block = t.tag == WAVE_FORMAT_IMA_ADPCM || t.tag == WAVE_FORMAT_ADPCM ||
                           t.tag == WAVE_FORMAT_GSM610;
        if (block) {
          const auto& r = t.formats[i].record;
          // The three block codecs store the samples per block at bytes 18 and 19. For IMA ADPCM
          // at 44100 Hz stereo this gives 2041 * 2 * 2 = 8164 source bytes. The comparison is
          // strict because a full block may not be left over.
          const size_t blockSourceBytes = size_t(r[18] | (r[19] << 8)) * 2 * d.nChannels;
          EXPECT_GT(s.header.cbSrcLengthUsed, in.size() - blockSourceBytes) << t.name;
        } else {
          EXPECT_EQ(s.header.cbSrcLengthUsed, in.size()) << t.name << " " << t.formats[i].description;
        }
        EXPECT_LE(s.header.cbDstLengthUsed, s.dstBuf.size());
        ASSERT_EQ(s.Flush(), MMSYSERR_NOERROR) << t.name;
      }
    }
  }
}

TEST(AcmStream, HeaderBookkeeping) {
  Stream s(MakePCMFormat(44100, 2, 16), Record(WAVE_FORMAT_PCM, 44100, 2, 16));
  ASSERT_EQ(s.prepared, MMSYSERR_NOERROR);
  EXPECT_NE(s.header.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED, 0u);
  EXPECT_EQ(acmStreamPrepareHeader(s.handle.h, &s.header, 0), ACMERR_BUSY);
  // Longer than prepared is refused; counts of an earlier call never leak into a failure.
  ASSERT_EQ(s.Convert(std::vector<uint8_t>(400, 1)), MMSYSERR_NOERROR);
  s.header.cbSrcLength = static_cast<uint32_t>(s.srcBuf.size()) + 1;
  EXPECT_EQ(acmStreamConvert(s.handle.h, &s.header, ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_INVALPARAM);
  EXPECT_EQ(s.header.cbSrcLengthUsed, 0u);
  EXPECT_EQ(s.header.cbDstLengthUsed, 0u);
  // The length is still too long here, so the answer shows that flags are checked before it.
  EXPECT_EQ(acmStreamConvert(s.handle.h, &s.header, 0x8000), MMSYSERR_INVALFLAG);
  // Unprepare wants the prepared source length back.
  s.header.cbSrcLength = 4;
  // A refused unprepare leaves the header prepared; the next attempt with the right length
  // succeeds.
  EXPECT_EQ(acmStreamUnprepareHeader(s.handle.h, &s.header, 0), MMSYSERR_INVALPARAM);
  s.header.cbSrcLength = static_cast<uint32_t>(s.srcBuf.size());
  EXPECT_EQ(acmStreamUnprepareHeader(s.handle.h, &s.header, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamConvert(s.handle.h, &s.header, 0), ACMERR_UNPREPARED);
  EXPECT_EQ(acmStreamUnprepareHeader(s.handle.h, &s.header, 0), ACMERR_UNPREPARED);
  // Closed handles are gone for every call.
  const HACMSTREAM h = s.handle.h;
  EXPECT_EQ(acmStreamClose(h, 0), MMSYSERR_NOERROR);
  // Keeps the destructors from using the closed handle again.
  s.handle.h = 0;
  // Starts at 5 to show that the answer is set to 0 even for a closed handle.
  uint32_t size = 5;
  EXPECT_EQ(acmStreamClose(h, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(acmStreamSize(h, 100, &size, ACM_STREAMSIZEF_SOURCE), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(acmStreamConvert(h, &s.header, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(acmStreamConvert(0, &s.header, 0), MMSYSERR_INVALHANDLE);
}

TEST(AcmStream, AcmStreamOwnerClosesItsHandle) {
  const auto src = MakePCMFormat(8000, 1, 16);
  const auto dst = Record(WAVE_FORMAT_PCM, 8000, 1, 16);
  HACMSTREAM h = 0;
  ASSERT_EQ(acmStreamOpen(&h, nullptr, &src, reinterpret_cast<const WAVEFORMATEX*>(dst.data()), nullptr, 0, 0, 0),
            MMSYSERR_NOERROR);
  { AcmStream owner(h); }
  // Closing again fails because the owner's destructor has already closed the stream at the end of
  // its scope.
  EXPECT_EQ(acmStreamClose(h, 0), MMSYSERR_INVALHANDLE);
}

}  // namespace
}  // namespace melvora::platform
