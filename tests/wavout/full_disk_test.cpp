// A disk that fills up part way through a recording: the short write is cut back to the last
// whole block, so the file stays a whole number of blocks also when the caller goes on once
// space returns.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/acm/acm_formats.h"
#include "wavout/EncoderWAV.h"
#include "wavout/test_support.h"

namespace melvora {
namespace {

using testing::ReadBytes;
using testing::U32At;

// Room for about 48 KiB of files that runs out part way through a write, and comes back. The
// superuser gets a 64 KiB tmpfs holding a 32 KiB file that is removed to give space back;
// others get the process's file size limit (the same short write, then EFBIG instead of
// ENOSPC), raised again to give space back.
class SmallDisk {
 public:
  SmallDisk() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "melvora_disk_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    folder_ = tmpl;
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    if (mounted_) {
      std::ofstream(file("filler"), std::ios::binary) << std::string(32768, 'f');
    } else if (::getrlimit(RLIMIT_FSIZE, &old_) == 0) {
      oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write comes back short instead
      rlimit small = old_;
      small.rlim_cur = 48 * 1024;
      limited_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
  }
  ~SmallDisk() {
    FreeSpace();
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ready() const { return mounted_ || limited_; }
  std::string file(const std::string& name) const { return folder_ + "/" + name; }
  void FreeSpace() {
    if (mounted_) std::filesystem::remove(file("filler"));
    if (limited_) {
      ::setrlimit(RLIMIT_FSIZE, &old_);
      std::signal(SIGXFSZ, oldHandler_);
      limited_ = false;
    }
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  bool limited_ = false;
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

struct Case {
  const char* name;
  uint16_t tag;
  uint32_t param;
};

const Case kCases[] = {
    {"PCM stereo", platform::WAVE_FORMAT_PCM, 16},
    {"IMA ADPCM stereo", platform::WAVE_FORMAT_IMA_ADPCM, 0},
    {"Microsoft ADPCM stereo", platform::WAVE_FORMAT_ADPCM, 0},
    {"MPEG Layer-3", platform::WAVE_FORMAT_MPEGLAYER3, 128},
};

TEST(EncoderWAVFullDisk, AShortWriteKeepsWholeBlocksAndLaterWritesFollowOnABoundary) {
  const int rate = 44100;
  const int channels = 2;
  const int frames = 2205;  // a twentieth of a second a block
  const auto signal = testing::TwoTones(rate, channels, 6.0);
  const int32_t blockBytes = frames * channels * 2;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SmallDisk disk;
    if (!disk.ready()) GTEST_SKIP() << "cannot make a small disk here";
    const auto record = platform::MakeDestinationRecord(c.tag, rate, channels, c.param);
    ASSERT_TRUE(record);
    const auto format = platform::LoadWaveFormat(record->data());
    const uint32_t header = 28 + static_cast<uint32_t>(record->size());
    EncoderWAV e;
    e.SetFormat(record->data(), static_cast<int32_t>(record->size()), "x", c.name);
    const std::string path = disk.file("rec.wav");
    ASSERT_EQ(e.EncoderInit(rate, channels, path), 0);

    // Record until the disk is full.
    size_t at = 0;
    int32_t used = 0;
    int32_t rc = 0;
    uintmax_t before = 0;
    while (rc == 0 && at + size_t(blockBytes / 2) <= signal.size()) {
      before = std::filesystem::file_size(path);
      rc = e.Encode(signal.data() + at, blockBytes, used);
      at += size_t(blockBytes / 2);
    }
    ASSERT_EQ(rc, 10) << "the disk never filled";
    const uintmax_t full = std::filesystem::file_size(path);
    if (c.tag == platform::WAVE_FORMAT_MPEGLAYER3) {
      EXPECT_EQ(full, before);  // frames vary in size: the short write is taken off whole
    } else {
      EXPECT_EQ((full - header) % format.nBlockAlign, 0u) << "a partial block stayed";
    }

    // Space comes back and the recording goes on: the next blocks follow on a boundary.
    disk.FreeSpace();
    const size_t resumedAt = at;
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(e.Encode(signal.data() + at, blockBytes, used), 0);
      at += size_t(blockBytes / 2);
    }
    ASSERT_EQ(e.EncoderClose(), 0);

    const auto bytes = ReadBytes(path);
    const uint32_t data = U32At(bytes, header - 4);
    EXPECT_EQ(data, bytes.size() - header);
    if (format.nBlockAlign > 1) {
      EXPECT_EQ(data % format.nBlockAlign, 0u);
    }
    const auto decoded = testing::ReadWithAvformat(path);
    ASSERT_TRUE(decoded.ok);
    switch (c.tag) {
      case platform::WAVE_FORMAT_PCM: {
        // The two blocks after the gap read back exactly as they went in.
        ASSERT_GE(decoded.samples.size(), size_t(blockBytes));
        const std::vector<int16_t> tail(decoded.samples.end() - blockBytes, decoded.samples.end());
        const std::vector<int16_t> sent(signal.begin() + std::ptrdiff_t(resumedAt),
                                        signal.begin() + std::ptrdiff_t(at));
        EXPECT_EQ(tail, sent);
        break;
      }
      case platform::WAVE_FORMAT_IMA_ADPCM: {
        // Every block opens with each channel's header: a step index up to 88 and a zero byte.
        for (uint32_t b = header; b + format.nBlockAlign <= bytes.size(); b += format.nBlockAlign) {
          for (int ch = 0; ch < channels; ++ch) {
            EXPECT_LE(bytes[b + 4 * ch + 2], 88) << "block at " << b;
            EXPECT_EQ(bytes[b + 4 * ch + 3], 0) << "block at " << b;
          }
        }
        break;
      }
      case platform::WAVE_FORMAT_ADPCM: {
        // Every block opens with each channel's predictor index, 0 to 6.
        for (uint32_t b = header; b + format.nBlockAlign <= bytes.size(); b += format.nBlockAlign)
          for (int ch = 0; ch < channels; ++ch) EXPECT_LE(bytes[b + ch], 6) << "block at " << b;
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace
}  // namespace melvora
