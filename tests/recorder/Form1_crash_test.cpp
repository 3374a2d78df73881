// A recording survives its process being killed: the recorder window records in a process of
// its own (crash_harness.cpp), which is sent SIGKILL 3.5 s after the recording started. The
// file left behind must open in ffmpeg, sox and libsndfile with at least 2.5 s of audio, and
// its header's sizes must agree with its length. The loss (the time recorded until the kill
// minus the audio in the file) is reported as the test's loss_ms property.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "recorder_fixture.h"
#include "support/sound_server.h"

namespace melvora {
namespace {

using testing::HeaderMatchesLength;
using testing::ReadBytes;
using testing::Shell;
using testing::TempDir;

long long MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct KilledRun {
  double recordedS = -1;  // from the start of the recording to the kill; -1: never started
  double takenS = -1;     // the input the window had taken in by its last report before it
};

// Runs the harness with args, waits for its recording to start and kills it killAfterS
// seconds later.
KilledRun RecordAndKill(std::vector<std::string> args, double killAfterS) {
  KilledRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  args.insert(args.begin(), CRASH_HARNESS);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return run;
  }
  // Its reports, read as they come: "recording <ns>" within 20 s, then "taken <ms>" lines
  // until the kill.
  std::string text;
  long long started = 0;
  long long deadline = MonotonicNs() + 20'000'000'000LL;
  pollfd p{out[0], POLLIN, 0};
  for (;;) {
    const long long now = MonotonicNs();
    if (now >= deadline) break;
    if (poll(&p, 1, static_cast<int>((deadline - now) / 1'000'000) + 1) <= 0) continue;
    char buf[256];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = text.find('\n')) != std::string::npos; text.erase(0, nl + 1)) {
      const std::string line = text.substr(0, nl);
      int ms = 0;
      if (started == 0 && std::sscanf(line.c_str(), "recording %lld", &started) == 1) {
        deadline = started + static_cast<long long>(killAfterS * 1e9);
      } else if (std::sscanf(line.c_str(), "taken %d", &ms) == 1) {
        run.takenS = ms / 1000.0;
      }
    }
  }
  kill(pid, SIGKILL);
  const long long killed = MonotonicNs();
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  if (started == 0) return run;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the harness ended by itself";
  run.recordedS = static_cast<double>(killed - started) / 1e9;
  return run;
}

double Number(const std::string& text) {
  try {
    return std::stod(text);
  } catch (...) {
    return -1;
  }
}

// The checks on a killed recording's file, and the loss reported: against the time until the
// kill (what a user loses) and against the input the window had taken in (what the file
// writing loses; it can come out a little below 0, since blocks arrive between two reports).
void CheckSurvivor(const std::string& path, const KilledRun& run, bool realTimeSource) {
  const auto bytes = ReadBytes(path);
  EXPECT_TRUE(HeaderMatchesLength(bytes)) << "header sizes against a length of " << bytes.size();
  const double ffprobe = Number(Shell("ffprobe -v error -show_entries stream=duration "
                                      "-of default=nw=1:nk=1 '" + path + "'"));
  EXPECT_GE(ffprobe, 2.5) << "ffprobe";
  const auto sf = testing::ReadWithSndfile(path);
  EXPECT_TRUE(sf.ok) << "libsndfile";
  const double sndfile = sf.ok ? double(sf.samples.size()) / sf.channels / sf.rate : 0;
  EXPECT_GE(sndfile, 2.5) << "libsndfile";
  EXPECT_NEAR(ffprobe, sndfile, 0.001);
  if (!Shell("command -v soxi").empty()) {
    EXPECT_NEAR(Number(Shell("soxi -D '" + path + "'")), sndfile, 0.001) << "sox";
  }
  const double lostToKill = run.recordedS - sndfile;
  const double lostToWindow = run.takenS - sndfile;
  ::testing::Test::RecordProperty("loss_ms", std::to_string(std::lrint(lostToKill * 1000)));
  ::testing::Test::RecordProperty("loss_after_window_ms", std::to_string(std::lrint(lostToWindow * 1000)));
  std::printf("%.3f s until SIGKILL, %.3f s taken in by the window, %.3f s in the file: "
              "%.0f ms lost to the kill, %.0f ms of what the window had\n",
              run.recordedS, run.takenS, sndfile, lostToKill * 1000, lostToWindow * 1000);
  EXPECT_LE(lostToWindow, 1.0) << "more than the last second lost";
  // A server's source may run ahead of the clock or behind it; the simulated device does not.
  if (realTimeSource) {
    EXPECT_LE(lostToKill, 1.0) << "more than the last second lost";
  }
}

TEST(RecordingKilled, AFileRecordedFromTheSimulatedDeviceSurvivesSigkill) {
  TempDir dir;
  const std::string path = dir.file("killed.wav");
  const KilledRun run = RecordAndKill({"sim", path}, 3.5);
  ASSERT_GE(run.recordedS, 3.5) << "the harness did not start recording";
  CheckSurvivor(path, run, true);
}

TEST(RecordingKilled, AFileRecordedFromTheSoundServerSurvivesSigkill) {
  MELVORA_NEED_PULSE();
  TempDir dir;
  const std::string path = dir.file("killed.wav");
  // The sine source: sound from the first buffer on (a monitor of an idle sink may start late).
  const KilledRun run = RecordAndKill({"pulse", path, "Sine source"}, 3.5);
  ASSERT_GE(run.recordedS, 3.5) << "the harness did not start recording";
  CheckSurvivor(path, run, false);
}

}  // namespace
}  // namespace melvora
