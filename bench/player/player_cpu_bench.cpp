// Plays one file through the player window (offscreen, the engine's sound output off) from its
// start until the track advance fires at its end, then prints the CPU seconds the whole process
// used (every thread, libmpv's decoding included) and the wall seconds.
//
//   player_cpu_bench FILE
//
// Output, one line: "player cpu_s=<user+system> wall_s=<elapsed> advanced=<0|1>"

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
  {
    melvora::PlayerWindow window(
        folder.path().toStdString(), [&](const std::string& command, char* reply, uint32_t length) {
          if (command.rfind("open ", 0) == 0 && ++opens == 2) {
            // The advance at the end of the one entry opens it again: the track is done.
            advanced = true;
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
  std::printf("player cpu_s=%.3f wall_s=%.3f advanced=%d\n", melvora::bench::ProcessCpuSeconds(),
              double(wall.elapsed()) / 1000.0, advanced ? 1 : 0);
  return advanced ? 0 : 1;
}
