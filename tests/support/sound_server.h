#pragma once
// Whether a test can reach a real PulseAudio server, and whether the run requires one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace melvora::testing {

inline bool PulseRequired() {
  const char* v = std::getenv("MELVORA_REQUIRE_PULSE");
  return v && std::string(v) == "1";
}

// Whether the run's servers are PipeWire's (MELVORA_SOUND_SERVER=pipewire, followed by
// scripts/pulse-test-server.sh) rather than PulseAudio.
inline bool OnPipeWire() {
  const char* v = std::getenv("MELVORA_SOUND_SERVER");
  return v && std::string(v) == "pipewire";
}

// The slack of a pure tone's recurrence in a take: 16-bit rounding leaves at most 2 on
// PulseAudio; PipeWire's pulse server resamples every stream to follow the graph's clock,
// which leaves steps of up to about 4.6. Loss is measured apart (by length and counted loss),
// so the wider bound hides no gap.
inline double ToneSlack() { return OnPipeWire() ? 6.0 : 3.0; }
// Samples at the start of a new stream that come uneven: a monitor's first mix on PulseAudio,
// the resampler settling on PipeWire.
inline std::size_t ToneSettle(std::size_t pulseAudio, int rate) {
  return OnPipeWire() ? std::max<std::size_t>(pulseAudio, static_cast<std::size_t>(rate / 20))
                      : pulseAudio;
}

inline bool PulseReachable() {
  return std::system("pactl info >/dev/null 2>&1") == 0;
}

}  // namespace melvora::testing

// Skips the test when no server is reachable, unless the run requires one: then it fails.
#define MELVORA_NEED_PULSE()                                                              \
  do {                                                                                    \
    if (!::melvora::testing::PulseReachable()) {                                          \
      if (::melvora::testing::PulseRequired()) FAIL() << "no PulseAudio server reachable"; \
      GTEST_SKIP() << "no PulseAudio server reachable";                                   \
    }                                                                                     \
  } while (0)

namespace melvora::testing {

// Runs a shell command (its errors thrown away) and returns its output without the final
// newlines and spaces.
inline std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen((cmd + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Power of one frequency in a block of samples (Goertzel).
inline double ToneGoertzel(const std::vector<double>& x, double freq, double rate) {
  const double w = 2.0 * M_PI * freq / rate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (double v : x) {
    double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The strongest frequency between 50 Hz and 5 kHz, in 5 Hz steps.
inline double PeakFrequency(const std::vector<double>& x, double rate) {
  double best = 0, bestPower = -1;
  for (double f = 50; f <= 5000; f += 5) {
    double p = ToneGoertzel(x, f, rate);
    if (p > bestPower) {
      bestPower = p;
      best = f;
    }
  }
  return best;
}

}  // namespace melvora::testing
