/*
 * Pins the conversions between integer samples and floats at the bit level, exhaustively on the
 * way in and at ties and limits on the way out.
 */
#include "dsp/SampleMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace melvora::dsp {
namespace {

// The reciprocal products must equal the true float divisions for every possible sample.
TEST(SampleMath, ReciprocalScalingEqualsFloatDivisionForEverySample) {
  for (int32_t s = -32768; s <= 32767; ++s) {
    // ASSERT stops at the first wrong sample instead of reporting up to 65536 of them.
    ASSERT_EQ(ToUnit16(s), static_cast<float>(s) / 32767.0f) << s;
  }
  for (int32_t s = 0; s <= 255; ++s) {
    ASSERT_EQ(ToUnit8(s), static_cast<float>(s - 128) / 127.0f) << s;
  }
}

TEST(SampleMath, ClipSampleRoundsHalfToEvenAndClips) {
  struct Case { float in; int16_t out; };
  // Ties go to the even neighbour, so 312.5 gives 312 but 19.5 gives 20. 32767.5 would round to
  // 32768 and must clip, infinities clip to the limits, and NaN becomes 0.
  const Case cases[] = {{0.5f, 0},          {1.5f, 2},           {2.5f, 2},          {-0.5f, 0},
                        {-1.5f, -2},        {-2.5f, -2},         {312.5f, 312},      {19.5f, 20},
                        {32766.5f, 32766},  {32767.0f, 32767},   {32767.5f, 32767},  {1e9f, 32767},
                        {-32767.5f, -32768}, {-32768.0f, -32768}, {-32768.5f, -32768}, {-1e9f, -32768},
                        {std::numeric_limits<float>::infinity(), 32767},
                        {-std::numeric_limits<float>::infinity(), -32768},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(ClipSample(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace melvora::dsp
