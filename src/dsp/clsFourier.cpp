#include "dsp/clsFourier.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "platform/core/error.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace melvora {
namespace {

using Clock = std::chrono::steady_clock;

int64_t CounterNow() noexcept {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

clsFourier::clsFourier()
    : points_(1),
      counterFrequency_(1000000000),  // the counter above counts nanoseconds
      pi_(4.0 * std::atan(1.0)),
      twoPi_(2.0 * pi_) {}

void clsFourier::NumberOfSamples(int32_t n) {
  if (n < 2 || (n & (n - 1)) != 0) {
    throw Error(kErrBadSize, "Number of samples must be a positive value of the form 2 ^ n");
  }
  std::vector<Point> points(static_cast<std::size_t>(n));
  std::vector<double> window(static_cast<std::size_t>(n));
  std::vector<int32_t> reversed(static_cast<std::size_t>(n));
  std::vector<Point> twiddle(static_cast<std::size_t>(n - 1));
  const int32_t bits = static_cast<int32_t>(std::nearbyint(std::log2(static_cast<double>(n))));
  for (int32_t i = 0; i < n; ++i) {
    const double a = i * twoPi_ / (n - 1);
    window[static_cast<std::size_t>(i)] = 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
    reversed[static_cast<std::size_t>(i)] = ReverseBits(i, bits);
  }
  points_ = std::move(points);
  window_ = std::move(window);
  reversed_ = std::move(reversed);
  twiddle_ = std::move(twiddle);
  last_ = n - 1;
  bits_ = bits;
  BuildTwiddles(n);
  unsized_ = false;
  stale_ = true;
}

void clsFourier::ThrowBadIndex() {
  throw Error(kErrBadIndex, "Index out of range or number of samples unknown");
}

int32_t clsFourier::ReverseBits(int32_t value, int32_t bits) noexcept {
  int32_t result = 0;
  for (int32_t i = 0; i < bits; ++i) {
    result = result * 2 + (value & 1);
    value >>= 1;
  }
  return result;
}

float clsFourier::Timing() const noexcept {
  return static_cast<float>(static_cast<double>(stop_ - start_) / static_cast<double>(counterFrequency_) * 1000.0);
}

// t = w * lower; lower = upper - t; upper = upper + t, with
// t.re = w.re * lower.re - w.im * lower.im and t.im = w.re * lower.im + w.im * lower.re.
void clsFourier::Butterfly(Point& upper, Point& lower, double wRe, double wIm) noexcept {
#if defined(__SSE2__)
  // Both parts at once. t.re is formed as w.re * lower.re + (-(w.im * lower.im)), which IEEE
  // arithmetic defines to be exactly the difference, so the result is the scalar one.
  const __m128d l = _mm_loadu_pd(&lower.re);
  const __m128d u = _mm_loadu_pd(&upper.re);
  const __m128d wr = _mm_set1_pd(wRe);
  const __m128d wi = _mm_set1_pd(wIm);
  const __m128d swapped = _mm_shuffle_pd(l, l, 1);  // (lower.im, lower.re)
  const __m128d cross = _mm_xor_pd(_mm_mul_pd(wi, swapped), _mm_set_pd(0.0, -0.0));
  const __m128d t = _mm_add_pd(_mm_mul_pd(wr, l), cross);
  _mm_storeu_pd(&lower.re, _mm_sub_pd(u, t));
  _mm_storeu_pd(&upper.re, _mm_add_pd(u, t));
#else
  const double tr = wRe * lower.re - wIm * lower.im;
  const double ti = wRe * lower.im + wIm * lower.re;
  lower.re = upper.re - tr;
  lower.im = upper.im - ti;
  upper.re = upper.re + tr;
  upper.im = upper.im + ti;
#endif
}

void clsFourier::BuildTwiddles(int32_t n) noexcept {
  for (int32_t size = 2; size <= n; size *= 2) {
    const int32_t half = size / 2;
    const double sn = std::sin(pi_ / size);
    const double alpha = 2.0 * sn * sn;
    const double beta = std::sin(twoPi_ / size);
    Point* tw = twiddle_.data() + (half - 1);
    double wr = 1.0;
    double wi = 0.0;
    for (int32_t j = 0; j < half; ++j) {
      tw[j] = {wr, wi};
      // Rotate w by e^(+i 2 pi / size); both right-hand sides use the w before the update.
      const double nr = wr - (alpha * wr + beta * wi);
      const double ni = wi + (beta * wr - alpha * wi);
      wr = nr;
      wi = ni;
    }
  }
}

// Radix-2 decimation in time over the bit-reversed points: for size = 2, 4, ... N, every block
// of `size` points gets half butterflies, the one at offset j using the stage's j-th factor
// e^(+2 pi i j / size).
void clsFourier::Transform() noexcept {
  stale_ = false;
  start_ = CounterNow();
  Point* pts = points_.data();
  const int32_t count = last_ + 1;
  for (int32_t size = 2; size <= count; size *= 2) {
    const int32_t half = size / 2;
    const Point* tw = twiddle_.data() + (half - 1);
    // The butterflies of one stage touch disjoint points, so their order does not matter: the
    // longer of the two loops goes inside.
    if (half >= count / size) {
      for (int32_t b = 0; b < count; b += size) {
        for (int32_t j = 0; j < half; ++j) Butterfly(pts[b + j], pts[b + j + half], tw[j].re, tw[j].im);
      }
    } else {
      for (int32_t j = 0; j < half; ++j) {
        const double wr = tw[j].re, wi = tw[j].im;
        for (int32_t b = j; b < count; b += size) Butterfly(pts[b], pts[b + half], wr, wi);
      }
    }
  }
  stop_ = CounterNow();
}

}  // namespace melvora
