// What keeps a take from being spoiled: the clip lamp beside the level meters, the panel with
// the recording time left on the disk (on small tmpfs file systems of known size, mounted for
// the test), and the file of a normal recording, which these features leave byte for byte as
// it always was.
#include <sys/mount.h>
#include <unistd.h>

#include <QCheckBox>
#include <QPalette>
#include <cerrno>
#include <cstring>

#include "platform/drawing/picture_box.h"
#include "recorder/StatusText.h"
#include "recorder_fixture.h"

namespace melvora {
namespace {

using testing::HeaderMatchesLength;
using testing::PcmData;
using testing::ReadBytes;
using testing::RecorderFixture;

class Safety : public RecorderFixture {
 protected:
  int32_t Lamp() { return Child<PictureBox>("picClip")->Surface().Pixel(3, 3); }
  // One engine buffer of quiet samples, one of them set to peak.
  void FeedWithPeak(int16_t peak) {
    std::vector<int16_t> block(5120, 1000);
    block[2001] = peak;
    FeedSamples(block);
  }
  // n quiet buffers, each delivered before the next fills (the engine's ring is short).
  void FeedQuiet(int n) {
    for (int k = 0; k < n; ++k) FeedBlocks(1, [](int) { return int16_t(1000); });
  }
};

TEST_F(Safety, AFullScaleSampleLightsTheLampForOneSecondOfRecording) {
  struct Case {
    int16_t peak;
    bool lights;
  };
  for (const Case c : {Case{32767, true}, Case{-32768, true}, Case{32766, false}, Case{-32767, false}}) {
    SCOPED_TRACE(c.peak);
    StartOnDevice0();
    w->VisTick();
    EXPECT_EQ(Lamp(), Form1::kClipDark);
    FeedWithPeak(c.peak);
    w->VisTick();
    EXPECT_EQ(Lamp(), c.lights ? Form1::kClipLit : Form1::kClipDark);
    if (c.lights) {
      // Each quiet buffer is 58 ms: 17 of them (986 ms) keep it lit, the 18th puts it out.
      FeedQuiet(17);
      w->VisTick();
      EXPECT_EQ(Lamp(), Form1::kClipLit);
      FeedQuiet(1);
      w->VisTick();
      EXPECT_EQ(Lamp(), Form1::kClipDark);
      // A clip seen between two ticks still lights it; the stop puts it out.
      FeedWithPeak(c.peak);
      FeedQuiet(1);
      w->VisTick();
      EXPECT_EQ(Lamp(), Form1::kClipLit);
    }
    Press("cmdDo");
    EXPECT_EQ(Lamp(), Form1::kClipDark);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Safety, TheLampLightsForABlockTheAmplifierDrivesIntoClipping) {
  const std::string path = StartOnDevice0();
  FeedBlocks(1, [](int) { return int16_t(30000); });
  w->VisTick();
  EXPECT_EQ(Lamp(), Form1::kClipDark) << "30000 is below full scale";
  Child<QCheckBox>("chkFX(2)")->click();  // 3 dB: 30000 x 1.41 is clipped to 32767
  FeedBlocks(1, [](int) { return int16_t(30000); });
  w->VisTick();
  EXPECT_EQ(Lamp(), Form1::kClipLit);
  Press("cmdDo");
  const auto data = PcmData(ReadBytes(path));
  ASSERT_EQ(data.size(), 2u * 5120);
  EXPECT_EQ(data[5120 + 7], 32767);  // what lit it is what the file holds
}

// A tmpfs of the given size mounted on a fresh folder for the object's life; unmounted (lazily,
// so an open file cannot keep it) and removed again however the test ends.
class SmallDisk {
 public:
  explicit SmallDisk(uint64_t bytes) : bytes_(bytes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "melvora_disk_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    dir_ = tmpl;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                     options.c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  std::string File(const char* name) const { return dir_ + "/" + name; }
  // The recording seconds left at 176400 bytes a second with a file of fileBytes on it: tmpfs
  // counts whole 4096-byte pages.
  uint64_t SecondsLeft(uint64_t fileBytes) const {
    return (bytes_ - (fileBytes + 4095) / 4096 * 4096) / 176400;
  }

 private:
  uint64_t bytes_;
  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

#define NEED_SMALL_DISK(disk) \
  if (!(disk).Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << (disk).Why()

TEST_F(Safety, TheFreeSpacePanelShowsTheTimeLeftOnceItIsUnderTenMinutes) {
  struct Case {
    uint64_t bytes;
    bool shown;
    bool red;
  };
  // 200 MiB hold 19 minutes; 20 MiB hold 1:58; 2 MiB hold 11 s.
  for (const Case c : {Case{200u << 20, false, false}, Case{20u << 20, true, false},
                       Case{2u << 20, true, true}}) {
    SCOPED_TRACE(c.bytes);
    SmallDisk disk(c.bytes);
    NEED_SMALL_DISK(disk);
    ChooseDevice(0);
    const std::string path = disk.File("take.wav");
    SetFile(path);
    Press("cmdDo");
    ASSERT_TRUE(RecordingNow());
    QLabel* panel = Child<QLabel>("Panels(4)");
    EXPECT_TRUE(panel->isHidden());
    for (int k = 0; k < 3; ++k) FeedBlocks(1, [](int) { return int16_t(5); });
    w->VisTick();
    EXPECT_EQ(!panel->isHidden(), c.shown);
    if (c.shown) {
      const uint64_t left = disk.SecondsLeft(46 + 3 * 10240);
      EXPECT_EQ(panel->text().toStdString(), "Espaço livre: " + TimeLeftText(left));
      EXPECT_EQ(panel->palette().color(QPalette::WindowText) == QColor(Qt::red), c.red);
    }
    Press("cmdDo");
    EXPECT_TRUE(panel->isHidden()) << "shown while idle";
    EXPECT_TRUE(HeaderMatchesLength(ReadBytes(path)));
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Safety, ADiskThatFillsEndsTheRecordingWithAValidFile) {
  SmallDisk disk(1u << 20);  // 5.9 s of CD-quality sound
  NEED_SMALL_DISK(disk);
  ChooseDevice(0);
  const std::string path = disk.File("full.wav");
  SetFile(path);
  Press("cmdDo");
  QLabel* panel = Child<QLabel>("Panels(4)");
  std::vector<std::string> seen;
  int blocks = 0;
  while (RecordingNow() && blocks < 200) {
    FeedBlocks(1, [blocks](int) { return int16_t(blocks); });
    ++blocks;
    w->VisTick();
    if (RecordingNow()) seen.push_back(panel->text().toStdString());
  }
  EXPECT_FALSE(RecordingNow());
  EXPECT_EQ(boxes, std::vector<std::string>{"Write error (no disk space left?)!"});
  // The panel counted down to nothing, in red all along.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "Espaço livre: 0:05");
  EXPECT_EQ(seen.back(), "Espaço livre: 0:00");
  const auto bytes = ReadBytes(path);
  EXPECT_TRUE(HeaderMatchesLength(bytes));
  EXPECT_GT(bytes.size(), 1000000u);
  const auto sf = testing::ReadWithSndfile(path);
  ASSERT_TRUE(sf.ok);
  EXPECT_EQ(sf.samples.size(), (bytes.size() - 46) / 4 * 2);
  EXPECT_EQ(sf.samples[5120 * 3], 3);  // the blocks in their order
}

TEST_F(Safety, ANormalRecordingIsTheSameFileAsWithoutTheseFeatures) {
  // Every feature at work: sizes refreshed and flushes through 2 s, clips lighting the lamp,
  // the displays ticking; the file must still be exactly header + samples as they came.
  const std::string path = StartOnDevice0();
  std::vector<int16_t> all;
  for (int k = 0; k < 40; ++k) {
    std::vector<int16_t> block(5120);
    for (std::size_t i = 0; i < block.size(); ++i)
      block[i] = static_cast<int16_t>((k % 5 == 0 && i == 99) ? -32768 : (int(i) * 37 + k * 11) % 20000 - 10000);
    all.insert(all.end(), block.begin(), block.end());
    FeedSamples(block);
    w->VisTick();
  }
  Press("cmdDo");
  const uint32_t data = static_cast<uint32_t>(all.size() * 2);
  std::vector<uint8_t> expected;
  auto le = [&](uint32_t v, int n) {
    for (int b = 0; b < n; ++b) expected.push_back(static_cast<uint8_t>(v >> (8 * b)));
  };
  auto text = [&](const char* s) {
    for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(s[b]));
  };
  text("RIFF"), le(38 + data, 4), text("WAVE"), text("fmt "), le(18, 4), le(1, 2), le(2, 2),
      le(44100, 4), le(176400, 4), le(4, 2), le(16, 2), le(0, 2), text("data"), le(data, 4);
  for (int16_t s : all) le(static_cast<uint16_t>(s), 2);
  EXPECT_TRUE(ReadBytes(path) == expected);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace melvora
