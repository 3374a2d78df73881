// The recorder window against the real PulseAudio test server: a tone played into the null
// sink is recorded from its monitor, and an independent reader (libsndfile) finds in the file
// the tone's frequency, the chosen rate and channel count, and the recorded length; the device
// list follows the server; a stall longer than the server holds shows the lost time.
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStatusBar>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/wave_format.h"
#include "real_server_fixture.h"
#include "support/tone_player.h"

namespace melvora {
namespace {

using testing::RecorderPulse;
using testing::TonePlayer;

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
  EXPECT_TRUE(testing::RunUntil([&] { return w->Session().RecordedMs() >= 3000; }, 10000)) << w->Session().RecordedMs();
  const int32_t recordedMs = w->Session().RecordedMs();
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
  // Each block of 10240 bytes is 116.1 ms, added rounded to 116: a few ms apart at most; the
  // stop adds the buffer that was filling, less than one more block.
  EXPECT_GE(fileMs, recordedMs - 5.0);
  EXPECT_LT(fileMs, recordedMs + 116.1 + 5.0);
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

// A null sink loaded for as long as the object lives (its monitor is a source of the server).
class NullSink {
 public:
  explicit NullSink(const std::string& description) { Load(description); }
  ~NullSink() { Unload(); }
  NullSink(const NullSink&) = delete;
  NullSink& operator=(const NullSink&) = delete;
  void Load(const std::string& description) {
    module_ = testing::Shell("pactl load-module module-null-sink sink_name=melvora_hotplug "
                             "sink_properties=device.description=" + description);
  }
  void Unload() {
    if (!module_.empty()) testing::Shell("pactl unload-module " + module_);
    module_.clear();
  }
  bool Loaded() const { return !module_.empty(); }

 private:
  std::string module_;
};

// The window open while a source is unloaded and loaded again, its own timer reading the
// devices: the list follows each time within a second, the chosen device keeps its
// lines and volume while it exists, and the window records from the source once it is back.
TEST_F(RecorderPulse, TheDeviceListFollowsASourceUnloadedAndLoadedAgain) {
  MELVORA_NEED_PULSE();
  Open();
  auto* devices = Child<QComboBox>("cboDev");
  auto* lines = Child<QComboBox>("cboRecLine");
  const QString kept = QStringLiteral("Monitor of Melvora_Null");
  const QString hotplug = QStringLiteral("Monitor of Melvora_Hotplug");
  ASSERT_EQ(devices->findText(hotplug), -1);
  ChooseDevice(devices->findText(kept));
  ASSERT_EQ(devices->currentText(), kept);
  const int lineCount = lines->count();
  const QString line = lines->currentText();
  const int volume = Child<QSlider>("sldVol")->value();
  const int engineDevice = w->Session().clsRecorder()->SelectedDevice();

  // How long the list takes to show what the server did (the figure is printed).
  const auto follows = [&](const char* what, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    const bool ok = testing::RunUntil(done, 2000);
    std::printf("device list followed a source %s in %lld ms\n", what,
                static_cast<long long>(t.elapsed()));
    return ok;
  };
  const auto choiceKept = [&] {
    EXPECT_EQ(devices->currentText(), kept);
    EXPECT_EQ(w->Session().clsRecorder()->SelectedDevice(), devices->currentIndex());
    EXPECT_EQ(lines->count(), lineCount);
    EXPECT_EQ(lines->currentText(), line);
    EXPECT_EQ(Child<QSlider>("sldVol")->value(), volume);
  };

  // What a reading that finds nothing new costs the user-interface thread (printed).
  {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 20; ++i) w->DevicesTick();
    std::printf("a device reading takes %.2f ms\n", double(t.nsecsElapsed()) / 20 / 1e6);
  }

  NullSink sink("Melvora_Hotplug");
  ASSERT_TRUE(sink.Loaded());
  EXPECT_TRUE(follows("loaded", [&] { return devices->findText(hotplug) >= 0; }));
  choiceKept();

  sink.Unload();
  EXPECT_TRUE(follows("unloaded", [&] { return devices->findText(hotplug) < 0; }));
  choiceKept();
  EXPECT_EQ(w->Session().clsRecorder()->SelectedDevice(), engineDevice);

  // The chosen source itself goes: the choice is cleared with its lines.
  sink.Load("Melvora_Hotplug");
  ASSERT_TRUE(sink.Loaded());
  ASSERT_TRUE(follows("loaded again", [&] { return devices->findText(hotplug) >= 0; }));
  ChooseDevice(devices->findText(hotplug));
  ASSERT_EQ(devices->currentText(), hotplug);
  sink.Unload();
  EXPECT_TRUE(follows("chosen, unloaded", [&] { return devices->findText(hotplug) < 0; }));
  EXPECT_EQ(devices->currentIndex(), -1);
  EXPECT_EQ(lines->count(), 0);

  // Back once more, the window records from it.
  sink.Load("Melvora_Hotplug");
  ASSERT_TRUE(sink.Loaded());
  ASSERT_TRUE(follows("loaded a third time", [&] { return devices->findText(hotplug) >= 0; }));
  ChooseDevice(devices->findText(hotplug));
  SetFile(dir.file("hotplug.wav"));
  Press("cmdDo");
  ASSERT_TRUE(RecordingNow());
  EXPECT_TRUE(testing::RunUntil([&] { return w->Session().RecordedMs() >= 500; }, 5000)) << w->Session().RecordedMs();
  Press("cmdDo");
  EXPECT_FALSE(RecordingNow());
  EXPECT_TRUE(boxes.empty());
  const auto sf = testing::ReadWithSndfile(dir.file("hotplug.wav"));
  ASSERT_TRUE(sf.ok);
  EXPECT_GT(sf.samples.size(), 0u);
}

// The user-interface thread stuck for 13 s while recording the bursty sine source: more than
// the stream holds for the window (10 s), so sound is lost, and the third panel says how much.
TEST_F(RecorderPulse, AStallLongerThanTheServerHoldsShowsTheLostTime) {
  MELVORA_NEED_PULSE();
  Open();
  w->tmrVis().start();  // the status bar is brought up to date by the display timer
  auto* devices = Child<QComboBox>("cboDev");
  const int sine = devices->findText("Sine source at 440 Hz");
  ASSERT_GE(sine, 0);
  ChooseDevice(sine);
  const std::string path = dir.file("stall.wav");
  SetFile(path);
  Press("cmdDo");
  ASSERT_TRUE(RecordingNow());
  ASSERT_TRUE(testing::RunUntil([&] { return w->Session().RecordedMs() > 0; }, 5000));
  QLabel* lost = Child<QLabel>("Panels(3)");
  EXPECT_TRUE(lost->isHidden());

  std::this_thread::sleep_for(std::chrono::seconds(13));
  EXPECT_TRUE(testing::RunUntil([&] { return !lost->isHidden(); }, 3000));
  const auto match = QRegularExpression(QStringLiteral("^Perdido: (\\d+),(\\d) s$")).match(lost->text());
  ASSERT_TRUE(match.hasMatch()) << lost->text().toStdString();
  const double seconds = match.captured(1).toInt() + match.captured(2).toInt() / 10.0;
  std::printf("a 13 s stall: %s\n", lost->text().toStdString().c_str());
  EXPECT_GE(seconds, 1.0);
  EXPECT_LE(seconds, 7.0);
  Press("cmdDo");
  EXPECT_FALSE(RecordingNow());
  EXPECT_FALSE(lost->isHidden());  // it stays until the next start
  EXPECT_TRUE(boxes.empty());
  const auto sf = testing::ReadWithSndfile(path);
  ASSERT_TRUE(sf.ok);
  EXPECT_GT(sf.samples.size(), 0u);
}

}  // namespace
}  // namespace melvora
