// Throughput of clsDSP::ProcessSamples over 60 seconds of 44.1 kHz stereo in blocks of 5120
// samples (the recorder's block size), all four effects on and each effect alone.
//
// The audio comes from the raw 16-bit file named by MELVORA_BENCH_RAW (compare_sox.sh makes
// it from the same WAV it hands to sox); without it, 60 s of deterministic noise are used.
// Counters: items_per_second = samples per second; x_realtime = seconds of audio per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "dsp/clsDSP.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int16_t kChannels = 2;
constexpr std::size_t kBlock = 5120;

const std::vector<int16_t>& Audio() {
  static const std::vector<int16_t> audio = [] {
    std::vector<int16_t> v;
    if (const char* path = std::getenv("MELVORA_BENCH_RAW")) {
      std::ifstream in(path, std::ios::binary | std::ios::ate);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(1);
      }
      v.resize(static_cast<std::size_t>(in.tellg()) / 2);
      in.seekg(0);
      in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size() * 2));
    } else {
      std::mt19937 gen(1);
      std::normal_distribution<double> dist(0.0, 6000.0);
      v.resize(static_cast<std::size_t>(kRate) * kChannels * 60);
      for (auto& s : v) s = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, dist(gen))));
    }
    return v;
  }();
  return audio;
}

// The same settings as the sox command in compare_sox.sh.
void Configure(melvora::clsDSP& d, int32_t effects) {
  d.samplerate(kRate);
  d.Channels(kChannels);
  d.AmplifyDB(3);
  d.EchoLength(100);
  d.EchoAmp(0.4f);
  const float gains[] = {3.0f, -3.0f, 2.0f, -2.0f, 1.0f, -1.0f, 3.0f};
  for (int32_t i = 0; i < 7; ++i) d.EqualizerBandGainDB(i, gains[i]);
  d.EffectsUsed(effects);
}

void BM_ProcessSamples(benchmark::State& state) {
  const auto& audio = Audio();
  melvora::clsDSP d;
  Configure(d, static_cast<int32_t>(state.range(0)));
  std::vector<int16_t> block(kBlock);
  for (auto _ : state) {
    for (std::size_t pos = 0; pos + kBlock <= audio.size(); pos += kBlock) {
      std::copy(audio.begin() + static_cast<std::ptrdiff_t>(pos),
                audio.begin() + static_cast<std::ptrdiff_t>(pos + kBlock), block.begin());
      d.ProcessSamples(block);
      benchmark::DoNotOptimize(block.data());
    }
    benchmark::ClobberMemory();
  }
  const double samples = static_cast<double>(audio.size() / kBlock * kBlock);
  state.SetItemsProcessed(static_cast<int64_t>(samples) * state.iterations());
  state.counters["x_realtime"] = benchmark::Counter(samples / (kRate * kChannels) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ProcessSamples)
    ->ArgName("effects")
    ->Arg(15)  // all four
    ->Arg(4)   // amplifier
    ->Arg(1)   // echo
    ->Arg(2)   // phase shift
    ->Arg(8)   // equalizer, 7 bands
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_MAIN();
