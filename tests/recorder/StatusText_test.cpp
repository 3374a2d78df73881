// The status bar's texts: the file size in bytes, KB, MB or GB, the recorded time, the lost time.
#include <gtest/gtest.h>

#include "recorder/StatusText.h"

namespace melvora {
namespace {

// The unit is picked from the unrounded byte count, so a value just under a limit keeps the
// smaller unit: 1048575 gives "1024 KB", not "1.0 MB".
TEST(SizeText, PicksTheUnitByRangeAndRoundsHalvesToEven) {
  struct Case {
    double bytes;
    const char* text;
  };
  // KB are whole numbers, MB and GB have one decimal. 1101004 / 1048576 is just under 1.05 and
  // gives 1.0; one byte more passes it and gives 1.1. A negative size gives an empty text.
  const Case cases[] = {
      {0, "0 bytes"},           {46, "46 bytes"},          {1023, "1023 bytes"},
      {1024, "1 KB"},           {1536, "2 KB"},            {2560, "2 KB"},  // 1.5 and 2.5
      {3072, "3 KB"},           {1048575, "1024 KB"},      {1048576, "1.0 MB"},
      {1101004, "1.0 MB"},      {1101005, "1.1 MB"},       {10485760, "10.0 MB"},
      {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"},   {4294967295.0, "4.0 GB"},
      {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
  // The second argument replaces the decimal point, which the calls above get by default.
  EXPECT_EQ(SizeText(1048576, ","), "1,0 MB");
}

TEST(DurationText, ShowsMinutesAndTwoDigitSecondsWithoutHours) {
  struct Case {
    int32_t ms;
    const char* text;
  };
  // Rounding comes before the split into minutes, so 59500 ms becomes 60 s and shows "1:00", never
  // "0:60"; 60500 ms is 60.5 s and goes down to the even 60.
  const Case cases[] = {{0, "0:00"},       {499, "0:00"},      {500, "0:00"},  // 0.5 to 0
                        {1500, "0:02"},    {59499, "0:59"},    {59500, "1:00"},
                        {60500, "1:00"},   {61000, "1:01"},    {3725000, "62:05"}};
  for (const Case& c : cases) EXPECT_EQ(DurationText(c.ms), c.text) << c.ms;
}

TEST(LostText, OneDecimalWithACommaHalvesToEven) {
  struct Case {
    uint64_t ms;
    const char* text;
  };
  // Halves are judged in tenths: 350 ms is 3.5 and goes to 4, 1250 ms is 12.5 and goes to 12.
  const Case cases[] = {{1, "0,0 s"},    {300, "0,3 s"},   {349, "0,3 s"},   {350, "0,4 s"},
                        {1250, "1,2 s"}, {1251, "1,3 s"},  {9950, "10,0 s"}, {61000, "61,0 s"}};
  for (const Case& c : cases) EXPECT_EQ(LostText(c.ms), c.text) << c.ms;
}

TEST(TimeLeft, WholeSecondsOfRoomNeverMoreThanThereIs) {
  struct Case {
    uint64_t bytes;
    uint32_t rate;
    uint64_t seconds;
    const char* text;
  };
  // Seconds are cut, not rounded, so one byte short of 600 s gives 599. A rate of 0 yields 0
  // seconds.
  const Case cases[] = {{0, 176400, 0, "0:00"},
                        {176399, 176400, 0, "0:00"},           // not quite a second
                        {176400ull * 581, 176400, 581, "9:41"},
                        {176400ull * 600 - 1, 176400, 599, "9:59"},
                        {176400ull * 59 + 176399, 176400, 59, "0:59"},
                        {5'000'000'000ull, 16000, 312500, "5208:20"},  // no hours field
                        {123456, 0, 0, "0:00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SecondsOfRoom(c.bytes, c.rate), c.seconds) << c.bytes;
    EXPECT_EQ(TimeLeftText(SecondsOfRoom(c.bytes, c.rate)), c.text) << c.bytes;
  }
}

}  // namespace
}  // namespace melvora
