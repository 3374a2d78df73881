#pragma once
// The recorder's status-bar texts: the size of the file being written, the recorded time and
// the sound lost and the recording time left on the disk.
// Pure functions, no Qt, so they are tested alone.
#include <cstdint>
#include <string>

namespace melvora {

// The decimal separator of every panel: the interface is Portuguese, whatever the locale.
inline constexpr const char* kDecimalComma = ",";

// "46 bytes" up to 1023, whole kilobytes ("3 KB") below 1 MiB, megabytes and gigabytes with
// one decimal ("1.0 MB") written with decimalPoint; an empty text for a negative size (a file
// that cannot be read). Rounded halves go to the even neighbour; no thousands separator.
std::string SizeText(double bytes, const std::string& decimalPoint = ".");

// Minutes (no hours field, no leading zero) and two-digit seconds of ms rounded to whole
// seconds: 0 gives "0:00", 61000 gives "1:01", 3725000 gives "62:05".
std::string DurationText(int32_t ms);

// Lost sound in seconds with one decimal and a decimal comma, halves of a tenth to the even
// tenth: 300 gives "0,3 s", 1250 gives "1,2 s".
std::string LostText(uint64_t ms);

// The recording time that availableBytes hold at bytesPerSecond, in whole seconds (never more
// than there is room for); 0 when bytesPerSecond is 0.
uint64_t SecondsOfRoom(uint64_t availableBytes, uint32_t bytesPerSecond);

// Seconds as minutes and two-digit seconds, as the duration panel writes them: 581 gives
// "9:41", 59 gives "0:59".
std::string TimeLeftText(uint64_t seconds);

}  // namespace melvora
