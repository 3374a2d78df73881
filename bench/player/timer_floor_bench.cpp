// The floor under the player's CPU figure: a bare Qt window whose one timer fires every 10 ms
// and does nothing, the rhythm of the player's position tick. Shown on the platform that
// QT_QPA_PLATFORM names (offscreen when none is set) for a number of seconds, then prints the
// CPU seconds of the whole process and how often its threads woke up.
//
//   timer_floor_bench [SECONDS] [INTERVAL_MS]      (defaults: 30, 10)
//
// Output, one line:
//   "floor cpu_s=<user+system> wall_s=<elapsed> ticks=<timer ticks> wakeups_per_s=<n>"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "support/cpu_seconds.h"
#include "support/wakeups.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
  const int interval = argc > 2 ? std::atoi(argv[2]) : 10;
  QWidget window;
  window.resize(320, 240);
  window.show();
  long ticks = 0;
  QTimer tick;
  tick.setInterval(interval);
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start();
  QElapsedTimer wall;
  wall.start();
  double elapsed = 0;
  uint64_t wakeups = 0;
  QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, [&] {
    elapsed = double(wall.elapsed()) / 1000.0;
    wakeups = melvora::bench::ProcessWakeups();
    QApplication::quit();
  });
  app.exec();
  std::printf("floor cpu_s=%.3f wall_s=%.3f ticks=%ld wakeups_per_s=%.0f\n",
              melvora::bench::ProcessCpuSeconds(), elapsed, ticks,
              elapsed > 0 ? double(wakeups) / elapsed : 0.0);
  return 0;
}
