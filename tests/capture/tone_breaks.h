#pragma once
// The 440 Hz tone the capture tests record from the test server at 44100 Hz mono, and the
// samples of a take where that tone's recurrence breaks.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/sound_server.h"

namespace melvora::testing {

constexpr int32_t kRate = 44100;
constexpr double kTone = 440;

// Samples where a pure sine's recurrence x[n+1] + x[n-1] = 2 cos(w) x[n] breaks: a gap, a
// repeat or a hole in the take (ToneSlack is what rounding and resampling leave). `from`: the
// first sample checked.
inline std::vector<std::size_t> ToneBreaks(const std::vector<int16_t>& x, std::size_t from) {
  const double c = 2 * std::cos(2 * M_PI * kTone / kRate);
  const double slack = ToneSlack();
  std::vector<std::size_t> breaks;
  for (std::size_t n = std::max<std::size_t>(from, 1); n + 1 < x.size(); ++n)
    if (std::fabs(x[n + 1] + x[n - 1] - c * x[n]) > slack) breaks.push_back(n);
  return breaks;
}

}  // namespace melvora::testing
