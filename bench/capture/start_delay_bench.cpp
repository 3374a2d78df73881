// A recorder as a command, for timing its start against parec: records the capture device
// named on the command line and writes the raw 16-bit samples to stdout as each block arrives,
// so that a harness can time both programs the same way (process start to the first bytes).
//   capture_start_delay_bench "DEVICE DESCRIPTION" RATE CHANNELS SECONDS
// On stderr: the time from StartRecord to the first block, in milliseconds.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/WaveInRecorder.h"
#include "capture/device_by_name.h"

using namespace melvora;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DEVICE RATE CHANNELS SECONDS\n", argv[0]);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::string device = argv[1];
  const int rate = std::atoi(argv[2]);
  const int channels = std::atoi(argv[3]);
  const double seconds = std::atof(argv[4]);

  WaveInRecorder rec;
  const int index = testing::FindDevice(rec, device);
  if (index < 0 || !rec.SelectDevice(index)) {
    std::fprintf(stderr, "no capture device named \"%s\"\n", device.c_str());
    return 1;
  }
  QElapsedTimer sinceStart;
  qint64 firstBlockMs = -1;
  rec.GotData = [&](std::vector<int16_t>& buf, int32_t len) {
    if (firstBlockMs < 0) firstBlockMs = sinceStart.elapsed();
    std::fwrite(buf.data(), 1, static_cast<std::size_t>(len), stdout);
    std::fflush(stdout);
  };
  sinceStart.start();
  if (!rec.StartRecord(rate, channels)) {
    std::fprintf(stderr, "StartRecord failed\n");
    return 1;
  }
  while (sinceStart.elapsed() < seconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  rec.StopRecord();
  std::fprintf(stderr, "first block %lld ms after StartRecord\n",
               static_cast<long long>(firstBlockMs));
  return 0;
}
