// The mix-down of two channels to one: the average, rounded half to even, for both sample
// kinds, and silence for a hole.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/wavein/mono_mix.h"

using melvora::platform::MixToMono;

TEST(MonoMix, SixteenBitFramesAverageRoundedHalfToEven) {
  struct Case { int16_t l, r, mono; };
  // The pairs with an odd sum decide the rounding: 1.5 becomes 2, 0.5 becomes 0, -1.5 becomes -2,
  // 150.5 becomes 150 and 151.5 becomes 152. Two samples of 32767 add up to 65534, so the sum
  // needs more than 16 bits.
  const std::vector<Case> cases = {
      {29490, 29490, 29490}, {32767, 32767, 32767}, {-32768, -32768, -32768},
      {32767, -32768, 0},    {1, 0, 0},             {3, 0, 2},
      {-1, 0, 0},            {-3, 0, -2},           {100, 201, 150}, {100, 203, 152},
  };
  std::vector<int16_t> stereo;
  for (const Case& c : cases) {
    stereo.push_back(c.l);
    stereo.push_back(c.r);
  }
  std::vector<int16_t> mono(cases.size(), 7);
  // The length is counted in stereo frames, not samples or bytes; the 2 is the size of one sample
  // in bytes.
  MixToMono(reinterpret_cast<const uint8_t*>(stereo.data()), cases.size(), 2,
            reinterpret_cast<uint8_t*>(mono.data()));
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(mono[i], cases[i].mono) << cases[i].l << " and " << cases[i].r;
}

TEST(MonoMix, EightBitFramesAndHoles) {
  const uint8_t stereo[] = {255, 255, 0, 255, 129, 128, 131, 128};
  uint8_t mono[4] = {};
  MixToMono(stereo, 4, 1, mono);
  EXPECT_EQ(mono[0], 255);
  EXPECT_EQ(mono[1], 128);  // 127.5 to even
  EXPECT_EQ(mono[2], 128);  // 128.5 to even
  EXPECT_EQ(mono[3], 130);  // 129.5 to even
  int16_t silence[3] = {5, 5, 5};
  // A null input stands for a hole; the buffer starts at 5 so that skipped samples would show.
  MixToMono(nullptr, 3, 2, reinterpret_cast<uint8_t*>(silence));
  EXPECT_EQ(silence[0], 0);
  EXPECT_EQ(silence[2], 0);
  uint8_t quiet[2] = {1, 1};
  MixToMono(nullptr, 2, 1, quiet);
  // Unsigned 8-bit samples swing around 128, so silence is 128 and not 0.
  EXPECT_EQ(quiet[1], 128);
}
