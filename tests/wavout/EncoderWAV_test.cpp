// EncoderWAV: the RIFF/WAVE bytes, the result codes and the format texts.
#include "wavout/EncoderWAV.h"

#include <gtest/gtest.h>
#include <utility>
#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QWidget>
#include <cstring>

#include "platform/acm/acm_chooser.h"
#include "platform/acm/acm_formats.h"
#include "platform/core/error.h"
#include "platform/files/files.h"
#include "wavout/test_support.h"

namespace melvora {

// Moves the encoder's write position, as if that many bytes had been written (the file gets a
// sparse gap), so the 32-bit size limit is reached without writing 4 GiB.
struct EncoderWAVTestAccess {
  // The tests call this on an encoder that EncoderInit has opened, so the next write, by Encode or
  // by the flush in EncoderClose, meets the limit check at the new position.
  static void SeekTo(EncoderWAV& e, uint64_t position) { e.MoveTo(position); }
};

namespace {

using platform::MakePCMFormat;
using testing::ReadBytes;
using testing::TempDir;
using testing::U32At;

// Low byte first, as RIFF stores its numbers: 0x1234 becomes 34 12. The shifts give the same bytes
// whatever the byte order of the machine running the tests.
std::vector<uint8_t> Le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// The four-byte form of the same order: 44100 (0xAC44) becomes 44 AC 00 00.
std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
// Joins the pieces in argument order with nothing between them, so an expected file reads in the
// tests as its fields do on disk.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The length comes from strlen, so the closing zero of the literal is left out and "RIFF" gives
// exactly the four bytes of a chunk name.
std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// The 46-byte header of PCM 44100 Hz stereo 16-bit with dataBytes of audio, written by hand.
std::vector<uint8_t> PcmHeader(uint32_t dataBytes) {
  // The RIFF size leaves out its own eight bytes. With no audio, 38 remain of 46: 4 for "WAVE", 8
  // + 18 for the fmt chunk and 8 for the data chunk's name and size. For 400 bytes of audio the
  // two sizes are 438 and 400. The byte rate 176400 is 44100 frames of 4 bytes.
  return Cat({Text("RIFF"), Le32(38 + dataBytes), Text("WAVE"), Text("fmt "), Le32(18), Le16(1),
              Le16(2), Le32(44100), Le32(176400), Le16(4), Le16(16), Le16(0), Text("data"),
              Le32(dataBytes)});
}

// IMA ADPCM 44100 Hz stereo: 2048-byte blocks of 2041 frames; 20-byte record with cbSize 2.
std::vector<uint8_t> ImaStereoRecord() {
  // The average byte rate multiplies before it divides, so the fraction is cut once, at the end:
  // 44100 * 2048 / 2041 gives 44251. The 2041 frames of a block are one held in the 8 header bytes
  // (4 per channel) plus 2040 packed as 4-bit samples in the other 2040 bytes.
  return Cat({Le16(0x11), Le16(2), Le32(44100), Le32(44100u * 2048 / 2041), Le16(2048), Le16(4),
              Le16(2), Le16(2041)});
}

// Test audio that shows lost, repeated or moved bytes; different seeds tell the blocks of one test
// apart.
std::vector<uint8_t> Pattern(std::size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> v(n);
  // The term i * 7 alone would repeat after 256 bytes, and a shift by 256 would go unseen. Adding
  // i >> 8 changes the next run: with seed 1, v[0] is 1 and v[256] is 2.
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return v;
}

TEST(EncoderWAV, DefaultsDescribeCdQualityPcm) {
  EncoderWAV e;
  EXPECT_EQ(e.FormatTag(), "PCM");
  EXPECT_EQ(e.FormatID(), "44.1 kHz 16 Bit Stereo");
  EXPECT_EQ(e.FormatLength(), 18);
  // The buffer's size is its capacity, while FormatLength says how many of its bytes are the
  // record. That is why the comparison below covers just the 18 expected bytes.
  EXPECT_EQ(e.FormatBuffer().size(), 131072u);
  const auto expected = Cat({Le16(1), Le16(2), Le32(44100), Le32(176400), Le16(4), Le16(16), Le16(0)});
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), e.FormatBuffer().begin()));
  EXPECT_EQ(e.Description(), "Wave ACM Encoder");
  EXPECT_EQ(e.Extension(), "wav");
  EXPECT_TRUE(e.WriteHeader());
}

// EncoderInit itself writes a complete header with zero sizes, so a recording that gets no audio
// is already a valid file before the close, and closing changes nothing in it.
TEST(EncoderWAV, EmptyEncodingIsThe46ByteFile) {
  TempDir dir;
  const auto path = dir.file("empty.wav");
  EncoderWAV e;
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  // While recording, the file is already the header of an empty file.
  EXPECT_EQ(ReadBytes(path), PcmHeader(0));
  ASSERT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(ReadBytes(path), PcmHeader(0));
}

TEST(EncoderWAV, IdentityEncodingKeepsEveryByte) {
  TempDir dir;
  const auto path = dir.file("pcm.wav");
  EncoderWAV e;
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  const auto a = Pattern(10240, 3);
  const auto b = Pattern(4000, 9);
  const auto c = Pattern(176400, 5);  // the largest block: one second
  for (const auto* blk : {&a, &b, &c}) {
    // A start value that no successful call would give, so the check below proves that Encode set
    // the count itself.
    int32_t used = -5;
    ASSERT_EQ(e.Encode(blk->data(), static_cast<int32_t>(blk->size()), used), 0);
    EXPECT_EQ(used, static_cast<int32_t>(blk->size()));
  }
  ASSERT_EQ(e.EncoderClose(), 0);
  // The header must describe the sum of the three blocks, 190640 bytes, and the audio must follow
  // in call order without gaps.
  const auto expected = Cat({PcmHeader(10240 + 4000 + 176400), a, b, c});
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST(EncoderWAV, RecordWithExtraBytesGivesA48ByteHeader) {
  TempDir dir;
  const auto path = dir.file("ima.wav");
  EncoderWAV e;
  const auto rec = ImaStereoRecord();
  // The description of the format comes before the name of its tag in the arguments, as the two
  // checks below show.
  e.SetFormat(rec.data(), static_cast<int32_t>(rec.size()), "id", "tag");
  EXPECT_EQ(e.FormatLength(), 20);
  EXPECT_EQ(e.FormatID(), "id");
  EXPECT_EQ(e.FormatTag(), "tag");
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  const auto pcm = testing::TwoTones(44100, 2, 0.5);
  int32_t used = 0;
  // The length is in bytes and the samples are 16 bits wide, hence the factor of 2.
  ASSERT_EQ(e.Encode(pcm.data(), static_cast<int32_t>(pcm.size() * 2), used), 0);
  // Block alignment: whole blocks of 2041 frames only.
  EXPECT_EQ(used, 22050 / 2041 * 2041 * 4);
  ASSERT_EQ(e.EncoderClose(), 0);
  const auto file = ReadBytes(path);
  ASSERT_GE(file.size(), 48u);
  const auto head = Cat({Text("RIFF"), Le32(static_cast<uint32_t>(file.size() - 8)), Text("WAVE"),
                         Text("fmt "), Le32(20), rec, Text("data"),
                         Le32(static_cast<uint32_t>(file.size() - 48))});
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 48), head);
  // Ten blocks of 2048 bytes make 20480. The 1640 frames that did not fill a block were not taken,
  // and closing adds no partial block for them.
  EXPECT_EQ((file.size() - 48), 22050u / 2041 * 2048);
}

TEST(EncoderWAV, WithoutHeaderTheFileIsTheAudioAlone) {
  TempDir dir;
  const auto path = dir.file("raw.pcm");
  EncoderWAV e;
  e.WriteHeader(false);
  EXPECT_FALSE(e.WriteHeader());
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  try {
    // The header choice is fixed while an encoding is open, because the file's layout already
    // depends on it. The setter throws, and the check after the handler shows the old choice still
    // stands.
    e.WriteHeader(true);
    ADD_FAILURE() << "no error while running";
  } catch (const Error& err) {
    EXPECT_EQ(err.number(), 90);
    EXPECT_STREQ(err.what(), "Encoder already running!");
  }
  EXPECT_FALSE(e.WriteHeader());
  const auto a = Pattern(1000);
  int32_t used = 0;
  ASSERT_EQ(e.Encode(a.data(), 1000, used), 0);
  ASSERT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(ReadBytes(path), a);
  e.WriteHeader(true);  // idle again: allowed
  EXPECT_TRUE(e.WriteHeader());
}

TEST(EncoderWAV, BadRateOrChannelsRefusedAndOpenEncodingFinished) {
  TempDir dir;
  const auto first = dir.file("first.wav");
  // The first pair names its type and the other braces take theirs from it. The cases are a zero
  // rate, no channels, a negative rate and three channels.
  for (auto [rate, ch] : {std::pair<int32_t, int16_t>{0, 2}, {44100, 0}, {-1, 1}, {44100, 3}}) {
    EncoderWAV e;
    ASSERT_EQ(e.EncoderInit(44100, 2, first), 0);
    const auto a = Pattern(400);
    int32_t used = 0;
    ASSERT_EQ(e.Encode(a.data(), 400, used), 0);
    const auto second = dir.file("second.wav");
    // The open encoding is finished before the new arguments are refused: first.wav holds correct
    // sizes for its 400 bytes, second.wav is not created, and the encoder ends idle, so the close
    // that follows gives 2.
    EXPECT_EQ(e.EncoderInit(rate, ch, second), 7) << rate << " " << ch;
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(ReadBytes(first), Cat({PcmHeader(400), a}));
    EXPECT_EQ(e.EncoderMetrics(0), -1);
    EXPECT_EQ(e.EncoderClose(), 2);
  }
}

TEST(EncoderWAV, SecondInitFinishesTheFirstFile) {
  TempDir dir;
  EncoderWAV e;
  ASSERT_EQ(e.EncoderInit(44100, 2, dir.file("a.wav")), 0);
  const auto a = Pattern(800);
  int32_t used = 0;
  ASSERT_EQ(e.Encode(a.data(), 800, used), 0);
  // A new EncoderInit does the work of EncoderClose for the file in progress, so a.wav is complete
  // here without an explicit close. The two closes below then find one open encoding, b.wav, and
  // after it none.
  ASSERT_EQ(e.EncoderInit(44100, 2, dir.file("b.wav")), 0);
  EXPECT_EQ(ReadBytes(dir.file("a.wav")), Cat({PcmHeader(800), a}));
  EXPECT_EQ(ReadBytes(dir.file("b.wav")), PcmHeader(0));
  EXPECT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(e.EncoderClose(), 2);
  EXPECT_EQ(ReadBytes(dir.file("b.wav")), PcmHeader(0));
}

TEST(EncoderWAV, CloseWithoutEncodingAndEncodeBeforeInit) {
  EncoderWAV e;
  EXPECT_EQ(e.EncoderClose(), 2);
  const auto a = Pattern(4);
  int32_t used = 77;
  // Before the first EncoderInit, four bytes get 8, the result of a block over the size limit, and
  // used keeps its value. A length of zero passes that check and gets 9 instead, with used set to
  // 0.
  EXPECT_EQ(e.Encode(a.data(), 4, used), 8);
  EXPECT_EQ(used, 77);
  EXPECT_EQ(e.Encode(a.data(), 0, used), 9);  // no stream: nothing converted
  EXPECT_EQ(used, 0);
}

TEST(EncoderWAV, BlockLargerThanOneSecondIsRefused) {
  TempDir dir;
  const auto path = dir.file("big.wav");
  EncoderWAV e;
  e.SetPCMFormat(22050, 1, "", "");
  ASSERT_EQ(e.EncoderInit(22050, 1, path), 0);
  // Metric 0 is the size of an input frame, 2 bytes for 16-bit mono, and metric 1 the largest
  // block Encode takes: one second, 22050 * 2 = 44100 bytes. Both turn to -1 once the encoder is
  // idle.
  EXPECT_EQ(e.EncoderMetrics(0), 2);
  EXPECT_EQ(e.EncoderMetrics(1), 44100);
  EXPECT_EQ(e.EncoderMetrics(2), 0);
  // One byte over the limit. This block and the negative length below are refused before anything
  // is converted: used keeps 123 and the file stays at its 46 header bytes.
  std::vector<uint8_t> block(44101, 1);
  int32_t used = 123;
  EXPECT_EQ(e.Encode(block.data(), 44101, used), 8);
  EXPECT_EQ(used, 123);
  EXPECT_EQ(e.Encode(block.data(), -1, used), 8);
  EXPECT_EQ(ReadBytes(path).size(), 46u);
  EXPECT_EQ(e.Encode(block.data(), 44100, used), 0);
  EXPECT_EQ(used, 44100);
  ASSERT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(e.EncoderMetrics(0), -1);
  EXPECT_EQ(e.EncoderMetrics(1), -1);
  EXPECT_EQ(e.EncoderMetrics(2), 0);
  // After close the buffers stay but the stream is gone: nothing more is written.
  EXPECT_EQ(e.Encode(block.data(), 100, used), 9);
  EXPECT_EQ(ReadBytes(path).size(), 46u + 44100u);
}

TEST(EncoderWAV, NewFileReplacesAnOldOneEntirely) {
  TempDir dir;
  const auto path = dir.file("old.wav");
  { std::ofstream(path, std::ios::binary) << std::string(5000, 'x'); }
  EncoderWAV e;
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  ASSERT_EQ(e.EncoderClose(), 0);
  // Without truncation, 4954 of the old 5000 bytes would still follow the new header.
  EXPECT_EQ(ReadBytes(path), PcmHeader(0));
}

TEST(EncoderWAV, FileThatCannotBeCreatedGives2AndReleasesTheStream) {
  TempDir dir;
  EncoderWAV e;
  // Missing parent folders are not created: the result is 2, and FileError keeps the system's
  // reason for the caller to show.
  EXPECT_EQ(e.EncoderInit(44100, 2, dir.file("missing/folder.wav")), 2);
  EXPECT_EQ(e.FileError(), ENOENT);
  EXPECT_EQ(e.EncoderInit(44100, 2, ""), 2);
  EXPECT_EQ(e.EncoderMetrics(1), -1);
  EXPECT_EQ(e.EncoderClose(), 2);
  ASSERT_EQ(e.EncoderInit(44100, 2, dir.file("ok.wav")), 0);
  // A successful EncoderInit clears the error left by the failed ones, so FileError speaks of the
  // latest attempt.
  EXPECT_EQ(e.FileError(), 0);
  EXPECT_EQ(e.EncoderClose(), 0);
}

TEST(EncoderWAV, FormatTheManagerCannotProduceGives7AndNoFile) {
  TempDir dir;
  EncoderWAV e;
  // A-law at another rate than the input, an unknown tag, a record shorter than 18 bytes and
  // one cut before its extra bytes.
  const auto alaw = Cat({Le16(6), Le16(2), Le32(8000), Le32(16000), Le16(2), Le16(8), Le16(0)});
  const auto unknown = Cat({Le16(0x1234), Le16(2), Le32(44100), Le32(176400), Le16(4), Le16(16), Le16(0)});
  // Four bytes that begin like a valid record (tag 1, two channels) and then stop, so the refusal
  // must come from the length.
  const auto shortRec = Le32(0x00020001);
  const auto ima = ImaStereoRecord();
  // The 18 bytes kept still end with a cbSize of 2, promising two extra bytes that the record no
  // longer holds.
  const auto imaWithoutExtra = std::vector<uint8_t>(ima.begin(), ima.begin() + 18);
  for (const auto* rec : {&alaw, &unknown, &shortRec, &imaWithoutExtra}) {
    // SetFormat takes these records without judging them; the refusal comes from EncoderInit,
    // before the file is created. One encoder serves the four cases, so a failed start must leave
    // it ready for another.
    e.SetFormat(rec->data(), static_cast<int32_t>(rec->size()), "x", "y");
    const auto path = dir.file("no.wav");
    EXPECT_EQ(e.EncoderInit(44100, 2, path), 7);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(EncoderWAV, FullDiskGives10AndTheFileStillCloses) {
  TempDir dir;
  testing::FailingFiles files;
  EncoderWAV e;
  ASSERT_EQ(e.EncoderInit(44100, 2, dir.file("full.wav")), 0);
  // Set after EncoderInit, so the header is already written and the first failure falls on audio.
  files->full = true;
  const auto a = Pattern(10240);
  int32_t used = 0;
  EXPECT_EQ(e.Encode(a.data(), 10240, used), 10);
  // The input counts as taken although its write failed: used reports what was converted, not what
  // reached the disk. The result code is what tells a caller that audio was lost.
  EXPECT_EQ(used, 10240);
  EXPECT_EQ(e.EncoderMetrics(0), 4);  // still open: the caller decides
  EXPECT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(e.EncoderClose(), 2);
}

// A FIFO (with no reader: its open would wait for one), a directory and a device are no
// output files: EncoderInit refuses each at once with 2 and says why, and the path is left as
// it was.
TEST(EncoderWAV, OnlyARegularFileIsAnOutputAndNothingElseIsWaitedFor) {
  TempDir dir;
  const std::string fifo = dir.file("fifo.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.file("folder.wav");
  std::filesystem::create_directory(folder);
  EncoderWAV e;
  for (const auto& [path, error] : {std::pair{fifo, EINVAL}, std::pair{folder, EISDIR},
                                    std::pair{std::string("/dev/null"), EINVAL}}) {
    SCOPED_TRACE(path);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(e.EncoderInit(44100, 2, path), 2);
    // Opening a FIFO for writing normally waits for a reader, so the time limit checks that the
    // refusal does not depend on another process.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(e.FileError(), error);
    EXPECT_EQ(e.EncoderMetrics(1), -1);  // idle, the conversion stream released
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // Nothing may be left inside the folder either, such as a file made while trying the path.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  // A regular file still records.
  EXPECT_EQ(e.EncoderInit(44100, 2, dir.file("take.wav")), 0);
  EXPECT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(ReadBytes(dir.file("take.wav")).size(), 46u);
}

TEST(EncoderWAV, ADiskFullFromTheStartGives2AndLeavesNoFile) {
  TempDir dir;
  {
    testing::FailingFiles files;
    // Set before EncoderInit, unlike the test of a disk that fills later: here the header itself
    // cannot be written, so the result is 2 instead of 10 and the new file is removed again.
    files->full = true;
    EncoderWAV e;
    const auto path = dir.file("never.wav");
    EXPECT_EQ(e.EncoderInit(44100, 2, path), 2);
    EXPECT_EQ(e.FileError(), ENOSPC);
    EXPECT_EQ(e.EncoderMetrics(1), -1);
    EXPECT_FALSE(std::filesystem::exists(path)) << "a file without a header was left";
  }
  // A device that is full by nature is no regular file: refused before anything is written,
  // and it stays where it is.
  if (access("/dev/full", W_OK) == 0) {
    EncoderWAV e;
    EXPECT_EQ(e.EncoderInit(44100, 2, "/dev/full"), 2);
    // EINVAL and not ENOSPC shows that the kind of file was checked before a write was tried.
    EXPECT_EQ(e.FileError(), EINVAL);
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  }
}

// At the 32-bit limit itself (the write position moved just below it) the file is full to
// the last byte its sizes describe, and the recording goes on in "huge-2.wav".
TEST(EncoderWAV, AtTheRiffLimitTheRecordingGoesOnInTheNextFile) {
  TempDir dir;
  const auto path = dir.file("huge.wav");
  EncoderWAV e;
  EXPECT_EQ(e.FileSizeLimit(), 0xFFFFFFFFull);
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  const uint64_t limit = 0xFFFFFFFFull;
  // Leaves 1000 bytes of room. The first two blocks use 800, so the third must be split in the
  // middle.
  EncoderWAVTestAccess::SeekTo(e, limit - 1000);
  const auto a = Pattern(400);
  // Another seed than the first block's, so the bytes on both sides of the split can be told from
  // those of a.
  const auto b = Pattern(400, 7);
  int32_t used = 0;
  ASSERT_EQ(e.Encode(a.data(), 400, used), 0);
  ASSERT_EQ(e.Encode(a.data(), 400, used), 0);  // 200 bytes left
  EXPECT_EQ(e.CurrentPath(), path);
  EXPECT_EQ(e.Encode(b.data(), 400, used), 0);  // 200 here, 200 in the next file
  // The split does not show in the count: the caller sees one block of 400 bytes taken in full.
  EXPECT_EQ(used, 400);
  EXPECT_EQ(e.CurrentPath(), dir.file("huge-2.wav"));
  EXPECT_EQ(e.FileCount(), 2);
  // FinishedBytes counts the whole closed file, its header included, and leaves out the 200 audio
  // bytes already in the second one.
  EXPECT_EQ(e.FinishedBytes(), limit);
  ASSERT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(e.FileCount(), 0);
  EXPECT_EQ(std::filesystem::file_size(path), limit);
  std::ifstream in(path, std::ios::binary);
  // The file is almost 4 GiB long, mostly a gap, so just its header and its last 200 bytes are
  // read instead of the whole through ReadBytes.
  std::vector<uint8_t> head(46);
  in.read(reinterpret_cast<char*>(head.data()), 46);
  // At this length both sizes still fit in 32 bits: the file less 8 bytes, and the file less its
  // 46-byte header.
  EXPECT_EQ(U32At(head, 4), static_cast<uint32_t>(limit - 8));
  EXPECT_EQ(U32At(head, 42), static_cast<uint32_t>(limit - 46));
  in.seekg(static_cast<std::streamoff>(limit - 200));
  std::vector<uint8_t> tail(200);
  in.read(reinterpret_cast<char*>(tail.data()), 200);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), b.begin()));
  const auto next = ReadBytes(dir.file("huge-2.wav"));
  ASSERT_EQ(next.size(), 46u + 200u);
  // The second file has a full header of its own: 246 bytes less 8 gives 238, and its data size
  // counts its own 200 bytes, not the recording's total.
  EXPECT_EQ(U32At(next, 4), 238u);
  EXPECT_EQ(U32At(next, 42), 200u);
  EXPECT_TRUE(std::equal(next.begin() + 46, next.end(), b.begin() + 200));
}

// MPEG Layer-3 holds frames back until the end flush; with the write position just below the
// limit those bytes go into the next file, and the first keeps a valid header.
TEST(EncoderWAV, TheEndFlushGoesOnInTheNextFileAtTheLimit) {
  TempDir dir;
  const auto path = dir.file("flush.wav");
  EncoderWAV e;
  const auto rec = platform::MakeDestinationRecord(platform::WAVE_FORMAT_MPEGLAYER3, 44100, 2, 128);
  ASSERT_TRUE(rec);
  e.SetFormat(rec->data(), static_cast<int32_t>(rec->size()), "mp3", "MPEG Layer-3");
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  const auto pcm = testing::TwoTones(44100, 2, 0.25);
  int32_t used = 0;
  ASSERT_EQ(e.Encode(pcm.data(), static_cast<int32_t>(pcm.size() * 2), used), 0);
  // Taken before the position is moved, this is the length the first file must still have at the
  // end.
  const auto written = std::filesystem::file_size(path);
  // Ten bytes of room are too few for the frames held back. Where the PCM recording was split at
  // the exact byte, here the whole flush moves on.
  EncoderWAVTestAccess::SeekTo(e, 0xFFFFFFFFull - 10);
  ASSERT_EQ(e.EncoderClose(), 0);
  EXPECT_EQ(std::filesystem::file_size(path), written);
  const auto file = ReadBytes(path);
  // The sizes follow the audio really written, not the moved position, and no gap is left in the
  // first file.
  EXPECT_EQ(U32At(file, 4), static_cast<uint32_t>(written - 8));
  const auto next = ReadBytes(dir.file("flush-2.wav"));
  // Offset 16 holds the length of the format record. The other 28 header bytes are 12 for RIFF and
  // WAVE and 8 each for the fmt and data chunk heads, so an 18-byte record would give 46.
  const uint32_t header = 28 + U32At(next, 16);
  // More than a header proves that the flush had bytes to write; otherwise the size checks below
  // would say little.
  ASSERT_GT(next.size(), header);
  EXPECT_EQ(U32At(next, 4), next.size() - 8);
  EXPECT_EQ(U32At(next, header - 4), next.size() - header);
}

TEST(EncoderWAV, FileCanBeReadWhileItIsWritten) {
  TempDir dir;
  const auto path = dir.file("live.wav");
  EncoderWAV e;
  ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
  const auto a = Pattern(10240);
  int32_t used = 0;
  ASSERT_EQ(e.Encode(a.data(), 10240, used), 0);
  // Another reader sees the size grow and the audio written so far.
  EXPECT_EQ(std::filesystem::file_size(path), 46u + 10240u);
  const auto seen = ReadBytes(path);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), seen.begin() + 46));
  ASSERT_EQ(e.Encode(a.data(), 10240, used), 0);
  EXPECT_EQ(std::filesystem::file_size(path), 46u + 20480u);
}

TEST(EncoderWAV, DestructionFinishesAnOpenEncoding) {
  TempDir dir;
  const auto path = dir.file("dtor.wav");
  const auto a = Pattern(64);
  {
    EncoderWAV e;
    ASSERT_EQ(e.EncoderInit(44100, 2, path), 0);
    int32_t used = 0;
    ASSERT_EQ(e.Encode(a.data(), 64, used), 0);
  }
  // There was no EncoderClose: the destructor has to finish the file, and this runs after the
  // block that owned the encoder.
  EXPECT_EQ(ReadBytes(path), Cat({PcmHeader(64), a}));
}

TEST(EncoderWAV, SetFormatGrowsTheBufferAndIgnoresUnreadableRecords) {
  EncoderWAV e;
  const auto rec = ImaStereoRecord();
  // A null pointer with a length, or a negative length, makes the call do nothing at all: the
  // texts stay too, so they cannot name a format that was not taken.
  e.SetFormat(nullptr, 18, "a", "b");
  e.SetFormat(rec.data(), -1, "a", "b");
  EXPECT_EQ(e.FormatTag(), "PCM");
  EXPECT_EQ(e.FormatID(), "44.1 kHz 16 Bit Stereo");
  EXPECT_EQ(e.FormatLength(), 18);
  // Zero bytes are readable: nothing is copied, the length and texts are taken, and such a
  // destination cannot be encoded into.
  e.SetFormat(nullptr, 0, "none", "Z");
  EXPECT_EQ(e.FormatTag(), "Z");
  EXPECT_EQ(e.FormatID(), "none");
  EXPECT_EQ(e.FormatLength(), 0);
  EXPECT_EQ(e.FormatBuffer()[0], 1);  // the old record's bytes stay
  TempDir dir;
  // The old PCM bytes are still in the buffer, yet the length of 0 decides and the start is
  // refused without creating a file.
  EXPECT_EQ(e.EncoderInit(44100, 2, dir.file("zero.wav")), 7);
  EXPECT_FALSE(std::filesystem::exists(dir.file("zero.wav")));
  std::vector<uint8_t> big(131072 + 10, 0xAB);
  e.SetFormat(big.data(), static_cast<int32_t>(big.size()), "big", "BIG");
  EXPECT_EQ(e.FormatBuffer().size(), big.size());
  EXPECT_EQ(e.FormatLength(), static_cast<int32_t>(big.size()));
  e.SetFormat(rec.data(), 20, "small", "S");
  // The buffer keeps its 131082 bytes while the record is 20 again, so a reader of the buffer must
  // go by FormatLength.
  EXPECT_EQ(e.FormatBuffer().size(), big.size());  // never shrunk
  EXPECT_EQ(e.FormatLength(), 20);
}

// The text is the rate in kHz, rounded to one decimal with a final zero dropped, then the bits and
// the channel word: 11025 gives 11.025, then 11.0, then "11". It has no "kHz", unlike the text of
// a new encoder.
TEST(EncoderWAV, SetPcmFormatBuildsRecordAndText) {
  struct Case {
    QLocale locale;
    int32_t rate;
    int16_t ch;
    const char* id;
  };
  const Case cases[] = {
      {QLocale(QLocale::Portuguese, QLocale::Brazil), 44100, 2, "44,1 16 Bit stereo"},
      {QLocale(QLocale::English, QLocale::UnitedStates), 44100, 2, "44.1 16 Bit stereo"},
      {QLocale(QLocale::English, QLocale::UnitedStates), 48000, 1, "48 16 Bit mono"},
      {QLocale(QLocale::Portuguese, QLocale::Brazil), 11025, 1, "11 16 Bit mono"},
      // 22.05 is a tie: halves go to the even neighbour, 22.0, written without decimals.
      {QLocale(QLocale::Portuguese, QLocale::Brazil), 22050, 1, "22 16 Bit mono"},
      {QLocale(QLocale::Portuguese, QLocale::Brazil), 22060, 2, "22,1 16 Bit stereo"},
      {QLocale(QLocale::English, QLocale::UnitedStates), 22150, 1, "22.2 16 Bit mono"},
  };
  for (const auto& c : cases) {
    // The decimal sign comes from the default locale at the time of the call, so it is set before
    // SetPCMFormat. The default belongs to the whole process, which is why it goes back to C after
    // the loop.
    QLocale::setDefault(c.locale);
    EncoderWAV e;
    e.SetPCMFormat(c.rate, c.ch, "", "");
    EXPECT_EQ(e.FormatID(), c.id);
    EXPECT_EQ(e.FormatTag(), "PCM");
    EXPECT_EQ(e.FormatLength(), 18);
  }
  QLocale::setDefault(QLocale::c());
  EncoderWAV e;
  e.SetPCMFormat(22050, 1, "", "");
  const auto expected = Cat({Le16(1), Le16(1), Le32(22050), Le32(44100), Le16(2), Le16(16), Le16(0)});
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), e.FormatBuffer().begin()));
  // Texts given by the caller are used as they stand, and none is built from the rate.
  e.SetPCMFormat(8000, 1, "mine", "Tag");
  EXPECT_EQ(e.FormatID(), "mine");
  EXPECT_EQ(e.FormatTag(), "Tag");
}

TEST(EncoderWAV, SelectFormatTakesTheChoiceOrKeepsTheOldFormat) {
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  QWidget owner;
  QString seenTitle;
  QWidget* seenParent = nullptr;
  bool press = true;
  // The hook works the dialog in place of a user. It captures by reference, so changing press
  // later turns the same hook from accepting to cancelling.
  platform::SetFormatChooserHook([&](platform::FormatChooserDialog& d) {
    seenTitle = d.windowTitle();
    seenParent = d.parentWidget();
    d.tagList()->setCurrentIndex(d.tagList()->findText("IMA ADPCM"));
    d.formatList()->setCurrentIndex(0);
    (press ? d.okButton() : d.cancelButton())->click();
  });
  EncoderWAV e;
  EXPECT_EQ(e.SelectFormat(44100, 2, &owner, "Selecione saída no formato WAV"), 0);
  EXPECT_EQ(seenTitle, QString::fromUtf8("Selecione saída no formato WAV"));
  EXPECT_EQ(seenParent, &owner);
  EXPECT_EQ(e.FormatTag(), "IMA ADPCM");
  // The comma comes from the Brazilian default locale set at the top of the test.
  EXPECT_EQ(e.FormatID(), "44,1 kHz; 4 Bit; Stereo");
  EXPECT_EQ(e.FormatLength(), 20);
  EXPECT_EQ(e.FormatBuffer().size(), 131072u);
  const auto rec = ImaStereoRecord();
  EXPECT_TRUE(std::equal(rec.begin(), rec.end(), e.FormatBuffer().begin()));

  press = false;
  // Cancelling gives 11 and leaves the record and both texts of the earlier choice; the 8000 Hz
  // mono passed here does not replace them.
  EXPECT_EQ(e.SelectFormat(8000, 1, &owner, "t"), 11);
  EXPECT_EQ(e.FormatTag(), "IMA ADPCM");
  EXPECT_EQ(e.FormatID(), "44,1 kHz; 4 Bit; Stereo");
  EXPECT_EQ(e.FormatLength(), 20);
  // The hook refers to local variables of this test, so it must be removed before they go out of
  // scope.
  platform::SetFormatChooserHook({});
  QLocale::setDefault(QLocale::c());
}

// The frame size is channels * bits / 8 and the byte rate is the sample rate times that. 16-bit
// mono and 8-bit stereo both give 2 bytes, hence 22050 * 2 = 44100 and 11025 * 2 = 22050.
TEST(EncoderWAV, MakePcmFormatFillsTheRecord) {
  const auto w = MakePCMFormat(22050, 1, 16);
  EXPECT_EQ(w.wFormatTag, 1);
  EXPECT_EQ(w.nChannels, 1);
  EXPECT_EQ(w.nSamplesPerSec, 22050u);
  EXPECT_EQ(w.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(w.nBlockAlign, 2);
  EXPECT_EQ(w.wBitsPerSample, 16);
  EXPECT_EQ(w.cbSize, 0);
  const auto w8 = MakePCMFormat(11025, 2, 8);
  EXPECT_EQ(w8.nBlockAlign, 2);
  EXPECT_EQ(w8.nAvgBytesPerSec, 22050u);
}

}  // namespace
}  // namespace melvora
