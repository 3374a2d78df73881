// Recordings into the block codecs keep every captured sample: IMA ADPCM, Microsoft ADPCM and
// GSM 6.10 consume whole codec blocks only, so what a capture buffer leaves over waits for the
// next one, and the last partial block is padded with silence at the stop. Read back by
// libsndfile and libavformat, the file holds all the captured frames, in order, and at most
// one codec block of silence more.
#include <sndfile.h>

#include "recorder_fixture.h"

namespace melvora {
namespace {

using testing::RecorderFixture;

struct Codec {
  const char* tag;
  const char* rate;
  bool stereo;
  int samplesPerBlock;  // frames of one codec block
  int buffers;          // capture buffers of 10240 bytes recorded
  int partial;          // samples of a last, partly filled buffer the device returns as it
                        // goes away (0: the recording is stopped with the button)
  double minSnrDb;
  std::size_t maxLag;   // frames of codec delay
  int sndfileSubtype;
};

class BlockCodecs : public RecorderFixture, public ::testing::WithParamInterface<Codec> {};

TEST_P(BlockCodecs, TheFileHoldsEveryCapturedFrame) {
  const Codec& c = GetParam();
  platform::SetFormatChooserHook([&](platform::FormatChooserDialog& d) {
    const int tag = d.tagList()->findText(c.tag);
    ASSERT_GE(tag, 0) << c.tag;
    d.tagList()->setCurrentIndex(tag);
    d.formatList()->setCurrentIndex(0);
    d.okButton()->click();
  });
  ChooseDevice(0);
  Child<QComboBox>("cboSamplerate")->lineEdit()->setText(c.rate);
  if (!c.stereo) Child<QCheckBox>("chkStereo")->click();
  Press("cmdSelFmt");
  ASSERT_TRUE(Child<QLineEdit>("txtWAVFmt")->text().startsWith(c.tag));
  const int rate = std::stoi(c.rate);
  const int channels = c.stereo ? 2 : 1;
  const std::string path = dir.file("codec.wav");
  SetFile(path);
  Press("cmdDo");
  ASSERT_TRUE(RecordingNow());

  std::vector<int16_t> input =
      testing::TwoTones(rate, channels, (c.buffers * 5120.0 + c.partial) / channels / rate + 0.1);
  input.resize(std::size_t(c.buffers) * 5120 + std::size_t(c.partial));
  for (int b = 0; b < c.buffers; ++b)
    FeedSamples(std::vector<int16_t>(input.begin() + b * 5120, input.begin() + (b + 1) * 5120));
  if (c.partial > 0) {
    FeedSamples(std::vector<int16_t>(input.end() - c.partial, input.end()));
    wave->LoseDevice();
    testing::DeliverPosted();
    EXPECT_EQ(boxes.size(), 1u);
  } else {
    Press("cmdDo");
    EXPECT_TRUE(boxes.empty());
  }
  EXPECT_FALSE(RecordingNow());

  const std::size_t frames = input.size() / std::size_t(channels);
  int format = 0;
  const auto sf = testing::ReadWithSndfile(path, &format);
  ASSERT_TRUE(sf.ok) << sf_strerror(nullptr);
  EXPECT_EQ(format & SF_FORMAT_SUBMASK, c.sndfileSubtype);
  EXPECT_EQ(sf.rate, rate);
  EXPECT_EQ(sf.channels, channels);
  const auto av = testing::ReadWithAvformat(path);
  ASSERT_TRUE(av.ok);
  for (const auto* got : {&sf, &av}) {
    const std::size_t gotFrames = got->samples.size() / std::size_t(channels);
    EXPECT_GE(gotFrames, frames) << "captured frames lost";
    EXPECT_LT(gotFrames, frames + std::size_t(c.samplesPerBlock)) << "more than one block added";
    const std::size_t lag = testing::BestLag(input, got->samples, channels, c.maxLag);
    EXPECT_GE(testing::SnrDbFitted(input, got->samples, lag * std::size_t(channels), 1024),
              c.minSnrDb);
    // The padding is silence: once the codec has settled after the cut (ADPCM steps down over
    // a few dozen samples, GSM smears it over its 160-sample frame) the frames past the captured
    // ones are quiet, far below the tones' level of about 6000.
    double tail = 0;
    std::size_t n = 0;
    for (std::size_t i = (frames + lag + (c.sndfileSubtype == SF_FORMAT_GSM610 ? 160 : 64)) * std::size_t(channels); i < got->samples.size(); ++i, ++n)
      tail += double(got->samples[i]) * got->samples[i];
    EXPECT_LT(n > 0 ? std::sqrt(tail / double(n)) : 0.0, 300.0) << "lag " << lag;
  }
}

// 69 buffers at 44100 Hz stereo (2 s) are 176640 frames: 86.5 IMA blocks of 2041 frames, 86.3
// Microsoft blocks of 2036. Each buffer of 2560 stereo frames would lose 519 frames (a fifth)
// to IMA's blocks alone. A mono buffer is 16 GSM blocks exactly, so the GSM recording ends with
// the partial buffer of a device that goes away: 26600 frames, 83.1 blocks.
INSTANTIATE_TEST_SUITE_P(
    Formats, BlockCodecs,
    ::testing::Values(Codec{"IMA ADPCM", "44100", true, 2041, 69, 0, 18, 0, SF_FORMAT_IMA_ADPCM},
                      Codec{"Microsoft ADPCM", "44100", true, 2036, 69, 0, 18, 0, SF_FORMAT_MS_ADPCM},
                      Codec{"IMA ADPCM", "11025", false, 505, 7, 0, 18, 0, SF_FORMAT_IMA_ADPCM},
                      Codec{"GSM 6.10", "8000", false, 320, 5, 1000, 10, 400, SF_FORMAT_GSM610}),
    [](const ::testing::TestParamInfo<Codec>& i) {
      std::string n = std::string(i.param.tag) + "_" + i.param.rate;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
}  // namespace melvora
