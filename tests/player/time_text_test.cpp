// Time texts and reply readings of the player.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "player/TimeText.h"

namespace melvora {
namespace {

// Negative input is clamped to "00" and one digit gets a leading zero, but nothing is cut off: 65
// and 123 come back whole, so a value meant as a clock field has to be reduced below 60
// beforehand.
TEST(TimeText, TwoDigitPadsAndFloorsAtZero) {
  const struct {
    int64_t v;
    const char* text;
  } cases[] = {{-5, "00"}, {0, "00"},  {1, "01"},  {9, "09"},
               {10, "10"}, {59, "59"}, {65, "65"}, {123, "123"}};
  for (const auto& c : cases) EXPECT_EQ(TwoDigit(c.v), c.text) << c.v;
}

// The minutes change width at one minute: 59 gives "0:59" and 60 gives "01:00". With no hours to
// carry into they keep growing, so 3905 = 65 * 60 + 5 reads "65:05".
TEST(TimeText, ElapsedTextHasNoHoursField) {
  const struct {
    int64_t s;
    const char* text;
  } cases[] = {{-3, "0:00"},  {0, "0:00"},    {7, "0:07"},     {59, "0:59"},     {60, "01:00"},
               {65, "01:05"}, {600, "10:00"}, {3905, "65:05"}, {36000, "600:00"}};
  for (const auto& c : cases) EXPECT_EQ(ElapsedText(c.s), c.text) << c.s;
}

// Rounding comes before the split into fields, so it can carry into the hours: 3599500 ms is
// 3599.5 s, goes to the even 3600 and reads "1:00:00". The largest int32_t rounds to 2147484 s,
// which is 596 h, 31 min and 24 s.
TEST(TimeText, FormatDurationRoundsHalfToEvenAndAddsHours) {
  const struct {
    int32_t ms;
    const char* text;
  } cases[] = {{0, "00:00"},
               {499, "00:00"},
               {500, "00:00"},  // 0.5 s rounds to 0
               {1500, "00:02"},
               {2500, "00:02"},
               {2501, "00:03"},  // halves go to even
               {205000, "03:25"},
               {59500, "01:00"},
               {3599499, "59:59"},
               {3599500, "1:00:00"},
               {3725000, "1:02:05"},
               {36000000, "10:00:00"},
               {std::numeric_limits<int32_t>::max(), "596:31:24"}};
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
}

TEST(TimeText, ReplyNumberReadsALeadingNumberOnly) {
  const struct {
    const char* text;
    bool found;
    double number;
  } cases[] = {{"", false, 0},           {"abc", false, 0},    {"-", false, 0},
               {".", false, 0},          {"7000", true, 7000}, {"  42", true, 42},
               {"1500.5", true, 1500.5}, {"12ms", true, 12},   {"-20", true, -20},
               {"+3", true, 3}};
  for (const auto& c : cases) {
    double number = -1;
    EXPECT_EQ(ReadReplyNumber(c.text, std::strlen(c.text), number), c.found) << c.text;
    // When no number is found just the return value is checked; what is left in the output
    // argument is not part of the contract here.
    if (c.found) {
      EXPECT_DOUBLE_EQ(number, c.number) << c.text;
    }
  }
}

TEST(TimeText, ReplyReadingsStopAtTheBufferEnd) {
  // A buffer filled to its end without a NUL must not be read past.
  char full[4] = {'1', '2', '3', '4'};
  double number = 0;
  // The length given is less than the array's size, so reading one character too far would show in
  // the value as 1234 instead of 123.
  ASSERT_TRUE(ReadReplyNumber(full, 3, number));
  EXPECT_EQ(number, 123);
  EXPECT_EQ(ReadLeadingDigits(full, 2), 12);
}

// Unlike ReadReplyNumber, a leading space is not skipped, and 0 stands both for "no digits" and
// for a real zero. Values too large for int32_t stop at its maximum instead of wrapping. The
// length passed includes the terminating NUL, which has to end the number as a letter does.
TEST(TimeText, LeadingDigitsNeedADigitFirst) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"", 0},
               {" 5", 0},
               {"x12", 0},
               {"205000", 205000},
               {"12ab", 12},
               {"0042", 42},
               {"2147483647", 2147483647},
               {"99999999999999999999", std::numeric_limits<int32_t>::max()}};
  for (const auto& c : cases)
    EXPECT_EQ(ReadLeadingDigits(c.text, std::strlen(c.text) + 1), c.value) << c.text;
}

}  // namespace
}  // namespace melvora
