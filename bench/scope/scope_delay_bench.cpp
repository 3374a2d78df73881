// Runs the oscilloscope window capturing from one device of the sound server and writes, on
// standard output, the moment each sound that starts after a silence first shows in the
// window's left trace: the first paint of the box after a block holding it was taken.
// run-scope-delay.sh starts tones into the sink and sets these moments beside those at which
// parec, reading the same monitor, receives the same tones.
//
//   scope_delay_bench [DEVICE NAME] [SECONDS]      (defaults: the null sink's monitor, 700)
//
// MELVORA_SCOPE_OFFSCREEN=1 ticks "Ajustar" first (drawing through the off-screen image).
//
// Output lines (times in seconds on the system's monotonic clock, which every process of the
// machine shares):
//   "start t=<capture start>"
//   "onset t=<paint> block=<blocks taken so far>"     once per sound after a silence
//   "end t=<end> blocks=<taken> expected=<blocks the elapsed time holds> cpu_s=<process>"
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/drawing/picture_box.h"
#include "scope/Base.h"
#include "support/cpu_seconds.h"
#include "support/scope_window.h"

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A block is sound when any left sample lies this far from the middle; the null sink's
// silence is exactly 128.
bool HoldsSound(const std::array<uint8_t, melvora::Base::kBlockBytes>& block) {
  for (std::size_t i = 0; i < block.size(); i += 2)
    if (std::abs(int(block[i]) - 128) > 16) return true;
  return false;
}

// Watches the paints of the left box: the first paint after a sound follows a silence of at
// least half a second is an onset.
class OnsetWatch : public QObject {
 public:
  explicit OnsetWatch(melvora::Base& window) : window_(window) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    const uint64_t taken = window_.BlocksCaptured();
    if (taken == lastLooked_) return false;
    lastLooked_ = taken;
    const bool sound = HoldsSound(window_.Block());
    if (!sound) {
      if (silentSince_ == 0) silentSince_ = Now();
      return false;
    }
    if (silentSince_ != 0 && Now() - silentSince_ >= 0.5) {
      std::printf("onset t=%.4f block=%llu\n", Now(), static_cast<unsigned long long>(taken));
      std::fflush(stdout);
    }
    silentSince_ = 0;
    return false;
  }

 private:
  melvora::Base& window_;
  uint64_t lastLooked_ = 0;
  double silentSince_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const QString device = melvora::bench::ScopeDeviceArgument(argc, argv);
  const double seconds = argc > 2 ? std::atof(argv[2]) : 700.0;

  melvora::bench::ScopeMessagesToStderr();
  melvora::Base window;
  if (!melvora::bench::ShowScopeOn(window, device)) return 1;
  OnsetWatch watch(window);
  window.Scope(0).installEventFilter(&watch);

  const double start = Now();
  const double cpuBefore = melvora::bench::ProcessCpuSeconds();
  window.StartButton().click();
  if (!window.Capturing()) return 1;
  std::printf("start t=%.4f\n", start);
  std::fflush(stdout);
  bool ran = false;
  QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, [&] {
    ran = window.Capturing();
    const double end = Now();
    std::printf("end t=%.4f blocks=%llu expected=%.0f cpu_s=%.3f\n", end,
                static_cast<unsigned long long>(window.BlocksCaptured()),
                (end - start) * melvora::Base::kSampleRate / 256.0,
                melvora::bench::ProcessCpuSeconds() - cpuBefore);
    QApplication::quit();
  });
  app.exec();
  window.close();
  return ran ? 0 : 1;
}
