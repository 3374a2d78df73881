// How soon the first sound of a double-clicked entry reaches the sound server: the player's
// engine (the commands of the play action, close, open and play, with the output the engine
// chooses) beside the mpv command line with the PulseAudio output, on the same file, in the same
// run. The server's sink is recorded; the time is taken from the first command (or the start of
// the mpv process) to the arrival of the first piece of the recording that holds sound.
//
//   sound_start_bench FILE [RUNS]
//
// Output: one line per contestant, "<name> median_s=<s> max_s=<s> runs=<n>".
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "support/sink_recorder.h"

extern char** environ;

namespace {

using melvora::testing::SinkRecorder;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSoundLevel = 1000;
constexpr auto kBound = 5s;

// Seconds from start until sound reached the server, or a negative number when none came.
double WaitForSound(const SinkRecorder& recorder, Clock::time_point start) {
  while (Clock::now() - start < kBound) {
    if (auto at = recorder.FirstSoundAfter(start, kSoundLevel))
      return std::chrono::duration<double>(*at - start).count();
    std::this_thread::sleep_for(1ms);
  }
  return -1;
}

double PlayerStart(const SinkRecorder& recorder, const std::string& file) {
  using namespace melvora::platform;
  const std::string op = "\"" + file + "\"";
  const auto start = Clock::now();
  mciSendStringA("close ", nullptr, 0);  // the play action's close of the previous entry
  mciSendStringA(("open " + op).c_str(), nullptr, 0);
  mciSendStringA(("play " + op).c_str(), nullptr, 0);
  const double s = WaitForSound(recorder, start);
  mciSendStringA(("close " + op).c_str(), nullptr, 0);
  return s;
}

double CommandLineStart(const SinkRecorder& recorder, const std::string& file) {
  std::vector<std::string> args{"mpv",           "--no-config",  "--load-scripts=no",
                                "--osc=no",      "--ytdl=no",    "--terminal=no",
                                "--vo=null",     "--ao=pulse",   file};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "mpv", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  const double s = WaitForSound(recorder, start);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return s;
}

void Report(const char* name, std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  const bool failed = seconds.empty() || seconds.front() < 0;
  std::printf("%s median_s=%.3f max_s=%.3f runs=%zu%s\n", name,
              seconds.empty() ? 0.0 : seconds[seconds.size() / 2],
              seconds.empty() ? 0.0 : seconds.back(), seconds.size(),
              failed ? " (no sound in some runs)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string file = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // no video window: sound only
  SinkRecorder recorder;
  if (!recorder.ok()) {
    std::fprintf(stderr, "no sound server to record\n");
    return 2;
  }
  recorder.WaitForNextPiece();
  melvora::platform::setMediaEngine(std::make_shared<melvora::platform::MpvMediaEngine>());

  std::vector<double> player, command;
  for (int i = 0; i < runs; ++i) {
    // Taken in turns, each after the server's sink has gone quiet again.
    player.push_back(PlayerStart(recorder, file));
    std::this_thread::sleep_for(300ms);
    command.push_back(CommandLineStart(recorder, file));
    std::this_thread::sleep_for(300ms);
  }
  melvora::platform::setMediaEngine(nullptr);
  Report("player", player);
  Report("mpv --ao=pulse", command);
  return 0;
}
