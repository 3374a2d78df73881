/*
 * Averages each left and right pair in 32 bits, where the sum of two 16-bit samples cannot
 * overflow.
 */
#include "platform/wavein/mono_mix.h"

#include <cstring>

namespace melvora::platform {
namespace {

// Half of a sum, rounded half to even.
int32_t Half(int32_t sum) {
  int32_t q = sum >> 1;  // floor
  // Only an odd floor moves up: 5 gives 2 and stays, 7 gives 3 and becomes 4, -1 gives -1 and
  // becomes 0.
  if ((sum & 1) != 0 && (q & 1) != 0) ++q;
  return q;
}

}  // namespace

void MixToMono(const uint8_t* stereo, std::size_t frames, int bytesPerSample, uint8_t* mono) {
  if (bytesPerSample == 1) {
    for (std::size_t i = 0; i < frames; ++i)
      mono[i] = stereo ? static_cast<uint8_t>(Half(stereo[2 * i] + stereo[2 * i + 1])) : 128;
    return;
  }
  for (std::size_t i = 0; i < frames; ++i) {
    int16_t out = 0;
    if (stereo) {
      int16_t l = 0, r = 0;
      // Copied bytewise because the byte pointer need not be aligned for int16_t.
      std::memcpy(&l, stereo + 4 * i, 2);
      std::memcpy(&r, stereo + 4 * i + 2, 2);
      out = static_cast<int16_t>(Half(int32_t{l} + int32_t{r}));
    }
    std::memcpy(mono + 2 * i, &out, 2);
  }
}

}  // namespace melvora::platform
