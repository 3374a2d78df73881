// Records from a capture device through the recorder window, shown on the platform that
// QT_QPA_PLATFORM names (offscreen when none is set), with all four effects ticked, for a
// number of seconds, then prints the CPU seconds of the whole process (every thread, the sound
// server's client included) and what was recorded.
//
//   recorder_cpu_bench DEVICE_NAME OUTPUT.wav [SECONDS]      (default 60 s)
//
// Output, one line:
//   recorder cpu_s=<whole process> cpu_recording_s=<from start to stop> wall_s=<recording>
//            first_block_s=<start to the first block> blocks=<blocks received>
//            recorded_ms=<RecordedMs at the stop> overruns=<times the device found no free
//            buffer> file_bytes=<size of the WAV file>
// Exit status 1 when the window showed a message or the device was not found.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_backend.h"
#include "recorder/Form1.h"
#include "support/cpu_seconds.h"

namespace {

template <class T>
T* Control(melvora::Form1& w, const char* name) {
  T* c = w.findChild<T*>(QString::fromLatin1(name));
  if (c == nullptr) {
    std::fprintf(stderr, "no control %s\n", name);
    std::exit(2);
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DEVICE_NAME OUTPUT.wav [SECONDS]\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QString device = QString::fromUtf8(argv[1]);
  const QString output = QString::fromUtf8(argv[2]);
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;

  int messages = 0;
  double cpuAtStart = 0;
  double cpuAtStop = 0;
  double wall = 0;
  int32_t recordedMs = 0;
  long blocks = 0;
  double firstBlock = 0;
  {
    melvora::Form1 w;
    w.SetMessageBoxHook([&](const QString& text, const QString&) {
      std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
      ++messages;
    });
    w.SetQuestionHook([](const QString&, const QString&) { return true; });  // its own output
    w.show();
    auto* devices = Control<QComboBox>(w, "cboDev");
    const int index = devices->findText(device);
    if (index < 0) {
      std::fprintf(stderr, "no capture device named %s\n", argv[1]);
      return 1;
    }
    devices->setCurrentIndex(index);
    emit devices->activated(index);
    for (int i = 0; i < 4; ++i) Control<QCheckBox>(w, ("chkFX(" + std::to_string(i) + ")").c_str())->click();
    Control<QLineEdit>(w, "txtFile")->setText(output);

    QElapsedTimer clock;
    // Counts the blocks and notes when the first one arrived, then hands each to the window.
    auto windowsHandler = w.Session().clsRecorder()->GotData;
    w.Session().clsRecorder()->GotData = [&](std::vector<int16_t>& buffer, int32_t length) {
      if (blocks++ == 0) firstBlock = double(clock.nsecsElapsed()) / 1e9;
      windowsHandler(buffer, length);
    };
    cpuAtStart = melvora::bench::ProcessCpuSeconds();
    clock.start();
    Control<QPushButton>(w, "cmdDo")->click();
    if (!w.Session().clsRecorder()->IsRecording()) return 1;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] {
      recordedMs = w.Session().RecordedMs();
      Control<QPushButton>(w, "cmdDo")->click();
      wall = double(clock.nsecsElapsed()) / 1e9;
      cpuAtStop = melvora::bench::ProcessCpuSeconds();
      app.quit();
    });
    app.exec();
  }
  const auto backend = melvora::platform::waveInBackend();
  std::error_code error;
  const auto bytes = std::filesystem::file_size(output.toStdString(), error);
  std::printf(
      "recorder cpu_s=%.3f cpu_recording_s=%.3f wall_s=%.3f first_block_s=%.3f blocks=%ld "
      "recorded_ms=%d overruns=%llu file_bytes=%lld\n",
      melvora::bench::ProcessCpuSeconds(), cpuAtStop - cpuAtStart, wall, firstBlock, blocks, recordedMs,
      static_cast<unsigned long long>(backend ? backend->TotalOverruns() : 0),
      error ? -1LL : static_cast<long long>(bytes));
  return messages == 0 ? 0 : 1;
}
