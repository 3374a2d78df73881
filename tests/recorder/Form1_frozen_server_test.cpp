// The recorder window with a sound server that has stopped answering (a private server of this
// test, stopped with SIGSTOP): closed while it records, the close takes less than 2 s and the
// file is finished with a header that matches its length; idle, it keeps the device chosen
// until the server answers without it, and the oscilloscope opened meanwhile says that the
// server does not answer.
#include "platform/pulse/pulse_connection.h"
#include "real_server_fixture.h"
#include "scope/Base.h"
#include "support/stuck_sound_server.h"

namespace melvora {
namespace {

using testing::HeaderMatchesLength;
using testing::ReadBytes;
using testing::RecorderFixture;

class RecorderFrozenServer : public testing::RealServerFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    UseRealServer(server.address());
    // A server of an earlier test that stopped answering may leave the connection resting for
    // a few seconds (the program does not ask a silent server again at once); this test's own
    // server is asked once that rest is over.
    if (!server.address().empty())
      testing::RunUntil([] { return platform::waveInGetNumDevs() > 0; }, 3 * platform::kPulseRetryAfterMs);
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

TEST_F(RecorderFrozenServer, AnIdleRecorderKeepsItsDeviceWhileTheServerDoesNotAnswer) {
  MELVORA_NEED_PRIVATE_PULSE(server);
  Open();
  auto* devices = Child<QComboBox>("cboDev");
  const int sine = devices->findText("Sine source at 440 Hz");
  ASSERT_GE(sine, 0);
  ChooseDevice(sine);
  ASSERT_EQ(w->Session().clsRecorder()->SelectedDevice(), sine);
  const int listed = devices->count();
  std::vector<std::string> scopeBoxes;
  Base::SetMessageBoxHook([&](QMessageBox::Icon, const QString&, const QString& text) {
    scopeBoxes.push_back(text.toStdString());
  });
  {
    testing::Frozen frozen(server);
    // The device list's own timer reads the devices meanwhile; no reading holds the window.
    testing::StallMeter stalls;
    stalls.Start();
    testing::RunUntil([] { return false; }, 3 * Form1::kDevicesMs + 1500);
    EXPECT_LT(stalls.LongestMs(), 2000);
    EXPECT_EQ(devices->currentIndex(), sine);
    EXPECT_EQ(devices->count(), listed);
    EXPECT_EQ(w->Session().clsRecorder()->SelectedDevice(), sine);
    // The oscilloscope cannot list the devices either, and says why.
    auto scope = std::make_unique<Base>();
    EXPECT_TRUE(scope->LoadFailed());
    EXPECT_EQ(scopeBoxes,
              std::vector<std::string>{"O servidor de som não responde! Tente de novo em instantes."});
  }
  Base::SetMessageBoxHook(nullptr);
  // Answering again with the device, the choice stays; answering without it, it goes.
  testing::RunUntil([] { return false; }, 3 * Form1::kDevicesMs);
  EXPECT_EQ(devices->currentIndex(), sine);
  const std::string module = testing::Shell("PULSE_SERVER='" + server.address() +
                                            "' pactl list short modules | grep module-sine-source | cut -f1");
  ASSERT_FALSE(module.empty());
  testing::Shell("PULSE_SERVER='" + server.address() + "' pactl unload-module " + module);
  EXPECT_TRUE(testing::RunUntil([&] { return devices->currentIndex() == -1; }, 10000));
  EXPECT_EQ(devices->findText("Sine source at 440 Hz"), -1);
  EXPECT_EQ(w->Session().clsRecorder()->SelectedDevice(), -1);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace melvora
