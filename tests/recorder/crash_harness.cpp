// A recording process for the crash tests: the recorder window records into the file given,
// as a user would start it, until the process is killed.
//   recorder_crash_harness sim FILE     records a tone from a simulated device, fed in real time
//   recorder_crash_harness pulse FILE NAME  records from the first sound-server source whose
//                                       name holds NAME
// Once the recording runs it prints "recording" and the CLOCK_MONOTONIC time in nanoseconds on
// one line of its standard output, so the killer knows how long it ran; then, every 25 ms,
// "taken" and the milliseconds of input the window has taken in so far (RecordedMs).
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "capture/Subclasser.h"
#include "platform/acm/acm_chooser.h"
#include "platform/sim/mixer_sim.h"
#include "platform/sim/wave_in_sim.h"
#include "platform/wavein/wave_in_test_support.h"
#include "recorder/Form1.h"

namespace {

long long MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace melvora;
  if (argc < 3 || (std::string(argv[1]) == "pulse" && argc < 4)) {
    std::fprintf(stderr, "usage: %s sim FILE | pulse FILE NAME\n", argv[0]);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const bool sim = std::string(argv[1]) == "sim";
  std::shared_ptr<platform::SimulatedWaveIn> wave;
  if (sim) {
    wave = std::make_shared<platform::SimulatedWaveIn>();
    wave->AddDevice("Placa de som");
    platform::setWaveInBackend(wave);
    // Its mixer: one line, selected, at full volume.
    auto mixer = std::make_shared<platform::SimulatedMixer>();
    platform::MixerTopology t;
    t.name = "Mixer da placa";
    t.destinations.push_back(platform::SimWaveInDestination(
        0xFFFF0001,
        {platform::SimSourceLine(0x10, platform::MIXERLINE_COMPONENTTYPE_SRC_LINE, 2,
                                 "Entrada de linha", 0x100)},
        0x200));
    mixer->AddMixer(0, t);
    mixer->Values(0x200) = {1};
    mixer->Values(0x100) = {65535, 65535};
    platform::setMixerBackend(mixer);
  }
  platform::SetFormatChooserHook([](platform::FormatChooserDialog&) {});
  Subclasser::SetWarningBoxHook([](const std::string& text, const std::string&) {
    std::fprintf(stderr, "warning: %s\n", text.c_str());
  });

  Form1 form;
  form.SetMessageBoxHook([](const QString& text, const QString&) {
    std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    std::exit(3);
  });
  form.SetQuestionHook([](const QString&, const QString&) { return true; });  // its own file
  form.show();
  auto* devices = form.findChild<QComboBox*>(QStringLiteral("cboDev"));
  int device = 0;
  if (!sim) {
    device = -1;
    for (int i = 0; i < devices->count() && device < 0; ++i)
      if (devices->itemText(i).contains(QString::fromUtf8(argv[3]))) device = i;
    if (device < 0) {
      std::fprintf(stderr, "no source named like %s\n", argv[3]);
      return 4;
    }
  }
  devices->setCurrentIndex(device);
  emit devices->activated(device);
  form.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(QString::fromUtf8(argv[2]));
  form.findChild<QPushButton*>(QStringLiteral("cmdDo"))->click();
  if (!form.Session().IsRecording()) return 5;
  std::printf("recording %lld\n", MonotonicNs());
  std::fflush(stdout);

  // The simulated device fills its buffers at the pace of a real one: 44100 stereo frames of
  // a 440 Hz tone a second, in the engine's 5120-sample buffers.
  QElapsedTimer clock;
  clock.start();
  long long frames = 0;
  QTimer feeder;
  if (sim) {
    QObject::connect(&feeder, &QTimer::timeout, [&] {
      const long long due = clock.elapsed() * 44100 / 1000;
      while (frames + 2560 <= due) {
        std::vector<int16_t> block(5120);
        for (std::size_t i = 0; i < 2560; ++i) {
          const auto v = static_cast<int16_t>(
              std::lrint(12000 * std::sin(2 * M_PI * 440 * double(frames + long(i)) / 44100)));
          block[2 * i] = block[2 * i + 1] = v;
        }
        wave->FeedSamples(block);
        frames += 2560;
      }
    });
    feeder.start(5);
  }
  QTimer reporter;
  QObject::connect(&reporter, &QTimer::timeout, [&] {
    std::printf("taken %d\n", static_cast<int>(form.Session().RecordedMs()));
    std::fflush(stdout);
  });
  reporter.start(25);
  return app.exec();
}
