#include "dsp/clsFourier.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "platform/error.h"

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
  std::vector<Point> twiddle(static_cast<std::size_t>(n / 2));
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
  unsized_ = false;
  stale_ = true;
}

int32_t clsFourier::CheckIndex(int32_t index) const {
  if (unsized_ || index < 1 || index - 1 > last_) {
    throw Error(kErrBadIndex, "Index out of range or number of samples unknown");
  }
  return index - 1;
}

int32_t clsFourier::ReverseBits(int32_t value, int32_t bits) noexcept {
  int32_t result = 0;
  for (int32_t i = 0; i < bits; ++i) {
    result = result * 2 + (value & 1);
    value >>= 1;
  }
  return result;
}

void clsFourier::RealIn(int32_t index, double value) {
  const int32_t n = CheckIndex(index);
  Point& p = points_[static_cast<std::size_t>(reversed_[static_cast<std::size_t>(n)])];
  p.re = withTimeWindow_ ? value * window_[static_cast<std::size_t>(n)] : value / 2.0;
  p.im = 0.0;
  stale_ = true;
}

void clsFourier::ImagIn(int32_t index, double value) {
  const int32_t n = CheckIndex(index);
  points_[static_cast<std::size_t>(reversed_[static_cast<std::size_t>(n)])].im = value;
  stale_ = true;
}

double clsFourier::RealOut(int32_t index) {
  const int32_t n = CheckIndex(index);
  if (stale_) Transform();
  return points_[static_cast<std::size_t>(n)].re;
}

double clsFourier::ImagOut(int32_t index) {
  const int32_t n = CheckIndex(index);
  if (stale_) Transform();
  return points_[static_cast<std::size_t>(n)].im;
}

double clsFourier::ComplexOut(int32_t index) {
  const int32_t n = CheckIndex(index);
  if (stale_) Transform();
  const Point& p = points_[static_cast<std::size_t>(n)];
  return std::sqrt(p.re * p.re + p.im * p.im);
}

float clsFourier::Timing() const noexcept {
  return static_cast<float>(static_cast<double>(stop_ - start_) / static_cast<double>(counterFrequency_) * 1000.0);
}

void clsFourier::Butterfly(Point& upper, Point& lower, double wr, double wi) noexcept {
  const double tr = wr * lower.re - wi * lower.im;
  const double ti = wr * lower.im + wi * lower.re;
  lower.re = upper.re - tr;
  lower.im = upper.im - ti;
  upper.re = upper.re + tr;
  upper.im = upper.im + ti;
}

void clsFourier::Transform() noexcept {
  stale_ = false;
  start_ = CounterNow();
  Point* pts = points_.data();
  const int32_t count = last_ + 1;
  for (int32_t size = 2; size <= count; size *= 2) {
    const int32_t half = size / 2;
    const double s = std::sin(pi_ / size);
    const double alpha = 2.0 * s * s;
    const double beta = std::sin(twoPi_ / size);
    // First block: w starts at (1, 0) and advances by the recurrence after each butterfly.
    Point* tw = twiddle_.data();
    double wr = 1.0;
    double wi = 0.0;
    for (int32_t j = 0; j < half; ++j) {
      tw[j] = {wr, wi};
      Butterfly(pts[j], pts[j + half], wr, wi);
      // Rotate w by e^(+i 2 pi / size); both right-hand sides use the w before the update.
      const double nr = wr - (alpha * wr + beta * wi);
      const double ni = wi + (beta * wr - alpha * wi);
      wr = nr;
      wi = ni;
    }
    // Later blocks: the same w sequence, recorded above.
    for (int32_t b = size; b < count; b += size) {
      for (int32_t j = 0; j < half; ++j) Butterfly(pts[b + j], pts[b + j + half], tw[j].re, tw[j].im);
    }
  }
  stop_ = CounterNow();
}

}  // namespace melvora
