/*
 * Runs a cascade of second-order filter sections over 16-bit samples in place, with the bands
 * staggered so that in one step each works on a different chunk. Because no band then waits for
 * another's output within a step, their arithmetic fits side by side in vector lanes.
 * RunSteadySteps checks the sizes, reads the process-wide kernel choice and picks a template
 * instance by band count. That instance loads coefficients and histories into lanes, steps through
 * the samples and writes the histories back, so a later call carries on where this one ended.
 */
#include "dsp/BandLanes.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MELVORA_X86 1
#endif

namespace melvora::dsp {
namespace {

constexpr std::size_t kMaxLanes = 12;  // 10 bands rounded up to whole vectors of four

Kernel Widest() noexcept {
#if defined(MELVORA_X86)
  if (__builtin_cpu_supports("avx2")) return Kernel::Avx2;
  return Kernel::Sse2;
#else
  return Kernel::Scalar;
#endif
}

// The function-local static is initialised once, on first use, so the processor is probed before
// any kernel is read or replaced.
std::atomic<Kernel>& Active() noexcept {
  static std::atomic<Kernel> active{Widest()};
  return active;
}

#if defined(MELVORA_X86)

// ---- two lanes (SSE2, every x86-64) --------------------------------------------------------

struct alignas(16) Pair {
  __m128d b0, b1, b2, a1, a2, x1, x2, y1, y2;
};

// Advances two bands by one sample each: y = b0*x + b1*x1 + b2*x2 - a1*y1 - a2*y2. The two samples
// belong to different chunks, so neither result feeds the other.
inline void StepPair(Pair& f, int16_t* p0, int16_t* p1) noexcept {
  const __m128i in = _mm_set_epi32(0, 0, *p1, *p0);
  // x = sample / 32767 as a float (see ToUnit16), held widened
  const __m128d x = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(in), _mm_set1_pd(1.0 / 32767.0))));
  // Floating-point sums depend on their order. StepQuad adds the terms in the same sequence, so
  // keep the two in step or the kernels' output may differ.
  __m128d acc = _mm_mul_pd(f.b0, x);
  acc = _mm_add_pd(acc, _mm_mul_pd(f.b1, f.x1));
  acc = _mm_add_pd(acc, _mm_mul_pd(f.b2, f.x2));
  acc = _mm_sub_pd(acc, _mm_mul_pd(f.a1, f.y1));
  acc = _mm_sub_pd(acc, _mm_mul_pd(f.a2, f.y2));
  const __m128d y = _mm_cvtps_pd(_mm_cvtpd_ps(acc));  // stored as a float
  // The older history must move first; otherwise x2 and y2 would receive the new values.
  f.x2 = f.x1;
  f.x1 = x;
  f.y2 = f.y1;
  f.y1 = y;
  // y > 1 -> 32767, y < -1 -> -32768, NaN -> 0, else y * 32767 rounded half to even
  const __m128d above = _mm_cmpgt_pd(y, _mm_set1_pd(1.0));
  const __m128d below = _mm_cmplt_pd(y, _mm_set1_pd(-1.0));
  // Limits are applied before the integer conversion, since an out-of-range double converts to
  // 0x80000000, whose low 16 bits are 0. With the default rounding mode y = 0.5 gives 16383.5 and
  // so 16384; y = -1.0 is not below the limit and gives -32767.
  __m128d v = _mm_mul_pd(y, _mm_set1_pd(32767.0));
  v = _mm_or_pd(_mm_and_pd(above, _mm_set1_pd(32767.0)), _mm_andnot_pd(above, v));
  v = _mm_or_pd(_mm_and_pd(below, _mm_set1_pd(-32768.0)), _mm_andnot_pd(below, v));
  // Both limit comparisons are false for NaN, so this mask is what turns it into 0.
  v = _mm_and_pd(v, _mm_cmpord_pd(y, y));
  const __m128i out = _mm_cvtpd_epi32(v);
  *p0 = static_cast<int16_t>(_mm_cvtsi128_si32(out));
  *p1 = static_cast<int16_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 1)));
}

// Pairs must be bandCount / 2 rounded up. Chunk t - first - (bandCount - 1) must exist at the
// starting t, because the unsigned index would wrap below zero.
template <std::size_t Pairs>
void SteadySse2(FrontStage* frontState, BandState* bands, std::size_t bandCount, int16_t* s, std::size_t chunk,
                std::size_t t, std::size_t end) noexcept {
  const BandState silent;  // fills the spare lane of an odd band count
  constexpr std::size_t pairs = Pairs;
  FrontStage local = frontState != nullptr ? *frontState : FrontStage{};
  FrontStage* front = frontState != nullptr ? &local : nullptr;
  Pair pair[kMaxLanes / 2];
  for (std::size_t q = 0; q < pairs; ++q) {
    const BandState& f0 = bands[2 * q];
    const BandState& f1 = 2 * q + 1 < bandCount ? bands[2 * q + 1] : silent;
    pair[q] = {_mm_set_pd(f1.b0, f0.b0), _mm_set_pd(f1.b1, f0.b1), _mm_set_pd(f1.b2, f0.b2),
               _mm_set_pd(f1.a1, f0.a1), _mm_set_pd(f1.a2, f0.a2), _mm_set_pd(f1.x1, f0.x1),
               _mm_set_pd(f1.x2, f0.x2), _mm_set_pd(f1.y1, f0.y1), _mm_set_pd(f1.y2, f0.y2)};
  }
  // Takes the spare lane's reads and writes; its 256 entries are the reason RunSteadySteps limits
  // chunk.
  int16_t scratch[256] = {};
  const std::size_t first = front != nullptr ? 1 : 0;
  for (; t < end; ++t) {
    int16_t* lane[kMaxLanes];
    // With a front stage, t = 5 and three bands, the front takes chunk 5 and the bands take chunks
    // 4, 3 and 2. At t = 6 each moves on one chunk, so band 0 reads what the front has just
    // finished.
    for (std::size_t k = 0; k < 2 * pairs; ++k) lane[k] = k < bandCount ? s + (t - first - k) * chunk : scratch;
    int16_t* frontChunk = s + t * chunk;
    for (std::size_t i = 0; i < chunk; ++i) {
      if (front != nullptr) frontChunk[i] = front->Run(frontChunk[i]);
      for (std::size_t q = 0; q < pairs; ++q) StepPair(pair[q], lane[2 * q] + i, lane[2 * q + 1] + i);
    }
  }
  // Only the histories changed, so coefficients are not written back. Band 5 is in pair 2, lane 1;
  // the spare lane's state is dropped.
  for (std::size_t k = 0; k < bandCount; ++k) {
    double x1[2], x2[2], y1[2], y2[2];
    _mm_storeu_pd(x1, pair[k / 2].x1);
    _mm_storeu_pd(x2, pair[k / 2].x2);
    _mm_storeu_pd(y1, pair[k / 2].y1);
    _mm_storeu_pd(y2, pair[k / 2].y2);
    bands[k].x1 = x1[k % 2];
    bands[k].x2 = x2[k % 2];
    bands[k].y1 = y1[k % 2];
    bands[k].y2 = y2[k % 2];
  }
  if (frontState != nullptr) *frontState = local;
}

// ---- four lanes (AVX2, chosen at run time) -------------------------------------------------
// Compiled for AVX2 only; "fma" is deliberately not enabled, so no fused operation can appear.

struct alignas(32) Quad {
  __m256d b0, b1, b2, a1, a2, x1, x2, y1, y2;
};

// The four-lane counterpart of StepPair, with the same roundings to float and the same limits.
__attribute__((target("avx2"))) inline void StepQuad(Quad& f, int16_t* const* p, std::size_t i) noexcept {
  const __m128i in = _mm_set_epi32(p[3][i], p[2][i], p[1][i], p[0][i]);
  const __m256d x = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(in), _mm256_set1_pd(1.0 / 32767.0))));
  __m256d acc = _mm256_mul_pd(f.b0, x);
  acc = _mm256_add_pd(acc, _mm256_mul_pd(f.b1, f.x1));
  acc = _mm256_add_pd(acc, _mm256_mul_pd(f.b2, f.x2));
  acc = _mm256_sub_pd(acc, _mm256_mul_pd(f.a1, f.y1));
  acc = _mm256_sub_pd(acc, _mm256_mul_pd(f.a2, f.y2));
  const __m256d y = _mm256_cvtps_pd(_mm256_cvtpd_ps(acc));
  f.x2 = f.x1;
  f.x1 = x;
  f.y2 = f.y1;
  f.y1 = y;
  const __m256d above = _mm256_cmp_pd(y, _mm256_set1_pd(1.0), _CMP_GT_OQ);
  const __m256d below = _mm256_cmp_pd(y, _mm256_set1_pd(-1.0), _CMP_LT_OQ);
  __m256d v = _mm256_mul_pd(y, _mm256_set1_pd(32767.0));
  // No y is both above 1 and below -1, so the order of these two blends does not matter.
  v = _mm256_blendv_pd(v, _mm256_set1_pd(32767.0), above);
  v = _mm256_blendv_pd(v, _mm256_set1_pd(-32768.0), below);
  v = _mm256_and_pd(v, _mm256_cmp_pd(y, y, _CMP_ORD_Q));
  const __m128i out = _mm256_cvtpd_epi32(v);
  p[0][i] = static_cast<int16_t>(_mm_extract_epi32(out, 0));
  p[1][i] = static_cast<int16_t>(_mm_extract_epi32(out, 1));
  p[2][i] = static_cast<int16_t>(_mm_extract_epi32(out, 2));
  p[3][i] = static_cast<int16_t>(_mm_extract_epi32(out, 3));
}

// Collects one field from four bands, f[0] in the lowest lane. It takes pointers so that spare
// lanes can refer to the silent band.
__attribute__((target("avx2"))) inline __m256d Gather(const BandState* const* f, double BandState::*m) noexcept {
  return _mm256_set_pd(f[3]->*m, f[2]->*m, f[1]->*m, f[0]->*m);
}

// Quads is the number of four-band vectors (1 to 3), fixed at compile time so the loop over
// them unrolls and their histories can stay in registers.
template <std::size_t Quads>
__attribute__((target("avx2"))) void SteadyAvx2(FrontStage* frontState, BandState* bands, std::size_t bandCount,
                                                int16_t* s, std::size_t chunk, std::size_t t,
                                                std::size_t end) noexcept {
  const BandState silent;
  constexpr std::size_t quads = Quads;
  // A local copy of the front stage, so its fields need not live in memory across the loop.
  FrontStage local = frontState != nullptr ? *frontState : FrontStage{};
  FrontStage* front = frontState != nullptr ? &local : nullptr;
  Quad quad[kMaxLanes / 4];
  for (std::size_t q = 0; q < quads; ++q) {
    const BandState* f[4];
    // Five bands need two quads: lanes 0 to 4 hold bands and lanes 5 to 7 the silent one.
    for (std::size_t l = 0; l < 4; ++l) f[l] = 4 * q + l < bandCount ? &bands[4 * q + l] : &silent;
    quad[q] = {Gather(f, &BandState::b0), Gather(f, &BandState::b1), Gather(f, &BandState::b2),
               Gather(f, &BandState::a1), Gather(f, &BandState::a2), Gather(f, &BandState::x1),
               Gather(f, &BandState::x2), Gather(f, &BandState::y1), Gather(f, &BandState::y2)};
  }
  int16_t scratch[256] = {};
  const std::size_t first = front != nullptr ? 1 : 0;
  for (; t < end; ++t) {
    int16_t* lane[kMaxLanes];
    // Several spare lanes may share scratch and overwrite one another, as nothing from it reaches
    // the samples or the bands.
    for (std::size_t k = 0; k < 4 * quads; ++k) lane[k] = k < bandCount ? s + (t - first - k) * chunk : scratch;
    int16_t* frontChunk = s + t * chunk;
    for (std::size_t i = 0; i < chunk; ++i) {
      if (front != nullptr) frontChunk[i] = front->Run(frontChunk[i]);
      for (std::size_t q = 0; q < quads; ++q) StepQuad(quad[q], lane + 4 * q, i);
    }
  }
  for (std::size_t k = 0; k < bandCount; ++k) {
    alignas(32) double x1[4], x2[4], y1[4], y2[4];
    _mm256_store_pd(x1, quad[k / 4].x1);
    _mm256_store_pd(x2, quad[k / 4].x2);
    _mm256_store_pd(y1, quad[k / 4].y1);
    _mm256_store_pd(y2, quad[k / 4].y2);
    bands[k].x1 = x1[k % 4];
    bands[k].x2 = x2[k % 4];
    bands[k].y1 = y1[k % 4];
    bands[k].y2 = y2[k % 4];
  }
  if (frontState != nullptr) *frontState = local;
}

#endif  // MELVORA_X86

}  // namespace

// Relaxed order is enough because the kernel value guards no other data.
Kernel ActiveKernel() noexcept { return Active().load(std::memory_order_relaxed); }

// Sets the kernel for later calls and returns the one really chosen: asking for Avx2 on a
// processor without it yields Sse2. The comparison relies on Kernel's values rising with vector
// width.
Kernel UseKernel(Kernel wanted) noexcept {
  const Kernel widest = Widest();
  const Kernel k = static_cast<int>(wanted) <= static_cast<int>(widest) ? wanted : widest;
  Active().store(k, std::memory_order_relaxed);
  return k;
}

// Returns false with samples and state untouched when the sizes do not fit or the scalar kernel is
// active; the steps are then still to be done.
bool RunSteadySteps(FrontStage* front, BandState* bands, std::size_t bandCount, int16_t* samples, std::size_t chunk,
                    std::size_t t, std::size_t end) noexcept {
  // Zero bands would otherwise reach the default cases below, and more than ten would exceed the
  // lanes those provide.
  if (chunk > 256 || bandCount == 0 || bandCount > 10) return false;
#if defined(MELVORA_X86)
  switch (ActiveKernel()) {
    case Kernel::Avx2:
      // Rounds up to whole quads: 4 bands give 1, 5 give 2 and 10 give 3.
      switch ((bandCount + 3) / 4) {
        case 1: SteadyAvx2<1>(front, bands, bandCount, samples, chunk, t, end); return true;
        case 2: SteadyAvx2<2>(front, bands, bandCount, samples, chunk, t, end); return true;
        default: SteadyAvx2<3>(front, bands, bandCount, samples, chunk, t, end); return true;
      }
    case Kernel::Sse2:
      switch ((bandCount + 1) / 2) {
        case 1: SteadySse2<1>(front, bands, bandCount, samples, chunk, t, end); return true;
        case 2: SteadySse2<2>(front, bands, bandCount, samples, chunk, t, end); return true;
        case 3: SteadySse2<3>(front, bands, bandCount, samples, chunk, t, end); return true;
        case 4: SteadySse2<4>(front, bands, bandCount, samples, chunk, t, end); return true;
        default: SteadySse2<5>(front, bands, bandCount, samples, chunk, t, end); return true;
      }
    case Kernel::Scalar:
      break;
  }
#else
  (void)front, (void)bands, (void)bandCount, (void)samples, (void)chunk, (void)t, (void)end;
#endif
  return false;
}

}  // namespace melvora::dsp
