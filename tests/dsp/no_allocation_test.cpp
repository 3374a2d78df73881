// The sample path must not allocate: this program counts every operator new and checks that
// ProcessSamples (all effects) and a whole spectrum frame do none once set up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/IIRFilter.h"
#include "dsp/clsDSP.h"
#include "dsp/clsFourier.h"
#include "support/allocation_counter.h"

namespace melvora {
namespace {

TEST(NoAllocation, CounterSeesAllocations) {
  const long before = test::AllocationCount();
  // A direct call, which the compiler may not elide as it may a new-expression.
  void* p = ::operator new(64);
  ::operator delete(p);
  EXPECT_EQ(test::AllocationCount() - before, 1);
}

TEST(NoAllocation, ProcessSamplesWithEveryEffect) {
  clsDSP d;
  d.samplerate(44100);
  d.Channels(2);
  d.EffectsUsed(15);
  d.EqualizerBandGainDB(2, 6.0f);
  std::vector<int16_t> block(5120);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
  std::vector<uint8_t> bytes(512, 200);
  IIRFilter f;
  f.CreateBiquadIIR(IIRFilter::kBandPass, 0.0f, 1000.0f, 11025.0f, 1.0f);

  const long before = test::AllocationCount();
  for (int i = 0; i < 20; ++i) {
    d.ProcessSamples(block);
    f.ProcessSamples_16bit(block);
    f.ProcessSamples_8bit(bytes);
  }
  EXPECT_EQ(test::AllocationCount() - before, 0);
}

TEST(NoAllocation, SpectrumFrame) {
  clsFourier fft;
  fft.NumberOfSamples(1024);
  fft.WithTimeWindow(true);
  double sink = 0.0;
  const long before = test::AllocationCount();
  for (int frame = 0; frame < 10; ++frame) {
    for (int32_t i = 1; i <= 1024; ++i) fft.RealIn(i, static_cast<double>((i * 37 + frame) % 2000 - 1000));
    for (int32_t i = 1; i <= 513; ++i) sink += fft.ComplexOut(i);
  }
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_GT(sink, 0.0);
}

}  // namespace
}  // namespace melvora
