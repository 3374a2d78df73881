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
  const auto s = static_cast<int64_t>(std::nearbyint(static_cast<double>(ms) / 1000.0));
  const int64_t secs = s % 60;
  return std::to_string(s / 60) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

std::string LostText(uint64_t ms) {
  uint64_t tenths = ms / 100;
  const uint64_t rest = ms % 100;
  if (rest > 50 || (rest == 50 && tenths % 2 == 1)) ++tenths;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " s";
}

uint64_t SecondsOfRoom(uint64_t availableBytes, uint32_t bytesPerSecond) {
  return bytesPerSecond == 0 ? 0 : availableBytes / bytesPerSecond;
}

std::string TimeLeftText(uint64_t seconds) {
  const uint64_t secs = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

}  // namespace melvora
