// The recorder window closed while it records from a sound server that has stopped answering
// (a private server of this test, stopped with SIGSTOP): the close takes less than 2 s and the
// file is finished with a header that matches its length.
#include "recorder_fixture.h"
#include "support/stuck_sound_server.h"

namespace melvora {
namespace {

using testing::HeaderMatchesLength;
using testing::ReadBytes;
using testing::RecorderFixture;

class RecorderFrozenServer : public RecorderFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    form = nullptr;
    w.reset();
    if (!server.address().empty()) setenv("PULSE_SERVER", server.address().c_str(), 1);
    platform::setWaveInBackend(nullptr);  // the real server
    platform::setMixerBackend(nullptr);
  }
  testing::PrivateSoundServer server;
};

TEST_F(RecorderFrozenServer, ClosingWhileRecordingEndsInTimeWithTheFileFinished) {
  MELVORA_NEED_PRIVATE_PULSE(server);
  Open();
  const int sine = Child<QComboBox>("cboDev")->findText("Sine source at 440 Hz");
  ASSERT_GE(sine, 0);
  ChooseDevice(sine);
  const std::string path = dir.file("frozen.wav");
  SetFile(path);
  Press("cmdDo");
  ASSERT_TRUE(RecordingNow());
  ASSERT_TRUE(testing::RunUntil([&] { return w->Session().RecordedMs() >= 300; }, 10000));

  testing::Frozen frozen(server);
  const double ms = testing::TimeMs([&] { w->close(); });
  std::printf("recorder closed while recording, the server stopped: %.0f ms\n", ms);
  EXPECT_LT(ms, 2000.0);
  EXPECT_FALSE(RecordingNow());
  const auto bytes = ReadBytes(path);
  EXPECT_GT(bytes.size(), 46u);
  EXPECT_TRUE(HeaderMatchesLength(bytes));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace melvora
