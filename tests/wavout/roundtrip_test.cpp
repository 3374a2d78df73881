// Every format family the chooser offers, chosen through the chooser, encoded from a known
// signal and read back by libsndfile and libavformat: exact for identical PCM, within a
// signal-to-noise bound for everything lossy.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <functional>
#include <set>

#include "platform/acm/acm_chooser.h"
#include "platform/acm/acm_formats.h"
#include "wavout/EncoderWAV.h"
#include "wavout/test_support.h"

namespace melvora {
namespace {

using platform::MakePCMFormat;
using platform::WAVEFORMATEX;

struct Family {
  const char* name;
  uint16_t tag;
  int srcRate;
  int srcChannels;
  std::function<bool(const WAVEFORMATEX&)> pick;  // which of the tag's formats to choose
  int sndfileSubtype;                              // 0: libsndfile does not read this one
  AVCodecID codec;
  double minSnrDb;       // 0: exact comparison
  std::size_t maxLag;    // frames of codec delay to search
};

bool Same(const WAVEFORMATEX& w, uint32_t rate, uint16_t ch) {
  return w.nSamplesPerSec == rate && w.nChannels == ch;
}

const Family kFamilies[] = {
    {"PCM identity", platform::WAVE_FORMAT_PCM, 44100, 2,
     [](const WAVEFORMATEX& w) { return Same(w, 44100, 2) && w.wBitsPerSample == 16; },
     SF_FORMAT_PCM_16, AV_CODEC_ID_PCM_S16LE, 0, 0},
    {"PCM 8 bit 22050 Hz", platform::WAVE_FORMAT_PCM, 44100, 2,
     [](const WAVEFORMATEX& w) { return Same(w, 22050, 2) && w.wBitsPerSample == 8; },
     SF_FORMAT_PCM_U8, AV_CODEC_ID_PCM_U8, 30, 64},
    {"PCM mono from stereo", platform::WAVE_FORMAT_PCM, 44100, 2,
     [](const WAVEFORMATEX& w) { return Same(w, 44100, 1) && w.wBitsPerSample == 16; },
     SF_FORMAT_PCM_16, AV_CODEC_ID_PCM_S16LE, 40, 0},
    {"PCM stereo 48000 Hz from mono", platform::WAVE_FORMAT_PCM, 8000, 1,
     [](const WAVEFORMATEX& w) { return Same(w, 48000, 2) && w.wBitsPerSample == 16; },
     SF_FORMAT_PCM_16, AV_CODEC_ID_PCM_S16LE, 40, 64},
    {"A-law", platform::WAVE_FORMAT_ALAW, 44100, 2, [](const WAVEFORMATEX&) { return true; },
     SF_FORMAT_ALAW, AV_CODEC_ID_PCM_ALAW, 30, 0},
    {"A-law mono", platform::WAVE_FORMAT_ALAW, 8000, 1, [](const WAVEFORMATEX&) { return true; },
     SF_FORMAT_ALAW, AV_CODEC_ID_PCM_ALAW, 30, 0},
    {"u-law", platform::WAVE_FORMAT_MULAW, 44100, 2, [](const WAVEFORMATEX&) { return true; },
     SF_FORMAT_ULAW, AV_CODEC_ID_PCM_MULAW, 30, 0},
    {"u-law mono", platform::WAVE_FORMAT_MULAW, 8000, 1, [](const WAVEFORMATEX&) { return true; },
     SF_FORMAT_ULAW, AV_CODEC_ID_PCM_MULAW, 30, 0},
    {"IMA ADPCM", platform::WAVE_FORMAT_IMA_ADPCM, 44100, 2, [](const WAVEFORMATEX&) { return true; },
     SF_FORMAT_IMA_ADPCM, AV_CODEC_ID_ADPCM_IMA_WAV, 20, 0},
    {"IMA ADPCM mono", platform::WAVE_FORMAT_IMA_ADPCM, 8000, 1, [](const WAVEFORMATEX&) { return true; },
     SF_FORMAT_IMA_ADPCM, AV_CODEC_ID_ADPCM_IMA_WAV, 18, 0},
    {"Microsoft ADPCM", platform::WAVE_FORMAT_ADPCM, 44100, 2, [](const WAVEFORMATEX&) { return true; },
     SF_FORMAT_MS_ADPCM, AV_CODEC_ID_ADPCM_MS, 20, 0},
    {"Microsoft ADPCM mono", platform::WAVE_FORMAT_ADPCM, 8000, 1, [](const WAVEFORMATEX&) { return true; },
     SF_FORMAT_MS_ADPCM, AV_CODEC_ID_ADPCM_MS, 18, 0},
    {"GSM 6.10", platform::WAVE_FORMAT_GSM610, 8000, 1, [](const WAVEFORMATEX&) { return true; },
     SF_FORMAT_GSM610, AV_CODEC_ID_GSM_MS, 12, 400},
    // Off its own 8000 Hz the codec still runs: other WAV writers store these rates too.
    {"GSM 6.10 at 22050 Hz", platform::WAVE_FORMAT_GSM610, 22050, 1,
     [](const WAVEFORMATEX&) { return true; }, SF_FORMAT_GSM610, AV_CODEC_ID_GSM_MS, 15, 400},
    {"MPEG Layer-3", platform::WAVE_FORMAT_MPEGLAYER3, 44100, 2,
     [](const WAVEFORMATEX& w) { return w.nAvgBytesPerSec == 128000 / 8; }, 0, AV_CODEC_ID_MP3,
     15, 3000},
    {"MPEG Layer-3 mono", platform::WAVE_FORMAT_MPEGLAYER3, 8000, 1,
     [](const WAVEFORMATEX& w) { return w.nAvgBytesPerSec == 32000 / 8; }, 0, AV_CODEC_ID_MP3, 12,
     3000},
};

// The frames of delay the MP3 encoder puts before the signal at dst's settings, as the codec
// library states it (its own delay and the decoder's); -1 when it cannot say.
long Mp3Delay(const WAVEFORMATEX& dst) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
  if (codec == nullptr) return -1;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (ctx == nullptr) return -1;
  ctx->sample_rate = static_cast<int>(dst.nSamplesPerSec);
  ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&ctx->ch_layout, dst.nChannels);
  ctx->bit_rate = int64_t{dst.nAvgBytesPerSec} * 8;
  ctx->time_base = AVRational{1, ctx->sample_rate};
  const long delay = avcodec_open2(ctx, codec, nullptr) < 0 ? -1 : ctx->initial_padding;
  avcodec_free_context(&ctx);
  return delay;
}

class RoundTrip : public ::testing::TestWithParam<Family> {
 protected:
  void TearDown() override { platform::SetFormatChooserHook({}); }
};

// Chooses the family's format in the real chooser dialog; fails the test when it is not offered.
void Choose(EncoderWAV& e, const Family& f) {
  bool offered = false;
  platform::SetFormatChooserHook([&](platform::FormatChooserDialog& d) {
    const int t = d.tagList()->findText(QString::fromStdString(platform::AcmTagName(f.tag)));
    if (t < 0) return;
    d.tagList()->setCurrentIndex(t);
    const auto& formats = d.selectedTag()->formats;
    for (std::size_t i = 0; i < formats.size(); ++i) {
      if (f.pick(platform::LoadWaveFormat(formats[i].record.data()))) {
        d.formatList()->setCurrentIndex(static_cast<int>(i));
        offered = true;
        d.okButton()->click();
        return;
      }
    }
  });
  ASSERT_EQ(e.SelectFormat(f.srcRate, static_cast<int16_t>(f.srcChannels), nullptr, "t"), 0) << f.name;
  ASSERT_TRUE(offered);
}

// Encodes input in 10240-byte blocks as a careful caller does: bytes not consumed are passed
// again at the head of the next block, so the whole signal reaches the file.
void EncodeAll(EncoderWAV& e, const std::vector<int16_t>& input) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  const std::size_t total = input.size() * 2;
  std::vector<uint8_t> block;
  std::size_t next = 0;
  while (next < total || !block.empty()) {
    const std::size_t add = std::min<std::size_t>(10240 - block.size(), total - next);
    block.insert(block.end(), bytes + next, bytes + next + add);
    next += add;
    int32_t used = -1;
    ASSERT_EQ(e.Encode(block.data(), static_cast<int32_t>(block.size()), used), 0);
    ASSERT_GE(used, 0);
    ASSERT_LE(static_cast<std::size_t>(used), block.size());
    block.erase(block.begin(), block.begin() + used);
    if (next == total && used == 0) break;  // the rest does not fill a codec block
  }
}

// The input as the destination should carry it: at the file's rate, mixed down to mono or
// spread to both channels as the file's channel count asks.
std::vector<int16_t> Reference(const Family& f, const WAVEFORMATEX& dst) {
  const auto src = testing::TwoTones(static_cast<int>(dst.nSamplesPerSec), f.srcChannels, 3.0);
  if (f.srcChannels == dst.nChannels) return src;
  std::vector<int16_t> out;
  if (dst.nChannels == 1) {
    for (std::size_t i = 0; i + 1 < src.size(); i += 2) {
      out.push_back(static_cast<int16_t>((src[i] + src[i + 1]) / 2));
    }
  } else {
    for (int16_t v : src) out.insert(out.end(), {v, v});
  }
  return out;
}

TEST_P(RoundTrip, IndependentReadersDecodeTheSignal) {
  const Family& f = GetParam();
  testing::TempDir dir;
  const auto path = dir.file("rt.wav");
  EncoderWAV e;
  Choose(e, f);
  if (::testing::Test::HasFatalFailure()) return;
  const WAVEFORMATEX dst = platform::LoadWaveFormat(e.FormatBuffer().data());
  const auto input = testing::TwoTones(f.srcRate, f.srcChannels, 3.0);
  ASSERT_EQ(e.EncoderInit(f.srcRate, static_cast<int16_t>(f.srcChannels), path), 0);
  EncodeAll(e, input);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(e.EncoderClose(), 0);

  AVCodecID codec = AV_CODEC_ID_NONE;
  const auto av = testing::ReadWithAvformat(path, &codec);
  ASSERT_TRUE(av.ok);
  EXPECT_EQ(codec, f.codec);
  EXPECT_EQ(av.rate, static_cast<int>(dst.nSamplesPerSec));
  EXPECT_EQ(av.channels, dst.nChannels);
  const auto ref = Reference(f, dst);
  const std::size_t frames = ref.size() / dst.nChannels;
  const std::size_t gotFrames = av.samples.size() / dst.nChannels;
  // Nothing lost beyond a codec block at the end; nothing added beyond the codec's delay.
  EXPECT_GE(gotFrames + 4096, frames) << f.name;
  EXPECT_LE(gotFrames, frames + f.maxLag + 4096) << f.name;

  if (f.minSnrDb == 0) {
    EXPECT_EQ(av.samples, input);
  } else {
    const std::size_t lag = testing::BestLag(ref, av.samples, dst.nChannels, f.maxLag);
    const double snr = testing::SnrDbFitted(ref, av.samples, lag * dst.nChannels,
                                            1024 * dst.nChannels);
    EXPECT_GE(snr, f.minSnrDb) << f.name << " lag " << lag;
    if (f.tag == platform::WAVE_FORMAT_MPEGLAYER3) {
      // The decoded stream is the codec's delay, then the input, then the rest of the last
      // frame: every frame taken in is there, and no whole frame more. A last frame or the
      // encoder's held-back delay left out at the end falls short of this.
      const long delay = Mp3Delay(dst);
      ASSERT_GE(delay, 0);
      const std::size_t frameSamples = platform::Mp3SamplesPerFrame(dst.nSamplesPerSec);
      EXPECT_GE(gotFrames, frames + static_cast<std::size_t>(delay)) << f.name;
      EXPECT_LT(gotFrames, frames + static_cast<std::size_t>(delay) + frameSamples) << f.name;
    }
  }

  if (f.sndfileSubtype != 0) {
    int format = 0;
    const auto sf = testing::ReadWithSndfile(path, &format);
    ASSERT_TRUE(sf.ok) << f.name << ": " << sf_strerror(nullptr);
    EXPECT_EQ(format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
    EXPECT_EQ(format & SF_FORMAT_SUBMASK, f.sndfileSubtype);
    EXPECT_EQ(sf.rate, static_cast<int>(dst.nSamplesPerSec));
    EXPECT_EQ(sf.channels, dst.nChannels);
    if (f.minSnrDb == 0) {
      EXPECT_EQ(sf.samples, input);
    } else {
      const std::size_t lag = testing::BestLag(ref, sf.samples, dst.nChannels, f.maxLag);
      EXPECT_GE(testing::SnrDbFitted(ref, sf.samples, lag * dst.nChannels, 1024 * dst.nChannels),
                f.minSnrDb)
          << f.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& i) {
                           std::string n = i.param.name;
                           for (auto& c : n) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

// The families above cover every tag the chooser offers for the inputs they start from.
TEST(RoundTripCoverage, EveryOfferedTagIsTested) {
  for (auto [rate, ch] : {std::pair{44100, 2}, std::pair{8000, 1}}) {
    std::set<uint16_t> offered, tested;
    for (const auto& t : platform::ConvertibleFormats(MakePCMFormat(rate, static_cast<int16_t>(ch), 16))) {
      offered.insert(t.tag);
    }
    for (const auto& f : kFamilies) {
      if (f.srcRate == rate && f.srcChannels == ch) tested.insert(f.tag);
    }
    if (rate == 44100) offered.erase(platform::WAVE_FORMAT_GSM610);  // tested from 8000 Hz mono
    EXPECT_EQ(offered, tested) << rate;
  }
}

}  // namespace
}  // namespace melvora
