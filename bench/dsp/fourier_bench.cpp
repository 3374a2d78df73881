// One spectrum frame as the recorder's display makes it: 1024 windowed RealIn writes, the
// transform (run by the first read) and 513 ComplexOut reads. FFTW's 1024-point transforms
// run beside it for scale: real-to-complex (its forward sign), and complex planned
// FFTW_BACKWARD, which uses the positive exponent as clsFourier does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/clsFourier.h"

#if defined(MELVORA_HAVE_FFTW)
#include <fftw3.h>
#endif

namespace {

std::vector<double> Frame() {
  std::vector<double> v(1024);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::round(12000.0 * std::sin(0.07 * i) + 3000.0 * std::sin(1.3 * i));
  return v;
}

void BM_SpectrumFrame(benchmark::State& state) {
  const auto input = Frame();
  melvora::clsFourier fft;
  fft.NumberOfSamples(1024);
  fft.WithTimeWindow(true);
  double sum = 0.0;
  for (auto _ : state) {
    for (int32_t i = 0; i < 1024; ++i) fft.RealIn(i + 1, input[static_cast<std::size_t>(i)]);
    for (int32_t i = 1; i <= 513; ++i) sum += fft.ComplexOut(i);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["transform_us"] = fft.Timing() * 1000.0;
}
BENCHMARK(BM_SpectrumFrame)->Unit(benchmark::kMicrosecond);

// The transform alone: inputs written once, then each iteration marks the data stale with a
// single write (so the measured time is one transform plus one write and one read).
void BM_TransformOnly(benchmark::State& state) {
  const auto input = Frame();
  melvora::clsFourier fft;
  fft.NumberOfSamples(1024);
  for (int32_t i = 0; i < 1024; ++i) fft.RealIn(i + 1, input[static_cast<std::size_t>(i)]);
  double sum = 0.0;
  for (auto _ : state) {
    fft.RealIn(1, 0.0);
    sum += fft.RealOut(2);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TransformOnly)->Unit(benchmark::kMicrosecond);

#if defined(MELVORA_HAVE_FFTW)
void BM_FFTW_r2c_1024(benchmark::State& state) {
  const auto input = Frame();
  double* in = fftw_alloc_real(1024);
  fftw_complex* out = fftw_alloc_complex(513);
  fftw_plan plan = fftw_plan_dft_r2c_1d(1024, in, out, FFTW_MEASURE);
  for (std::size_t i = 0; i < 1024; ++i) in[i] = input[i];
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[5][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(out);
  fftw_free(in);
}
BENCHMARK(BM_FFTW_r2c_1024)->Unit(benchmark::kMicrosecond);

void BM_FFTW_c2c_1024(benchmark::State& state) {
  const auto input = Frame();
  fftw_complex* in = fftw_alloc_complex(1024);
  fftw_complex* out = fftw_alloc_complex(1024);
  fftw_plan plan = fftw_plan_dft_1d(1024, in, out, FFTW_BACKWARD, FFTW_MEASURE);
  for (std::size_t i = 0; i < 1024; ++i) {
    in[i][0] = input[i];
    in[i][1] = 0.0;
  }
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[5][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(out);
  fftw_free(in);
}
BENCHMARK(BM_FFTW_c2c_1024)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
