// Plays one file through the player window (on the platform QT_QPA_PLATFORM names, offscreen
// when none is set; the engine's sound output off) from its start until the track advance
// fires at its end, then prints the CPU seconds the whole process used (every thread, libmpv's
// decoding included), the wall seconds, and how often the process's threads woke up a second.
//
//   player_cpu_bench FILE
//
// Output, one line:
//   "player cpu_s=<user+system> wall_s=<elapsed> advanced=<0|1> wakeups_per_s=<n>"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "player/PlayerWindow.h"
#include "support/cpu_seconds.h"
#include "support/wakeups.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  QElapsedTimer wall;
  wall.start();

  const std::string file = argv[1];
  QTemporaryDir folder;
  std::ofstream(folder.path().toStdString() + "/musica.m3u", std::ios::binary) << file << "\r\n";

  melvora::platform::MpvEngineOptions options;
  options.audioOutput = false;
  melvora::platform::setMediaEngine(std::make_shared<melvora::platform::MpvMediaEngine>(options));

  int opens = 0;
  bool advanced = false;
  // Read at the end of the track, while libmpv's threads still run.
  uint64_t wakeups = 0;
  {
    melvora::PlayerWindow window(
        folder.path().toStdString(), [&](const std::string& command, char* reply, uint32_t length) {
          if (command.rfind("open ", 0) == 0 && ++opens == 2) {
            // The advance at the end of the one entry opens it again: the track is done.
            advanced = true;
            wakeups = melvora::bench::ProcessWakeups();
            QTimer::singleShot(0, &app, &QApplication::quit);
          }
          return melvora::platform::mciSendStringA(command.c_str(), reply, length);
        });
    window.show();
    window.SelectIndex(0);
    window.Transport().PlayAction(0);
    // A bound far beyond any test file, so a stuck engine cannot hang the run.
    QTimer::singleShot(10 * 60 * 1000, &app, &QApplication::quit);
    app.exec();
  }
  melvora::platform::setMediaEngine(nullptr);
  const double elapsed = double(wall.elapsed()) / 1000.0;
  std::printf("player cpu_s=%.3f wall_s=%.3f advanced=%d wakeups_per_s=%.0f\n",
              melvora::bench::ProcessCpuSeconds(), elapsed, advanced ? 1 : 0,
              elapsed > 0 ? double(wakeups) / elapsed : 0.0);
  return advanced ? 0 : 1;
}
