// The recorder window against the real PulseAudio test server, stopped in the middle of a
// buffer: what the server had sent up to the press reaches the file (read back by libsndfile).
#include <QCheckBox>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>

#include "real_server_fixture.h"
#include "support/tone_player.h"

namespace melvora {
namespace {

using testing::RecorderPulse;
using testing::TonePlayer;

// A 2 s take from the server, stopped a while after a block arrived, so that a good part of
// a buffer is filling at the press: the file holds, beyond the blocks the window had when the
// button was pressed, the sound of that time, less at most the 20 ms fragment the server had
// not sent yet, and it is tone to its end. (Measured from the last block rather than from the
// start: the null sink hands its monitor the first sound after a delay of its own.)
TEST_F(RecorderPulse, AStoppedTakeHoldsTheToneUpToThePress) {
  MELVORA_NEED_PULSE();
  struct Case {
    int rate;
    int channels;
    int bufferMs;      // one engine buffer of 10240 bytes
    int afterBlockMs;  // the press, this long after the last block arrived
  };
  for (const Case c : {Case{8000, 1, 640, 300}, Case{44100, 2, 58, 40}}) {
    SCOPED_TRACE(c.rate);
    Open();
    testing::AnswerChooserWithPcm16(c.rate, c.channels);
    ChooseDevice(Child<QComboBox>("cboDev")->findText("Monitor of Melvora_Null"));
    Child<QComboBox>("cboSamplerate")->lineEdit()->setText(QString::number(c.rate));
    Child<QCheckBox>("chkStereo")->setChecked(c.channels == 2);
    const std::string path = dir.file("stop" + std::to_string(c.rate) + ".wav");
    SetFile(path);
    TonePlayer tone(1000, 8);
    testing::RunUntil([] { return false; }, 300);  // the tone reaches the sink first
    Press("cmdDo");
    ASSERT_TRUE(RecordingNow());
    ASSERT_TRUE(testing::RunUntil(
        [&] { return w->Session().RecordedMs() + c.bufferMs + c.afterBlockMs >= 2000; }, 6000));
    const int32_t before = w->Session().RecordedMs();
    ASSERT_TRUE(testing::RunUntil([&] { return w->Session().RecordedMs() != before; }, 2000));
    QElapsedTimer sinceBlock;
    sinceBlock.start();
    testing::RunUntil([&] { return sinceBlock.elapsed() >= c.afterBlockMs; }, 2 * c.afterBlockMs);
    const double sinceBlockMs = double(sinceBlock.nsecsElapsed()) / 1e6;
    const int32_t shownMs = w->Session().RecordedMs();
    Press("cmdDo");
    ASSERT_FALSE(RecordingNow());
    EXPECT_TRUE(boxes.empty());

    const auto sf = testing::ReadWithSndfile(path);
    ASSERT_TRUE(sf.ok);
    ASSERT_EQ(sf.channels, c.channels);
    const double fileMs = double(sf.samples.size()) / c.channels / c.rate * 1000;
    const double addedMs = fileMs - shownMs;
    std::printf("%d Hz, %d channel(s): %.1f ms in the file, %d ms before the press, which came "
                "%.1f ms after the last block\n",
                c.rate, c.channels, fileMs, shownMs, sinceBlockMs);
    EXPECT_GE(addedMs, sinceBlockMs - 20 - 10) << "10 ms for the timing of the test itself";
    EXPECT_LE(addedMs, sinceBlockMs + c.bufferMs);
    // Its last 20 ms are tone, not silence.
    const std::size_t last = std::size_t(c.rate / 50 * c.channels);
    ASSERT_GE(sf.samples.size(), last);
    double energy = 0;
    for (std::size_t i = sf.samples.size() - last; i < sf.samples.size(); ++i)
      energy += double(sf.samples[i]) * sf.samples[i];
    EXPECT_GT(std::sqrt(energy / double(last)), 3000.0);
  }
}

}  // namespace
}  // namespace melvora
