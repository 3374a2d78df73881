#pragma once
// Radix-2 fast Fourier transform over N = 2^k complex points with 1-based element access.
//
// The caller sets the size, writes inputs point by point (RealIn, optionally ImagIn) and reads
// results point by point; the transform runs in place, lazily, on the first result read after
// an input write, and Timing gives its duration. Inputs are placed at their bit-reversed
// position as they are written, so the transform needs no reordering pass. The result is
// X[k] = sum x[n] e^(+2 pi i n k / N), unnormalised (note the positive exponent).
//
// RealIn scales its value: by the Blackman window when WithTimeWindow is on, else by 1/2.
// ImagIn stores its value as given. RealIn clears its point's imaginary part, so a caller
// setting both parts writes the real part first.
//
// Errors (melvora::Error, nothing changed): 380 for a size that is not a power of two of at
// least 2; 381 for an index outside 1 to N or any indexed access before a size is accepted.
//
// Threading: one caller at a time, no lock. Neither the input writes nor the transform
// allocate; only NumberOfSamples does.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace melvora {

class clsFourier {
 public:
  static constexpr int kErrBadSize = 380;
  static constexpr int kErrBadIndex = 381;

  clsFourier();

  void NumberOfSamples(int32_t n);
  void WithTimeWindow(bool value) noexcept { withTimeWindow_ = value; }

  // Inline: the display makes 1024 writes and 513 reads per frame.
  void RealIn(int32_t index, double value) {
    const std::size_t n = CheckIndex(index);
    Point& p = points_[static_cast<std::size_t>(reversed_[n])];
    p.re = withTimeWindow_ ? value * window_[n] : value / 2.0;
    p.im = 0.0;
    stale_ = true;
  }
  void ImagIn(int32_t index, double value) {
    const std::size_t n = CheckIndex(index);
    points_[static_cast<std::size_t>(reversed_[n])].im = value;
    stale_ = true;
  }
  double RealOut(int32_t index) { return Result(index).re; }
  double ImagOut(int32_t index) { return Result(index).im; }
  double ComplexOut(int32_t index) {
    const Point& p = Result(index);
    return std::sqrt(p.re * p.re + p.im * p.im);
  }

  // Duration of the last transform in milliseconds; 0 before the first one.
  float Timing() const noexcept;

 private:
  struct Point {
    double re = 0.0;
    double im = 0.0;
  };

  // Index check shared by every indexed member; returns index - 1.
  std::size_t CheckIndex(int32_t index) const {
    if (unsized_ || index < 1 || index - 1 > last_) ThrowBadIndex();
    return static_cast<std::size_t>(index - 1);
  }
  [[noreturn]] static void ThrowBadIndex();
  const Point& Result(int32_t index) {
    const std::size_t n = CheckIndex(index);
    if (stale_) Transform();
    return points_[n];
  }
  static int32_t ReverseBits(int32_t value, int32_t bits) noexcept;
  void Transform() noexcept;
  void BuildTwiddles(int32_t n) noexcept;
  static void Butterfly(Point& upper, Point& lower, double wr, double wi) noexcept;

  std::vector<Point> points_;  // bit-reversed inputs before the transform, results after
  // Blackman weight per input index n, formed at sizing time with the window's own formula
  // so RealIn costs one multiplication instead of two cosines.
  std::vector<double> window_;
  // ReverseBits(n, k) for every input index n, built at sizing time.
  std::vector<int32_t> reversed_;
  // The twiddle factors of every stage, N - 1 entries (stage `size` at offset size / 2 - 1,
  // size / 2 of them). Each block of a stage restarts the two-term recurrence from (1, 0), so
  // every block of every transform meets the very same values: they are run through the
  // recurrence once, at sizing time, and the transform reads them back.
  std::vector<Point> twiddle_;
  int32_t last_ = 0;  // N - 1
  int32_t bits_ = 0;  // log2 N
  bool unsized_ = true;
  bool stale_ = false;
  bool withTimeWindow_ = false;
  int64_t start_ = 0;
  int64_t stop_ = 0;
  int64_t counterFrequency_ = 0;  // counts per second
  double pi_ = 0.0;
  double twoPi_ = 0.0;
};

}  // namespace melvora
