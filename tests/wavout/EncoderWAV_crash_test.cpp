// A recording in progress is a readable file: after every block the header's RIFF and data
// sizes say what is on disk, and once a second of input the file is flushed to the disk. The
// file calls are the real ones, logged (platform/sim/file_calls_sim.h).
#include <gtest/gtest.h>

#include <memory>

#include "platform/acm/acm_formats.h"
#include "platform/sim/file_calls_sim.h"
#include "wavout/EncoderWAV.h"
#include "wavout/test_support.h"

namespace melvora {
namespace {

using platform::RecordingFileCalls;
using testing::ReadBytes;
using testing::TempDir;
using testing::U32At;

class HeaderRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    calls = std::make_shared<RecordingFileCalls>();
    platform::setFileCalls(calls);
  }
  void TearDown() override { platform::setFileCalls(nullptr); }
  std::shared_ptr<RecordingFileCalls> calls;
  TempDir dir;
};

uint32_t Le32Of(const std::vector<uint8_t>& b) { return U32At(b, 0); }

TEST_F(HeaderRefresh, SizesFollowEveryBlockAndTheFileIsFlushedOnceASecondOfInput) {
  struct Case {
    const char* name;
    uint16_t tag;
    uint32_t param;
    uint32_t header;  // 28 + FormatLength
  };
  for (const Case& c : {Case{"PCM", platform::WAVE_FORMAT_PCM, 16, 46},
                        Case{"IMA ADPCM", platform::WAVE_FORMAT_IMA_ADPCM, 0, 48}}) {
    SCOPED_TRACE(c.name);
    const auto path = dir.file(std::string(c.name) + ".wav");
    EncoderWAV e;
    const auto rec = platform::MakeDestinationRecord(c.tag, 44100, 2, c.param);
    ASSERT_TRUE(rec);
    e.SetFormat(rec->data(), static_cast<int32_t>(rec->size()), "x", "y");
    ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
    calls->Clear();
    const auto input = testing::TwoTones(44100, 2, 2.5);
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    std::size_t syncs = 0;
    std::size_t sinceSync = 0;
    int64_t previousEnd = c.header;
    for (std::size_t at = 0; at + 10240 <= input.size() * 2; at += 10240) {
      int32_t used = 0;
      ASSERT_EQ(e.Encode(bytes + at, 10240, used), 0);
      const auto log = calls->Calls();
      calls->Clear();
      // A data write at the end, then the two sizes written in place.
      ASSERT_GE(log.size(), 3u);
      const auto& data = log[0];
      ASSERT_EQ(data.kind, RecordingFileCalls::Call::kWrite);
      EXPECT_EQ(data.position, previousEnd);  // the audio goes on where it stopped
      previousEnd = data.position + static_cast<int64_t>(data.bytes.size());
      const auto end = static_cast<uint32_t>(data.position + static_cast<int64_t>(data.bytes.size()));
      ASSERT_EQ(log[1].kind, RecordingFileCalls::Call::kWrite);
      EXPECT_EQ(log[1].position, 4);
      EXPECT_EQ(Le32Of(log[1].bytes), end - 8);
      ASSERT_EQ(log[2].kind, RecordingFileCalls::Call::kWrite);
      EXPECT_EQ(log[2].position, c.header - 4);
      EXPECT_EQ(Le32Of(log[2].bytes), end - c.header);
      // What another program reads now: sizes that agree with the length.
      const auto file = ReadBytes(path);
      ASSERT_EQ(file.size(), end);
      EXPECT_EQ(U32At(file, 4), file.size() - 8);
      EXPECT_EQ(U32At(file, c.header - 4), file.size() - c.header);
      // The flush comes after the sizes, once a second of input (176400 bytes) has been taken.
      sinceSync += static_cast<std::size_t>(used);
      if (sinceSync >= 176400) {
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[3].kind, RecordingFileCalls::Call::kSync);
        ++syncs;
        sinceSync = 0;
      } else {
        EXPECT_EQ(log.size(), 3u);
      }
    }
    EXPECT_GE(syncs, 1u);
    ASSERT_EQ(e.EncoderClose(), 0);
  }
}

TEST_F(HeaderRefresh, AFileLeftOpenMidRecordingIsReadByIndependentReaders) {
  const auto path = dir.file("open.wav");
  EncoderWAV e;
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  const auto input = testing::TwoTones(44100, 2, 1.0);
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  for (std::size_t at = 0; at + 10240 <= input.size() * 2; at += 10240) {
    int32_t used = 0;
    ASSERT_EQ(e.Encode(bytes + at, 10240, used), 0);
  }
  const std::size_t samples = input.size() * 2 / 10240 * 10240 / 2;
  // Still open: nothing was closed, as after a crash.
  const auto sf = testing::ReadWithSndfile(path);
  ASSERT_TRUE(sf.ok);
  ASSERT_EQ(sf.samples.size(), samples);
  EXPECT_TRUE(std::equal(sf.samples.begin(), sf.samples.end(), input.begin()));
  const auto av = testing::ReadWithAvformat(path);
  ASSERT_TRUE(av.ok);
  EXPECT_EQ(av.samples.size(), samples);
}

TEST_F(HeaderRefresh, WithoutHeaderOnlyTheAudioIsWrittenAndStillFlushed) {
  const auto path = dir.file("raw.pcm");
  EncoderWAV e;
  e.WriteHeader(false);
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  const std::vector<uint8_t> block(44100, 7);  // a quarter of a second
  for (int k = 0; k < 8; ++k) {
    int32_t used = 0;
    ASSERT_EQ(e.Encode(block.data(), 44100, used), 0);
  }
  std::size_t syncs = 0;
  int64_t expectedAt = 0;
  for (const auto& call : calls->Calls()) {
    if (call.kind == RecordingFileCalls::Call::kSync) {
      ++syncs;
      continue;
    }
    EXPECT_EQ(call.position, expectedAt);  // appended, never written in place
    expectedAt += static_cast<int64_t>(call.bytes.size());
  }
  EXPECT_EQ(syncs, 2u);
  ASSERT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(8 * 44100, 7));
}

}  // namespace
}  // namespace melvora
