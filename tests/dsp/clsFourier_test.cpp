#include "dsp/clsFourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/core/error.h"

namespace melvora {
namespace {

void ExpectError(const std::function<void()>& call, int number) {
  try {
    call();
    ADD_FAILURE() << "no error, expected " << number;
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), number);
    if (number == 380) {
      EXPECT_STREQ(e.what(), "Number of samples must be a positive value of the form 2 ^ n");
    } else {
      EXPECT_STREQ(e.what(), "Index out of range or number of samples unknown");
    }
  }
}

TEST(clsFourier, SizeMustBeAPowerOfTwoOfAtLeastTwo) {
  clsFourier f;
  for (int32_t bad : {0, 1, 3, 6, -4, 1000, static_cast<int32_t>(0x80000000u)}) {
    ExpectError([&] { f.NumberOfSamples(bad); }, 380);
  }
  f.NumberOfSamples(2);
  f.RealIn(2, 4.0);
  EXPECT_DOUBLE_EQ(f.RealOut(1), 2.0);
  // A refused size keeps the previous size and the points.
  ExpectError([&] { f.NumberOfSamples(3); }, 380);
  EXPECT_DOUBLE_EQ(f.RealOut(2), -2.0);
  ExpectError([&] { (void)f.RealOut(3); }, 381);
}

TEST(clsFourier, EveryIndexedMemberChecksTheIndex) {
  clsFourier f;
  // Before any size: every indexed access fails, index 1 included.
  ExpectError([&] { f.RealIn(1, 1.0); }, 381);
  ExpectError([&] { f.ImagIn(1, 1.0); }, 381);
  ExpectError([&] { (void)f.RealOut(1); }, 381);
  ExpectError([&] { (void)f.ImagOut(1); }, 381);
  ExpectError([&] { (void)f.ComplexOut(1); }, 381);
  EXPECT_EQ(f.Timing(), 0.0f);

  f.NumberOfSamples(8);
  for (int32_t bad : {0, -1, 9}) {
    ExpectError([&] { f.RealIn(bad, 1.0); }, 381);
    ExpectError([&] { f.ImagIn(bad, 1.0); }, 381);
    ExpectError([&] { (void)f.RealOut(bad); }, 381);
    ExpectError([&] { (void)f.ImagOut(bad); }, 381);
    ExpectError([&] { (void)f.ComplexOut(bad); }, 381);
  }
  // A refused write changed nothing: all points still zero.
  for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(f.ComplexOut(i), 0.0);
}

TEST(clsFourier, FourPointCasesShowHalvingAndThePositiveExponent) {
  clsFourier f;
  f.NumberOfSamples(4);
  f.RealIn(1, 1.0);
  for (int32_t i = 2; i <= 4; ++i) f.RealIn(i, 0.0);
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_DOUBLE_EQ(f.RealOut(i), 0.5);
    EXPECT_DOUBLE_EQ(f.ImagOut(i), 0.0);
  }
  const double inputs[] = {0.0, 2.0, 0.0, 0.0};
  for (int32_t i = 1; i <= 4; ++i) f.RealIn(i, inputs[i - 1]);
  const std::complex<double> expected[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_NEAR(f.RealOut(i), expected[i - 1].real(), 1e-15) << i;
    EXPECT_NEAR(f.ImagOut(i), expected[i - 1].imag(), 1e-15) << i;
    EXPECT_NEAR(f.ComplexOut(i), 1.0, 1e-15) << i;
  }
}

TEST(clsFourier, RealInClearsTheImaginaryPartWrittenBefore) {
  clsFourier f;
  f.NumberOfSamples(4);
  f.ImagIn(2, 5.0);
  f.RealIn(2, 2.0);  // back to the 0, 2, 0, 0 case: no trace of the 5
  const std::complex<double> expected[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_NEAR(f.RealOut(i), expected[i - 1].real(), 1e-15);
    EXPECT_NEAR(f.ImagOut(i), expected[i - 1].imag(), 1e-15);
  }
}

// Writing one unit input at n gives a DC term equal to the weight applied at n.
TEST(clsFourier, BlackmanWindowIsZeroAtBothEndsAndNearOneInTheMiddle) {
  const int32_t N = 1024;
  clsFourier f;
  f.NumberOfSamples(N);
  f.WithTimeWindow(true);
  const auto weight = [&](int32_t index) {
    for (int32_t i = 1; i <= N; ++i) f.RealIn(i, i == index ? 1.0 : 0.0);
    return f.RealOut(1);
  };
  EXPECT_NEAR(weight(1), 0.0, 1e-15);
  EXPECT_NEAR(weight(N), 0.0, 1e-15);
  EXPECT_GT(weight(N / 2), 0.9999);
  EXPECT_GT(weight(N / 2 + 1), 0.9999);
  EXPECT_NEAR(weight(N / 4 + 1), 0.42 - 0.5 * std::cos(256 * 2 * M_PI / 1023) + 0.08 * std::cos(512 * 2 * M_PI / 1023), 1e-12);
  // Window off again: halving, for the very same writes.
  f.WithTimeWindow(false);
  EXPECT_DOUBLE_EQ(weight(1), 0.5);
}

// The transform runs once per batch of input writes: a second read must not transform the
// spectrum again (that would change it), and Timing stays the same.
TEST(clsFourier, TransformRunsLazilyOncePerInputChange) {
  const int32_t N = 1024;
  clsFourier f;
  f.NumberOfSamples(N);
  f.WithTimeWindow(true);
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> dist(-32768.0, 32767.0);
  for (int32_t i = 1; i <= N; ++i) f.RealIn(i, dist(gen));
  EXPECT_EQ(f.Timing(), 0.0f);
  std::vector<double> first(N);
  for (int32_t i = 1; i <= N; ++i) first[i - 1] = f.ComplexOut(i);
  const float timing = f.Timing();
  const double re7 = f.RealOut(7), im7 = f.ImagOut(7);
  EXPECT_GT(timing, 0.0f);
  EXPECT_LT(timing, 1000.0f);
  for (int32_t i = 1; i <= N; ++i) EXPECT_EQ(f.ComplexOut(i), first[i - 1]);
  EXPECT_EQ(f.RealOut(7), re7);
  EXPECT_EQ(f.ImagOut(7), im7);
  EXPECT_EQ(f.Timing(), timing);
  // Magnitudes of a real input mirror about the Nyquist point.
  for (int32_t k = 1; k < N / 2; ++k) EXPECT_NEAR(first[k], first[N - k], 1e-9 * (1 + first[k]));
}

// After a read the points hold the spectrum and nothing is stale; an imaginary input written
// then, with no real one, is a change all the same: the next read transforms the points as
// they stand, not the spectrum kept from before.
TEST(clsFourier, AnImaginaryInputWrittenAfterAReadIsTransformedAtTheNextRead) {
  clsFourier f;
  f.NumberOfSamples(4);
  for (int32_t i = 1; i <= 4; ++i) f.RealIn(i, 0.0);
  for (int32_t i = 1; i <= 4; ++i) ASSERT_EQ(f.ComplexOut(i), 0.0);
  // x = (0, i, 0, 0): X[k] = i * e^(+2 pi i k / 4), so i, -1, -i, 1.
  for (int32_t i = 1; i <= 4; ++i) f.ImagIn(i, i == 2 ? 1.0 : 0.0);
  const std::complex<double> expected[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_NEAR(f.RealOut(i), expected[i - 1].real(), 1e-15) << i;
    EXPECT_NEAR(f.ImagOut(i), expected[i - 1].imag(), 1e-15) << i;
  }
}

TEST(clsFourier, ResizingDiscardsThePoints) {
  clsFourier f;
  f.NumberOfSamples(4);
  f.RealIn(1, 8.0);
  f.NumberOfSamples(8);
  for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(f.ComplexOut(i), 0.0);
}

// Against a direct evaluation of X[k] = sum x[n] e^(+2 pi i n k / N) in long double, over
// random real and complex inputs (real parts halved on input, imaginary parts as given).
TEST(clsFourier, AgreesWithNaiveDftForManySizes) {
  std::mt19937 gen(99);
  std::uniform_real_distribution<double> dist(-1000.0, 1000.0);
  for (int32_t N = 2; N <= 2048; N *= 2) {
    for (bool complexInput : {false, true}) {
      clsFourier f;
      f.NumberOfSamples(N);
      std::vector<std::complex<long double>> x(static_cast<std::size_t>(N));
      for (int32_t n = 0; n < N; ++n) {
        const double re = dist(gen), im = complexInput ? dist(gen) : 0.0;
        f.RealIn(n + 1, re);
        if (complexInput) f.ImagIn(n + 1, im);
        x[static_cast<std::size_t>(n)] = {static_cast<long double>(re) / 2, static_cast<long double>(im)};
      }
      const long double pi = 3.14159265358979323846264338327950288L;
      std::vector<std::complex<long double>> turn(static_cast<std::size_t>(N));  // e^(+2 pi i m / N)
      for (int32_t m = 0; m < N; ++m) {
        const long double a = 2 * pi * m / N;
        turn[static_cast<std::size_t>(m)] = {std::cos(a), std::sin(a)};
      }
      double worst = 0.0;
      for (int32_t k = 0; k < N; ++k) {
        std::complex<long double> sum = 0;
        for (int32_t n = 0; n < N; ++n) {
          sum += x[static_cast<std::size_t>(n)] * turn[static_cast<std::size_t>((static_cast<int64_t>(n) * k) % N)];
        }
        worst = std::max(worst, std::abs(f.RealOut(k + 1) - static_cast<double>(sum.real())));
        worst = std::max(worst, std::abs(f.ImagOut(k + 1) - static_cast<double>(sum.imag())));
        EXPECT_NEAR(f.ComplexOut(k + 1), static_cast<double>(std::abs(sum)), 1e-9 * N);
      }
      // The twiddle recurrence accumulates rounding roughly with the block size.
      EXPECT_LT(worst, 1e-10 * N * 1000.0) << "N " << N << (complexInput ? " complex" : " real");
    }
  }
}

}  // namespace
}  // namespace melvora

namespace melvora {
namespace {

// The transform written out step by step as the algorithm reads (bit-reversed placement on
// input, stages of butterflies with w advanced by the recurrence inside every block), kept
// deliberately plain: the class must match it bit for bit, window on and off.
std::vector<std::complex<double>> PlainTransform(const std::vector<double>& re, const std::vector<double>& im,
                                                 bool window) {
  const int32_t N = static_cast<int32_t>(re.size());
  int32_t k = 0;
  while ((1 << k) < N) ++k;
  const double pi = 4.0 * std::atan(1.0), twoPi = 2.0 * pi;
  std::vector<double> pr(N, 0.0), pim(N, 0.0);
  for (int32_t n = 0; n < N; ++n) {
    int32_t v = n, r = 0;
    for (int32_t b = 0; b < k; ++b) {
      r = r * 2 + (v & 1);
      v >>= 1;
    }
    const double a = n * twoPi / (N - 1);
    pr[r] = window ? re[n] * (0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2 * a)) : re[n] / 2;
    pim[r] = im[n];
  }
  for (int32_t size = 2; size <= N; size *= 2) {
    const int32_t half = size / 2;
    const double s = std::sin(pi / size);
    const double alpha = 2 * s * s, beta = std::sin(twoPi / size);
    for (int32_t b = 0; b < N; b += size) {
      double wr = 1.0, wi = 0.0;
      for (int32_t j = b; j < b + half; ++j) {
        const double tr = wr * pr[j + half] - wi * pim[j + half];
        const double ti = wr * pim[j + half] + wi * pr[j + half];
        pr[j + half] = pr[j] - tr;
        pim[j + half] = pim[j] - ti;
        pr[j] = pr[j] + tr;
        pim[j] = pim[j] + ti;
        const double nr = wr - (alpha * wr + beta * wi);
        const double ni = wi + (beta * wr - alpha * wi);
        wr = nr;
        wi = ni;
      }
    }
  }
  std::vector<std::complex<double>> out(N);
  for (int32_t n = 0; n < N; ++n) out[n] = {pr[n], pim[n]};
  return out;
}

TEST(clsFourier, MatchesThePlainAlgorithmBitForBit) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> dist(-32768.0, 32767.0);
  for (int32_t N : {2, 8, 64, 1024, 4096}) {
    for (bool window : {false, true}) {
      std::vector<double> re(N), im(N, 0.0);
      for (auto& v : re) v = std::round(dist(gen));
      if (!window) {
        for (auto& v : im) v = dist(gen);
      }
      clsFourier f;
      f.NumberOfSamples(N);
      f.WithTimeWindow(window);
      for (int32_t i = 1; i <= N; ++i) {
        f.RealIn(i, re[i - 1]);
        if (!window) f.ImagIn(i, im[i - 1]);
      }
      const auto expected = PlainTransform(re, im, window);
      int32_t mismatches = 0;
      for (int32_t i = 1; i <= N; ++i) {
        if (f.RealOut(i) != expected[i - 1].real() || f.ImagOut(i) != expected[i - 1].imag()) ++mismatches;
      }
      EXPECT_EQ(mismatches, 0) << "N " << N << (window ? " windowed" : "");
    }
  }
}

}  // namespace
}  // namespace melvora
