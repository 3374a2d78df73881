// The recorder window against the real PulseAudio test server: a tone played into the null
// sink is recorded from its monitor, and an independent reader (libsndfile) finds in the file
// the tone's frequency, the chosen rate and channel count, and the recorded length.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStatusBar>

#include "platform/core/wave_format.h"
#include "recorder_fixture.h"

namespace melvora {
namespace {

using testing::RecorderFixture;

// A tone played into the null sink by pacat, from sox, for as long as the object lives.
class TonePlayer {
 public:
  TonePlayer(int frequency, int seconds) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      const std::string cmd = "sox -q -n -r 44100 -c 2 -b 16 -e signed -t raw - synth " +
                              std::to_string(seconds) + " sine " + std::to_string(frequency) +
                              " vol 0.5 | pacat --playback --device=melvora_null --rate=44100 "
                              "--channels=2 --format=s16le --latency-msec=50";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
  }
  ~TonePlayer() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

 private:
  pid_t pid_ = -1;
};

class RecorderPulse : public RecorderFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    form = nullptr;
    w.reset();
    platform::setWaveInBackend(nullptr);  // the real server
    platform::setMixerBackend(nullptr);
  }
};

TEST_F(RecorderPulse, AToneIntoTheNullSinkIsRecordedFromItsMonitor) {
  MELVORA_NEED_PULSE();
  Open();
  w->tmrVis().start();  // the displays run as they do for the user
  auto* devices = Child<QComboBox>("cboDev");
  const int monitor = devices->findText("Monitor of Melvora_Null");
  ASSERT_GE(monitor, 0);
  ChooseDevice(monitor);
  EXPECT_TRUE(boxes.empty());

  // 22050 Hz picked from the list: the chooser opens and is answered with 16-bit stereo PCM
  // at that rate.
  platform::SetFormatChooserHook([](platform::FormatChooserDialog& d) {
    d.tagList()->setCurrentIndex(d.tagList()->findText("PCM"));
    for (int i = 0; i < d.formatList()->count(); ++i) {
      d.formatList()->setCurrentIndex(i);
      const platform::WAVEFORMATEX f = platform::LoadWaveFormat(d.selectedFormat()->record.data());
      if (f.nSamplesPerSec == 22050 && f.nChannels == 2 && f.wBitsPerSample == 16) break;
    }
    d.okButton()->click();
  });
  Pick(Child<QComboBox>("cboSamplerate"), 1);
  ASSERT_EQ(Child<QComboBox>("cboSamplerate")->currentText(), "22050");
  const std::string path = dir.file("monitor.wav");
  SetFile(path);

  TonePlayer tone(1000, 12);
  // Half a second for the tone to reach the sink before the recording starts, so the file is
  // all tone.
  testing::RunUntil([] { return false; }, 500);
  Press("cmdDo");
  ASSERT_TRUE(RecordingNow());
  EXPECT_TRUE(testing::RunUntil([&] { return w->RecordedMs() >= 3000; }, 10000)) << w->RecordedMs();
  const int32_t recordedMs = w->RecordedMs();
  EXPECT_TRUE(Child<QLabel>("Panels(2)")->text().startsWith("Duração: 0:0"));
  EXPECT_NE(Child<QLabel>("Panels(1)")->text(), "Tamando do arquivo: 0 Bytes");
  Press("cmdDo");
  EXPECT_FALSE(RecordingNow());
  EXPECT_TRUE(boxes.empty());

  const auto sf = testing::ReadWithSndfile(path);
  ASSERT_TRUE(sf.ok);
  EXPECT_EQ(sf.rate, 22050);
  EXPECT_EQ(sf.channels, 2);
  const double fileMs = double(sf.samples.size()) / 2 / 22050 * 1000;
  // Each block of 10240 bytes is 116.1 ms, added rounded to 116: a few ms apart at most.
  EXPECT_NEAR(fileMs, recordedMs, 5.0);
  EXPECT_GE(fileMs, 3000.0);
  std::vector<double> left;
  for (std::size_t i = 22050; i < sf.samples.size() && left.size() < 22050; i += 2)
    left.push_back(sf.samples[i]);
  ASSERT_EQ(left.size(), 22050u);
  EXPECT_NEAR(testing::PeakFrequency(left, 22050), 1000, 6);
  double energy = 0;
  for (double v : left) energy += v * v;
  EXPECT_GT(std::sqrt(energy / double(left.size())), 3000.0) << "the tone is loud in the file";
}

}  // namespace
}  // namespace melvora
