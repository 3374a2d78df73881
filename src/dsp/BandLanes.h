#pragma once
// Vector kernels for the equalizer part of the effects pipeline.
//
// In the pipeline (see clsDSP::ProcessSamples) every band works on its own chunk of the
// block at each step, so the bands are independent within a step and can share vector
// registers, one band per lane. Each lane performs exactly the double-precision operations of
// IIRFilter::Step16, in the same order and without fused multiply-add, so the result is the
// scalar one bit for bit; the tests run the same cases through every kernel.
#include <cstddef>
#include <cstdint>

#include "dsp/FrontStage.h"

namespace melvora::dsp {

// One band's widened coefficients and history (float values held in doubles).
struct BandState {
  double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

enum class Kernel { Scalar, Sse2, Avx2 };

// The kernel ProcessSamples uses: the widest the processor supports, unless narrowed by
// UseKernel. UseKernel (for tests and benchmarks) takes the requested kernel, or the widest
// available one below it; it returns the kernel now in use. Call only while no block is being
// processed.
Kernel ActiveKernel() noexcept;
Kernel UseKernel(Kernel wanted) noexcept;

// Runs pipeline steps [t, end) in which every stage has a full chunk of `chunk` samples:
// the front stage (when front is not null) on chunk t, band k on chunk t - first - k, where
// first is 1 with a front stage and 0 without. Returns false, doing nothing, when the active
// kernel is Scalar (the caller then runs those steps itself). bandCount is at most 10.
bool RunSteadySteps(FrontStage* front, BandState* bands, std::size_t bandCount, int16_t* samples,
                    std::size_t chunk, std::size_t t, std::size_t end) noexcept;

}  // namespace melvora::dsp
