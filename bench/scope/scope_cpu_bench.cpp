// Runs the oscilloscope window capturing from one device of the sound server for 10 seconds,
// on the platform QT_QPA_PLATFORM names (offscreen when none is set), then prints the CPU
// share of the whole process (every thread, the sound server's client thread included) over
// that time, how many blocks it took against how many the time holds, and how often its
// threads woke up.
//
//   scope_cpu_bench [DEVICE NAME] [SECONDS]
//
// The default device is the monitor of the test server's null sink; play something into the
// sink first (for instance `pactl load-module module-sine sink=melvora_null`) so that the
// traces move. The "Ajustar" mode is left as it loads (drawing straight onto the screen);
// MELVORA_SCOPE_OFFSCREEN=1 ticks it first.
//
// Output, one line:
//   "scope cpu_share_pct=<cpu/wall*100> cpu_s=<user+system> wall_s=<elapsed> blocks=<n>
//    expected=<wall * 11025 / 256> wakeups_per_s=<n>"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scope/Base.h"
#include "support/cpu_seconds.h"
#include "support/scope_window.h"
#include "support/wakeups.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const QString device = melvora::bench::ScopeDeviceArgument(argc, argv);
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;

  melvora::bench::ScopeMessagesToStderr();
  melvora::Base window;
  if (!melvora::bench::ShowScopeOn(window, device)) return 1;

  // The measurement starts with the capture, after the load and the first layout.
  const double cpuBefore = melvora::bench::ProcessCpuSeconds();
  const uint64_t wakeupsBefore = melvora::bench::ProcessWakeups();
  QElapsedTimer wall;
  wall.start();
  window.StartButton().click();
  if (!window.Capturing()) return 1;
  // Whether the capture ran to the end is read before the quit, which closes the windows.
  bool ran = false;
  double cpu = 0.0;
  double elapsed = 0.0;
  uint64_t wakeups = 0;
  QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, [&] {
    cpu = melvora::bench::ProcessCpuSeconds() - cpuBefore;
    wakeups = melvora::bench::ProcessWakeups() - wakeupsBefore;
    elapsed = double(wall.elapsed()) / 1000.0;
    ran = window.Capturing();
    QApplication::quit();
  });
  app.exec();
  window.close();
  std::printf(
      "scope cpu_share_pct=%.2f cpu_s=%.3f wall_s=%.3f blocks=%llu expected=%.0f "
      "wakeups_per_s=%.0f\n",
      100.0 * cpu / elapsed, cpu, elapsed, static_cast<unsigned long long>(window.BlocksCaptured()),
      elapsed * melvora::Base::kSampleRate / 256.0, double(wakeups) / elapsed);
  return ran ? 0 : 1;
}
