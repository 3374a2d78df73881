#pragma once
// The player's time texts and the number readings of the media service's replies.
// Pure functions, no Qt, so they are tested alone.
#include <cstdint>
#include <string>

namespace melvora {

// Nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// "00" for v of 0 or less, "0" + the digit for 1 to 9, the decimal digits of v otherwise.
std::string TwoDigit(int64_t v);

// Elapsed text for a whole number of seconds: "0:" + TwoDigit(s) below one minute, otherwise
// TwoDigit(minutes) + ":" + TwoDigit(seconds), without an hours field (3905 s reads 65:05).
std::string ElapsedText(int64_t seconds);

// Total text for a number of milliseconds: the seconds rounded, then "h:" when there are hours,
// TwoDigit(minutes) + ":" + TwoDigit(seconds) (3725000 ms reads 1:02:05).
std::string FormatDuration(int32_t ms);

// The number a position reply holds: leading blanks skipped, an optional sign, digits and an
// optional fraction. False when the text (read up to its first NUL, at most size characters)
// holds no number there.
bool ReadReplyNumber(const char* text, size_t size, double& number);

// The whole number made of the digits at the very start of the text (read up to its first NUL,
// at most size characters); 0 when it begins with no digit. Saturates at the 32-bit maximum.
int32_t ReadLeadingDigits(const char* text, size_t size);

}  // namespace melvora
