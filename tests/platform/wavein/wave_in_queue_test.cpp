// A hole in the captured stream (the server reports sound it has not got) reaches the buffers as
// the format's own silence: the middle value for unsigned 8-bit samples, zero for 16-bit ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wavein/wave_in_queue.h"

namespace melvora::platform {
namespace {

TEST(WaveInQueue, AHoleIsTheFormatsSilence) {
  struct Case { int bits; DWORD blockAlign; char silence; };
  for (const Case c : {Case{8, 2, char(128)}, Case{8, 1, char(128)}, Case{16, 4, 0}}) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.blockAlign) + " a frame");
    WaveInQueue queue(0, 0, c.blockAlign, c.bits);
    std::vector<char> buffer(8, 0x55);
    WAVEHDR header;
    header.lpData = buffer.data();
    header.dwBufferLength = static_cast<DWORD>(buffer.size());
    ASSERT_EQ(queue.Add(&header), MMSYSERR_NOERROR);
    EXPECT_EQ(queue.Take(nullptr, buffer.size()), buffer.size());
    EXPECT_EQ(header.dwBytesRecorded, buffer.size());
    EXPECT_EQ(buffer, std::vector<char>(8, c.silence));
  }
}

}  // namespace
}  // namespace melvora::platform
