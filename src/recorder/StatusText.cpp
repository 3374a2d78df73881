#include "recorder/StatusText.h"

#include <cmath>

namespace melvora {
namespace {

// Tenths of value, rounded, written as whole part, separator, one digit. value * 10 and the
// division by a power of two that produced it are exact, so the rounding sees the true value.
std::string OneDecimal(double tenthsExact, const std::string& decimalPoint) {
  const auto tenths = static_cast<int64_t>(std::nearbyint(tenthsExact));
  return std::to_string(tenths / 10) + decimalPoint + std::to_string(tenths % 10);
}

// Whole seconds as minutes, a colon and two-digit seconds.
template <typename Seconds>
std::string MinutesSeconds(Seconds seconds) {
  const Seconds secs = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

}  // namespace

std::string SizeText(double bytes, const std::string& decimalPoint) {
  if (bytes < 0 || std::isnan(bytes)) return "";
  if (bytes <= 1023) return std::to_string(static_cast<int64_t>(bytes)) + " bytes";
  if (bytes <= 1048575)
    return std::to_string(static_cast<int64_t>(std::nearbyint(bytes / 1024))) + " KB";
  if (bytes <= 1073741823) return OneDecimal(bytes * 10 / 1048576, decimalPoint) + " MB";
  return OneDecimal(bytes * 10 / 1073741824, decimalPoint) + " GB";
}

std::string DurationText(int32_t ms) {
  return MinutesSeconds(static_cast<int64_t>(std::nearbyint(static_cast<double>(ms) / 1000.0)));
}

std::string LostText(uint64_t ms) {
  uint64_t tenths = ms / 100;
  const uint64_t rest = ms % 100;
  if (rest > 50 || (rest == 50 && tenths % 2 == 1)) ++tenths;
  return std::to_string(tenths / 10) + kDecimalComma + std::to_string(tenths % 10) + " s";
}

uint64_t SecondsOfRoom(uint64_t availableBytes, uint32_t bytesPerSecond) {
  return bytesPerSecond == 0 ? 0 : availableBytes / bytesPerSecond;
}

std::string TimeLeftText(uint64_t seconds) { return MinutesSeconds(seconds); }

}  // namespace melvora
