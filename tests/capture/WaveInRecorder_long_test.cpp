// One minute of capture at 44100 Hz stereo with the UI thread idle must lose no buffer.
// The same capture by parec runs beside it; both CPU times are printed for comparison.
#include "capture/WaveInRecorder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_backend.h"
#include "platform/wavein/wave_in_test_support.h"
#include "device_by_name.h"

// Handed to posix_spawnp so that parec runs with this process's environment.
extern char** environ;

using namespace melvora;
using namespace melvora::platform;
using namespace melvora::testing;

namespace {

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

constexpr int kSeconds = 60;

}  // namespace

TEST(CaptureMinute, SixtySecondsAt44100StereoLoseNoBuffer) {
  MELVORA_NEED_PULSE();
  setWaveInBackend(nullptr);
  setMixerBackend(nullptr);
  // Turns any warning box during the capture into a test failure; the hook is removed at the end
  // of the test.
  Subclasser::SetWarningBoxHook([](const std::string& t, const std::string&) {
    ADD_FAILURE() << "warning box: " << t;
  });
  WaveInRecorder rec;
  const int dev = FindDevice(rec, "Monitor of Melvora_Null");
  ASSERT_GE(dev, 0);
  ASSERT_TRUE(rec.SelectDevice(dev));

  int64_t bytes = 0, blocks = 0, outOfOrder = 0;
  // A firstMs of -1 means that no block has arrived yet.
  int64_t firstMs = -1, lastMs = -1, bytesAfterFirst = 0;
  QElapsedTimer clock;
  clock.start();
  rec.GotData = [&](std::vector<int16_t>& buf, int32_t len) {
    const auto& ring = rec.Buffers();
    // Blocks must come from the five ring buffers in turn: the seventh block (blocks is 6) has to
    // be slot 1. Comparing data pointers works because the handler is given the ring's own memory,
    // not a copy.
    if (ring[std::size_t(blocks % 5)].Samples.data() != buf.data()) ++outOfOrder;
    ++blocks;
    bytes += len;
    // The first block only starts the clock. Its sound was recorded before firstMs, so counting
    // its bytes would make the rate come out too high.
    if (firstMs < 0) {
      firstMs = clock.elapsed();
    } else {
      lastMs = clock.elapsed();
      bytesAfterFirst += len;
    }
  };

  // parec doing the same capture, at the same time.
  int devnull = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(devnull, 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Sends parec's raw sound, written to standard output, to /dev/null.
  posix_spawn_file_actions_adddup2(&fa, devnull, 1);
  const char* argv[] = {"parec", "-d", "melvora_null.monitor", "--rate=44100", "--channels=2",
                        "--format=s16le", "--latency-msec=20", "--raw", nullptr};
  pid_t parec = 0;
  ASSERT_EQ(posix_spawnp(&parec, "parec", &fa, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  ::close(devnull);

  // The backend's count is a running total, so the check below uses the difference across this
  // capture.
  const uint64_t overrunsBefore = waveInBackend()->TotalOverruns();
  rusage before{};
  // RUSAGE_SELF covers all threads of this process, including the backend's, but not parec, which
  // is a separate process.
  getrusage(RUSAGE_SELF, &before);
  ASSERT_TRUE(rec.StartRecord(44100, 2));
  // The loop keeps the UI thread handling events while it has nothing else to do.
  QEventLoop idle;
  QTimer::singleShot(kSeconds * 1000, &idle, &QEventLoop::quit);
  idle.exec();
  // The handle and its overrun count are read while the capture still runs, before StopRecord ends
  // it.
  const HWAVEIN running = rec.WaveIn();
  const uint64_t overruns = waveInOverruns(running);
  rec.StopRecord();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);

  ::kill(parec, SIGINT);
  int status = 0;
  // Filled by wait4, which reaps parec and reports the CPU time of that one child.
  rusage parecUsage{};
  ::wait4(parec, &status, 0, &parecUsage);

  const double ours = seconds(after.ru_utime) - seconds(before.ru_utime) +
                      seconds(after.ru_stime) - seconds(before.ru_stime);
  const double theirs = seconds(parecUsage.ru_utime) + seconds(parecUsage.ru_stime);
  std::printf("capture %d s at 44100 Hz stereo: %lld blocks, %lld bytes, overruns %llu; "
              "CPU ours %.3f s (UI + backend threads), parec %.3f s\n",
              kSeconds, static_cast<long long>(blocks), static_cast<long long>(bytes),
              static_cast<unsigned long long>(overruns), ours, theirs);
  ::testing::Test::RecordProperty("overruns", std::to_string(overruns));
  ::testing::Test::RecordProperty("cpu_ours_s", std::to_string(ours));
  ::testing::Test::RecordProperty("cpu_parec_s", std::to_string(theirs));

  EXPECT_EQ(overruns, 0u);
  EXPECT_EQ(waveInBackend()->TotalOverruns() - overrunsBefore, 0u);
  EXPECT_EQ(outOfOrder, 0);
  // Data came at the stream's rate from the first block to the last (the start-up of the
  // stream is not counted).
  ASSERT_GT(lastMs, firstMs + 1000 * (kSeconds - 10));
  // Bytes per second between the first and last arrival; the assertion above guarantees a span of
  // more than 50 s, so the division is sound.
  const double rate = double(bytesAfterFirst) / (double(lastMs - firstMs) / 1000.0);
  // Two channels of two bytes make 4 bytes a frame, so 176400 bytes per second are expected, give
  // or take 3528.
  EXPECT_NEAR(rate, 44100.0 * 4, 44100.0 * 4 * 0.02);
  Subclasser::SetWarningBoxHook(nullptr);
}
