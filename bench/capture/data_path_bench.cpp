// Cost of one filled buffer on its way to GotData: the backend's copy into the queued
// buffer, the posted notification, its delivery on the event loop through the interceptor,
// the handler and the re-queue. Simulated device, default ring (5 x 10240 bytes).
#include <QApplication>

#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "capture/WaveInRecorder.h"
#include "platform/sim/mixer_sim.h"
#include "platform/sim/wave_in_sim.h"
#include "platform/wavein/wave_in_test_support.h"

using namespace melvora;
using namespace melvora::platform;

static void BM_BufferToGotData(benchmark::State& state) {
  auto wave = std::make_shared<SimulatedWaveIn>();
  wave->AddDevice("Sim");
  setWaveInBackend(wave);
  WaveInRecorder rec;
  int64_t got = 0;
  rec.GotData = [&](std::vector<int16_t>& buf, int32_t len) {
    benchmark::DoNotOptimize(buf.data());
    got += len;
  };
  if (!rec.StartRecord(44100, 2)) {
    state.SkipWithError("StartRecord failed");
    return;
  }
  const std::vector<uint8_t> block(10240, 0x11);
  for (auto _ : state) {
    wave->Feed(block);
    melvora::testing::DeliverPosted();
  }
  rec.StopRecord();
  melvora::testing::DeliverPosted();
  state.SetBytesProcessed(got);
  state.counters["buffers"] = double(got / 10240);
  setWaveInBackend(nullptr);
}
BENCHMARK(BM_BufferToGotData);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
