// A recording longer than one WAV file holds, with the file size limit lowered so that a few
// seconds fill several files: each is a complete WAV of its own, cut between two destination
// blocks, named after the first, and in order they hold exactly what one file would hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/acm/acm_formats.h"
#include "platform/core/wave_format.h"
#include "wavout/EncoderWAV.h"
#include "wavout/test_support.h"

namespace melvora {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::U32At;

// Encodes input in the recorder's 10240-byte blocks, passing what a block codec leaves
// unconsumed again at the head of the next block, then closes the encoding.
void EncodeAll(EncoderWAV& e, const std::vector<int16_t>& input) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  const std::size_t total = input.size() * 2;
  std::vector<uint8_t> pending;
  for (std::size_t at = 0; at < total; at += 10240) {
    pending.insert(pending.end(), bytes + at, bytes + std::min(total, at + 10240));
    int32_t used = 0;
    ASSERT_EQ(e.Encode(pending.data(), static_cast<int32_t>(pending.size()), used), 0) << at;
    pending.erase(pending.begin(), pending.begin() + used);
  }
  ASSERT_EQ(e.EncoderClose(), 0);
}

struct WavFile {
  std::vector<uint8_t> fmt;   // the fmt chunk's record
  std::vector<uint8_t> data;  // the data chunk
};

// The two chunks of a file with our header; fails the test when its sizes do not describe it.
WavFile Chunks(const std::string& path) {
  const std::vector<uint8_t> b = ReadBytes(path);
  WavFile f;
  EXPECT_GE(b.size(), 46u) << path;
  if (b.size() < 46) return f;
  const uint32_t fmtSize = U32At(b, 16);
  const std::size_t header = 28 + fmtSize;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << path;
  EXPECT_EQ(U32At(b, 4), b.size() - 8) << path;
  EXPECT_EQ(std::string(b.begin() + 20 + fmtSize, b.begin() + 24 + fmtSize), "data") << path;
  EXPECT_EQ(U32At(b, header - 4), b.size() - header) << path;
  f.fmt.assign(b.begin() + 20, b.begin() + 20 + fmtSize);
  f.data.assign(b.begin() + static_cast<std::ptrdiff_t>(header), b.end());
  return f;
}

TEST(Continuation, ARecordingLongerThanAFileGoesOnInNumberedFiles) {
  struct Case {
    const char* name;
    uint16_t tag;
    int rate;
    int channels;
    uint32_t param;
  };
  using namespace platform;
  const Case cases[] = {{"PCM 16-bit stereo", WAVE_FORMAT_PCM, 44100, 2, 16},
                        {"PCM 8-bit mono", WAVE_FORMAT_PCM, 8000, 1, 8},
                        {"A-law", WAVE_FORMAT_ALAW, 8000, 1, 0},
                        {"IMA ADPCM", WAVE_FORMAT_IMA_ADPCM, 22050, 2, 0},
                        {"Microsoft ADPCM", WAVE_FORMAT_ADPCM, 44100, 1, 0},
                        {"GSM 6.10", WAVE_FORMAT_GSM610, 8000, 1, 0},
                        {"MPEG Layer-3", WAVE_FORMAT_MPEGLAYER3, 44100, 2, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto record = MakeDestinationRecord(c.tag, uint32_t(c.rate), uint16_t(c.channels), c.param);
    ASSERT_TRUE(record);
    const auto input = testing::TwoTones(c.rate, c.channels, 3.0);

    // The recording as one file, and again with files that take about a quarter of it each
    // (an odd size, so that no file ends where a block would).
    EncoderWAV whole;
    whole.SetFormat(record->data(), int32_t(record->size()), "", "");
    ASSERT_EQ(whole.EncoderInit(c.rate, int16_t(c.channels), dir.file("one.wav")), 0);
    EncodeAll(whole, input);
    const WavFile one = Chunks(dir.file("one.wav"));
    const uint64_t limit = 28 + record->size() + one.data.size() / 4 + 7;

    EncoderWAV split;
    split.SetFormat(record->data(), int32_t(record->size()), "", "");
    split.FileSizeLimit(limit);
    const std::string first = dir.file("take.wav");
    ASSERT_EQ(split.EncoderInit(c.rate, int16_t(c.channels), first), 0);
    EncodeAll(split, input);

    const WAVEFORMATEX w = LoadWaveFormat(record->data());
    std::vector<uint8_t> joined;
    int files = 0;
    for (int n = 1;; ++n) {
      const std::string path = n == 1 ? first : dir.file("take-" + std::to_string(n) + ".wav");
      if (!std::filesystem::exists(path)) break;
      ++files;
      SCOPED_TRACE(path);
      EXPECT_LE(std::filesystem::file_size(path), limit);
      const WavFile part = Chunks(path);
      EXPECT_EQ(part.fmt, *record);
      // Whole blocks only (the frames of MPEG Layer-3 vary in size).
      if (c.tag != WAVE_FORMAT_MPEGLAYER3) {
        EXPECT_EQ(part.data.size() % w.nBlockAlign, 0u);
      }
      joined.insert(joined.end(), part.data.begin(), part.data.end());
      // Each file opens on its own in a reader nobody here wrote.
      const auto av = testing::ReadWithAvformat(path);
      EXPECT_TRUE(av.ok);
      EXPECT_FALSE(av.samples.empty());
    }
    std::printf("%s: %zu data bytes in %d files of at most %llu bytes\n", c.name, joined.size(),
                files, static_cast<unsigned long long>(limit));
    EXPECT_GE(files, 4);
    EXPECT_LE(files, 5);
    EXPECT_TRUE(joined == one.data) << joined.size() << " bytes against " << one.data.size();
    if (c.tag == WAVE_FORMAT_PCM && c.param == 16) {
      // Plain PCM: the files, read back in order, are the input itself.
      std::vector<int16_t> samples;
      for (int n = 1; n <= files; ++n) {
        const auto sf = testing::ReadWithSndfile(n == 1 ? first : dir.file("take-" + std::to_string(n) + ".wav"));
        ASSERT_TRUE(sf.ok);
        samples.insert(samples.end(), sf.samples.begin(), sf.samples.end());
      }
      EXPECT_TRUE(samples == input);
    }
  }
}

// A name the continuation would take that exists already is passed over, never replaced; a
// limit below one block's room, or a next file that cannot be made or holds not even its
// header, stops the recording with a write error, the file written so far complete.
TEST(Continuation, NothingIsReplacedAndANextFileThatCannotBeIsAWriteError) {
  TempDir dir;
  const std::string first = dir.file("aula.wav");
  { std::ofstream(dir.file("aula-2.wav")) << "kept"; }
  EncoderWAV e;
  e.FileSizeLimit(46 + 4000);
  ASSERT_EQ(e.EncoderInit(44100, 2, first), 0);
  const auto input = testing::TwoTones(44100, 2, 0.05);  // 8820 bytes
  int32_t used = 0;
  ASSERT_EQ(e.Encode(input.data(), int32_t(input.size() * 2), used), 0);
  EXPECT_EQ(e.CurrentPath(), dir.file("aula-4.wav"));
  EXPECT_EQ(e.FinishedBytes(), 2u * (46 + 4000));
  ASSERT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(ReadBytes(dir.file("aula-2.wav")), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
  std::vector<uint8_t> joined;
  for (const char* name : {"aula.wav", "aula-3.wav", "aula-4.wav"}) {
    const WavFile part = Chunks(dir.file(name));
    joined.insert(joined.end(), part.data.begin(), part.data.end());
  }
  EXPECT_TRUE(joined == std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(input.data()),
                                             reinterpret_cast<const uint8_t*>(input.data()) + used));

  EncoderWAV tiny;
  tiny.FileSizeLimit(46 + 2);  // not one 4-byte frame fits
  ASSERT_EQ(tiny.EncoderInit(44100, 2, dir.file("tiny.wav")), 0);
  EXPECT_EQ(tiny.Encode(input.data(), 400, used), 10);
  ASSERT_EQ(tiny.EncoderClose(), 0);
  EXPECT_EQ(Chunks(dir.file("tiny.wav")).data.size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("tiny-2.wav")));

  // The folder goes away during the recording: its next file cannot be made.
  std::filesystem::create_directory(dir.file("sub"));
  EncoderWAV gone;
  gone.FileSizeLimit(46 + 4000);
  ASSERT_EQ(gone.EncoderInit(44100, 2, dir.file("sub/take.wav")), 0);
  std::filesystem::rename(dir.file("sub"), dir.file("moved"));
  EXPECT_EQ(gone.Encode(input.data(), int32_t(input.size() * 2), used), 10);
  ASSERT_EQ(gone.EncoderClose(), 0);
  const WavFile kept = Chunks(dir.file("moved/take.wav"));
  EXPECT_TRUE(std::equal(kept.data.begin(), kept.data.end(),
                         reinterpret_cast<const uint8_t*>(input.data())));
  EXPECT_EQ(kept.data.size(), 4000u);

  // The disk fills just as a file is full: the next one, which not even its header fits in,
  // is not left behind.
  {
    EncoderWAV full;
    full.FileSizeLimit(46 + 4000);
    ASSERT_EQ(full.EncoderInit(44100, 2, dir.file("full.wav")), 0);
    ASSERT_EQ(full.Encode(input.data(), 4000, used), 0);
    testing::FailingFiles files;
    files->full = true;
    EXPECT_EQ(full.Encode(input.data() + 2000, 400, used), 10);
    EXPECT_FALSE(std::filesystem::exists(dir.file("full-2.wav")));
    EXPECT_EQ(full.CurrentPath(), dir.file("full.wav"));
    ASSERT_EQ(full.EncoderClose(), 0);
  }
  EXPECT_EQ(Chunks(dir.file("full.wav")).data.size(), 4000u);
}

TEST(Continuation, NamesFollowTheFirstFile) {
  EXPECT_EQ(EncoderWAV::ContinuationPath("/gravações/nome.wav", 2), "/gravações/nome-2.wav");
  EXPECT_EQ(EncoderWAV::ContinuationPath("nome.WAV", 10), "nome-10.WAV");
  EXPECT_EQ(EncoderWAV::ContinuationPath("/tmp/sem extensão", 3), "/tmp/sem extensão-3");
  EXPECT_EQ(EncoderWAV::ContinuationPath("/tmp/a.b/take.mp3.wav", 2), "/tmp/a.b/take.mp3-2.wav");
}

}  // namespace
}  // namespace melvora
