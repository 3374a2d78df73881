// What a device costs the user-interface thread: opening a file (engine started, file loaded,
// length known) and closing it, and one position tick of the player (its six commands).
// Sound output off, as in the tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"

namespace {

using namespace melvora::platform;

// The quotes keep a path with spaces together as one argument; open, close, set and status must
// all carry the same quoted string, since it also names the device.
std::string operand(const char* file) {
  return std::string("\"") + MELVORA_FIXTURES_DIR + "/media/" + file + "\"";
}

void installSilentEngine() {
  MpvEngineOptions o;
  o.audioOutput = false;
  setMediaEngine(std::make_shared<MpvMediaEngine>(o));
}

// Times the open alone: the close runs with the clock paused, only so that the next iteration
// opens the file afresh.
void BM_OpenAndClose(benchmark::State& state, const char* file) {
  installSilentEngine();
  const std::string open = "open " + operand(file);
  const std::string close = "close " + operand(file);
  for (auto _ : state) {
    if (mciSendStringA(open.c_str(), nullptr, 0) != MCI_NO_ERROR) {
      // Leaving by break rather than return still reaches the engine reset below.
      state.SkipWithError("open failed");
      break;
    }
    state.PauseTiming();
    mciSendStringA(close.c_str(), nullptr, 0);
    state.ResumeTiming();
  }
  setMediaEngine(nullptr);
}
BENCHMARK_CAPTURE(BM_OpenAndClose, wav, "tone.wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAndClose, mp3, "tone.mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAndClose, wma, "tone.wma")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenAndClose, avi, "clip.avi")->Unit(benchmark::kMillisecond);

void BM_CloseOnly(benchmark::State& state) {
  installSilentEngine();
  const std::string open = "open " + operand("tone.mp3");
  const std::string close = "close " + operand("tone.mp3");
  for (auto _ : state) {
    // Each timed close needs a device to close, so the open is repeated off the clock.
    state.PauseTiming();
    mciSendStringA(open.c_str(), nullptr, 0);
    state.ResumeTiming();
    mciSendStringA(close.c_str(), nullptr, 0);
  }
  setMediaEngine(nullptr);
}
BENCHMARK(BM_CloseOnly)->Unit(benchmark::kMillisecond);

void BM_PositionTick(benchmark::State& state) {
  installSilentEngine();
  const std::string op = operand("tone.mp3");
  mciSendStringA(("open " + op).c_str(), nullptr, 0);
  // Built before the loop, so joining the strings is not timed. The last set leaves the format at
  // frames, so the first set of the next iteration switches it back to milliseconds.
  const std::string cmds[] = {
      "set " + op + " time format milliseconds", "status " + op + " position",
      "set " + op + " time format ms",           "status " + op + " length",
      "set " + op + " time format frames",       "status " + op + " mode"};
  char reply[128];
  // One iteration sends all six commands, so the reported time is for a whole tick, not for one
  // command.
  for (auto _ : state)
    for (const std::string& c : cmds)
      benchmark::DoNotOptimize(mciSendStringA(c.c_str(), reply, 128));
  setMediaEngine(nullptr);
}
BENCHMARK(BM_PositionTick)->Unit(benchmark::kMicrosecond);

}  // namespace
