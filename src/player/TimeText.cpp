/*
 * Turns seconds and milliseconds into clock texts, and reads numbers out of fixed-size reply
 * buffers without running past them. Both formatters build their fields with TwoDigit, which shows
 * negative values as 00. Nothing here keeps state between calls.
 */
#include "player/TimeText.h"

#include <cmath>
#include <limits>

namespace melvora {

double RoundHalfEven(double value) {
  // The build leaves the floating-point environment in its default round-to-nearest-even mode.
  return std::nearbyint(value);
}

std::string TwoDigit(int64_t v) {
  if (v <= 0) return "00";
  if (v < 10) return "0" + std::to_string(v);
  return std::to_string(v);
}

std::string ElapsedText(int64_t seconds) {
  if (seconds < 60) return "0:" + TwoDigit(seconds);
  int64_t m = seconds / 60;  // seconds is positive here, so this is the floor
  int64_t s = seconds - 60 * m;
  return TwoDigit(m) + ":" + TwoDigit(s);
}

std::string FormatDuration(int32_t ms) {
  // Rounding comes before the split into fields so that a carry reaches the hours: 3599600 ms
  // becomes 3600 s and reads 1:00:00.
  auto t = static_cast<int64_t>(RoundHalfEven(static_cast<double>(ms) / 1000.0));
  auto h = static_cast<int64_t>(std::floor(static_cast<double>(t) / 3600.0));
  t = t % 3600;
  auto m = static_cast<int64_t>(std::floor(static_cast<double>(t) / 60.0));
  int64_t s = t % 60;
  std::string text = h > 0 ? std::to_string(h) + ":" : std::string();
  return text + TwoDigit(m) + ":" + TwoDigit(s);
}

bool ReadReplyNumber(const char* text, size_t size, double& number) {
  size_t i = 0;
  // Positions from size on read as NUL, which no test below accepts, so a buffer without a
  // terminator still ends the loops.
  auto at = [&](size_t k) { return k < size ? text[k] : '\0'; };
  while (at(i) == ' ' || at(i) == '\t') ++i;
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
  bool digits = false;
  double value = 0.0;
  while (at(i) >= '0' && at(i) <= '9') {
    value = value * 10.0 + (at(i++) - '0');
    digits = true;
  }
  if (at(i) == '.') {
    ++i;
    double scale = 0.1;
    while (at(i) >= '0' && at(i) <= '9') {
      value += (at(i++) - '0') * scale;
      scale /= 10.0;
      digits = true;
    }
  }
  // A lone sign or point ends here and leaves number untouched.
  if (!digits) return false;
  number = negative ? -value : value;
  return true;
}

int32_t ReadLeadingDigits(const char* text, size_t size) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (size_t i = 0; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so value stays far below the 64-bit limit however long the run of
    // digits is.
    if (value > kMax) return static_cast<int32_t>(kMax);
  }
  return static_cast<int32_t>(value);
}

}  // namespace melvora
