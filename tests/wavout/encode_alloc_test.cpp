// Encode allocates nothing on our side: the conversion buffers are made once per encoding.
// Counts operator new in this program (the codecs' own buffers come from libavcodec's
// allocator and are not counted).
#include <gtest/gtest.h>

#include "platform/acm/acm_formats.h"
#include "support/allocation_counter.h"
#include "wavout/EncoderWAV.h"
#include "wavout/test_support.h"

namespace melvora {
namespace {

TEST(EncodeAllocations, NoneInTheBlockLoop) {
  struct Case {
    uint16_t tag;
    uint32_t rate;
    uint16_t ch;
    uint32_t param;
  };
  for (const Case& c : {Case{platform::WAVE_FORMAT_PCM, 44100, 2, 16}, Case{platform::WAVE_FORMAT_PCM, 22050, 1, 8},
                        Case{platform::WAVE_FORMAT_IMA_ADPCM, 44100, 2, 0},
                        Case{platform::WAVE_FORMAT_MPEGLAYER3, 44100, 2, 128}}) {
    testing::TempDir dir;
    EncoderWAV e;
    const auto rec = platform::MakeDestinationRecord(c.tag, c.rate, c.ch, c.param);
    ASSERT_TRUE(rec);
    e.SetFormat(rec->data(), static_cast<int32_t>(rec->size()), "x", "y");
    ASSERT_EQ(e.EncoderInit(44100, 2, dir.file("a.wav")), 0);
    const auto input = testing::TwoTones(44100, 2, 1.0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    int32_t used = 0;
    const long before = test::AllocationCount();
    for (std::size_t at = 0; at + 10240 <= input.size() * 2; at += 10240) {
      ASSERT_EQ(e.Encode(bytes + at, 10240, used), 0);
    }
    EXPECT_EQ(test::AllocationCount() - before, 0) << c.tag;
    EXPECT_EQ(e.EncoderClose(), 0);
  }
}

}  // namespace
}  // namespace melvora
