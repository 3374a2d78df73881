// File service over POSIX: create-or-truncate, write, seek, position, size, close.
#include "platform/files/files.h"

#include "platform/files/file_calls.h"
#include "platform/sim/file_calls_sim.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace melvora::platform {
namespace {

// Runs the Win32-style file calls against real files in a temporary directory that belongs to one
// test and is deleted after it. A test opens a path, often through CreateForWrite, and keeps the
// handle in a UniqueFile so that it closes even when an ASSERT leaves the body early. It then
// checks return values, position and size, or reads the bytes back through a separate stream. The
// calls set by setFileCalls are the state shared between tests, so the test that replaces them
// also puts them back.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the six X characters, so it needs a writable string
    // and not a literal.
    std::string tmpl = (std::filesystem::temp_directory_path() / "melvora_files_XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // Reads through its own stream, so it shows what has reached the file, whatever the handle under
  // test believes. A file that cannot be opened reads as an empty string.
  static std::string Contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir_;
};

HANDLE CreateForWrite(const std::string& p) {
  return CreateFileA(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     CREATE_ALWAYS, 0, INVALID_HANDLE_VALUE);
}

TEST_F(Files, CreateAlwaysTruncatesAndWritesSeeksAndSizes) {
  const auto p = path("a.bin");
  { std::ofstream(p) << "old contents that are longer"; }
  UniqueFile f(CreateForWrite(p));
  ASSERT_NE(f.get(), INVALID_HANDLE_VALUE);
  // The old text has 28 bytes, more than the 10 written next. Without truncation its tail would
  // still follow the new bytes in Contents.
  EXPECT_EQ(GetFileSize(f.get(), nullptr), 0u);
  DWORD written = 99;
  ASSERT_NE(WriteFile(f.get(), "0123456789", 10, &written, nullptr), 0);
  EXPECT_EQ(written, 10u);
  // Moving by 0 from the current position changes nothing and so serves as the query for the
  // position.
  EXPECT_EQ(SetFilePointer(f.get(), 0, nullptr, FILE_CURRENT), 10u);
  EXPECT_EQ(SetFilePointer(f.get(), 2, nullptr, FILE_BEGIN), 2u);
  // Overwrites bytes 2 and 3 in place: 0123456789 becomes 01ab456789, the position moves to 4 and
  // the size stays 10.
  ASSERT_NE(WriteFile(f.get(), "ab", 2, &written, nullptr), 0);
  EXPECT_EQ(SetFilePointer(f.get(), 0, nullptr, FILE_CURRENT), 4u);
  EXPECT_EQ(SetFilePointer(f.get(), -1, nullptr, FILE_END), 9u);
  EXPECT_EQ(GetFileSize(f.get(), nullptr), 10u);
  // Readable by another program while still open for writing.
  EXPECT_EQ(Contents(p), "01ab456789");
  EXPECT_TRUE(f.reset());
  EXPECT_EQ(f.get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Contents(p), "01ab456789");
}

TEST_F(Files, RefusalsGiveTheInvalidHandle) {
  EXPECT_EQ(CreateForWrite(path("no/such/dir.bin")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateForWrite(""), INVALID_HANDLE_VALUE);
  // A null path must come back as a refusal, not be read as a string.
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, INVALID_HANDLE_VALUE),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateForWrite(dir_.string()), INVALID_HANDLE_VALUE);  // a folder
  EXPECT_EQ(CreateFileA(path("x").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                        INVALID_HANDLE_VALUE),
            INVALID_HANDLE_VALUE);
  const auto p = path("new.bin");
  // The first CREATE_NEW makes the file; the second must fail because the name now exists.
  UniqueFile first(CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, INVALID_HANDLE_VALUE));
  EXPECT_NE(first.get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, INVALID_HANDLE_VALUE),
            INVALID_HANDLE_VALUE);
}

TEST_F(Files, CallsOnTheInvalidHandleFail) {
  // Starts at a value other than 0 to prove that a failed write still sets the count.
  DWORD written = 5;
  EXPECT_EQ(WriteFile(INVALID_HANDLE_VALUE, "a", 1, &written, nullptr), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // On failure the high part becomes -1. That separates a failure from a position whose low half
  // happens to be 0xFFFFFFFF.
  EXPECT_EQ(high, -1);
  EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(CloseHandle(INVALID_HANDLE_VALUE), 0);
}

TEST_F(Files, SixtyFourBitPositionsThroughTheHighPart) {
  UniqueFile f(CreateForWrite(path("sparse.bin")));
  ASSERT_NE(f.get(), INVALID_HANDLE_VALUE);
  LONG high = 1;  // 4 GiB + 16
  // The high part goes in and comes back through the same variable: 1 * 4294967296 + 16 is the
  // target, and the return value holds only the low 16.
  EXPECT_EQ(SetFilePointer(f.get(), 16, &high, FILE_BEGIN), 16u);
  EXPECT_EQ(high, 1);
  DWORD written = 0;
  // The seek alone does not lengthen the file. This one byte at offset 4 GiB + 16 does, giving a
  // size of 4 GiB + 17.
  ASSERT_NE(WriteFile(f.get(), "z", 1, &written, nullptr), 0);
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(f.get(), &sizeHigh), 17u);
  EXPECT_EQ(sizeHigh, 1u);
  EXPECT_EQ(GetFileSize(f.get(), nullptr), 17u);  // the low 32 bits alone
  // A position of exactly 0xFFFFFFFF is a position, not a failure.
  high = 0;
  // With a high part given, the low argument counts as unsigned bits, so -1 with high 0 means
  // 4294967295 and not one byte before the start.
  EXPECT_EQ(SetFilePointer(f.get(), -1, &high, FILE_BEGIN) , 0xFFFFFFFFu);
  high = 0;
  EXPECT_EQ(SetFilePointer(f.get(), 0, &high, FILE_CURRENT), 0xFFFFFFFFu);
  EXPECT_EQ(high, 0);
}

TEST_F(Files, FullDiskIsAFailedWrite) {
  UniqueFile f(CreateForWrite(path("full.bin")));
  ASSERT_NE(f.get(), INVALID_HANDLE_VALUE);
  // Replaced only after the file is open, so that the write alone meets the full disk. The check
  // before the restore is an EXPECT, which cannot leave the test with the replacement in place.
  setFileCalls(std::make_shared<FullDiskFileCalls>());
  DWORD written = 7;
  EXPECT_EQ(WriteFile(f.get(), "abc", 3, &written, nullptr), 0);
  setFileCalls(nullptr);
  EXPECT_EQ(written, 0u);
}

// Only regular files open: anything else is refused at once, whatever the disposition, and
// is left as it was.
TEST_F(Files, OnlyRegularFilesOpenAndNothingElseIsWaitedForOrTruncated) {
  const std::string fifo = path("fifo.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(path("folder.wav"));
  const std::string link = path("link.wav");
  // The link points at the FIFO, so the kind of the target must decide, not that of the link.
  std::filesystem::create_symlink(fifo, link);
  for (const std::string& p : {fifo, link, path("folder.wav"), std::string("/dev/null")}) {
    SCOPED_TRACE(p);
    for (DWORD disposition : {CREATE_ALWAYS, CREATE_NEW, OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING}) {
      for (DWORD access : {GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE}) {
        // Opening a FIFO for writing alone normally blocks until a reader appears, hence the time
        // limit on each attempt.
        const auto start = std::chrono::steady_clock::now();
        const HANDLE h = CreateFileA(p.c_str(), access, FILE_SHARE_READ, nullptr, disposition, 0,
                                     INVALID_HANDLE_VALUE);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << disposition;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
      }
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // A FIFO that has a reader is refused as well: nothing is ever written into it.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(CreateForWrite(fifo), INVALID_HANDLE_VALUE);
  char byte = 0;
  // read gives 0 when no writer has the FIFO open and -1 when one has but sent nothing. A result
  // of 1 would mean that a byte got in.
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
}

// A regular file is truncated by CREATE_ALWAYS and TRUNCATE_EXISTING only, after it is known to
// be one.
TEST_F(Files, RegularFilesAreTruncatedOnlyWhereTheDispositionSaysSo) {
  const auto p = path("keep.bin");
  // CREATE_NEW is left out because the file exists on each pass and the open would be refused.
  for (DWORD disposition : {CREATE_ALWAYS, TRUNCATE_EXISTING, OPEN_EXISTING, OPEN_ALWAYS}) {
    { std::ofstream(p) << "old"; }
    UniqueFile f(CreateFileA(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, 0,
                             INVALID_HANDLE_VALUE));
    ASSERT_NE(f.get(), INVALID_HANDLE_VALUE) << disposition;
    const bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    EXPECT_EQ(GetFileSize(f.get(), nullptr), truncates ? 0u : 3u) << disposition;
  }
}

TEST_F(Files, FlushSucceedsOnFilesAndFailsWhereNothingCanBeFlushed) {
  UniqueFile f(CreateForWrite(path("f.bin")));
  ASSERT_NE(f.get(), INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_NE(WriteFile(f.get(), "abc", 3, &written, nullptr), 0);
  EXPECT_EQ(FlushFileBuffers(f.get()), 1);
  EXPECT_EQ(FlushFileBuffers(INVALID_HANDLE_VALUE), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  UniqueFile reader(fds[0]);
  UniqueFile writer(fds[1]);
  // A pipe has no storage behind it, so the flush fails although the descriptor is valid and open.
  EXPECT_EQ(FlushFileBuffers(writer.get()), 0);
}

TEST_F(Files, UniqueFileMovesOwnership) {
  UniqueFile f(CreateForWrite(path("c.bin")));
  // A plain copy for comparison; it owns nothing and must not be closed.
  const HANDLE raw = f.get();
  ASSERT_NE(raw, INVALID_HANDLE_VALUE);
  UniqueFile moved(std::move(f));
  EXPECT_EQ(f.get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(moved.get(), raw);
  EXPECT_TRUE(f.reset());  // nothing to close
  EXPECT_TRUE(moved.reset());
  EXPECT_EQ(moved.get(), INVALID_HANDLE_VALUE);
}

}  // namespace
}  // namespace melvora::platform
