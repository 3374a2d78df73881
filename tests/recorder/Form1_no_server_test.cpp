// The recorder and the oscilloscope with no sound server for capture to reach (the address
// names a socket where nothing listens, as on a PipeWire desktop without pipewire-pulse): the
// recorder's empty device list says why in its own place, with no box, tick after tick; the
// oscilloscope says it in its one message; and once a server can be reached the recorder
// lists its devices and the text goes.
#include <QTimer>

#include "real_server_fixture.h"
#include "scope/Base.h"
#include "support/stuck_sound_server.h"
#include "ui/CaptureServerText.h"

namespace melvora {
namespace {

class RecorderNoServer : public testing::RealServerFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    // The real service, which finds no server.
    UseRealServer("unix:" + dir.file("nobody-listens"));
  }
};

TEST_F(RecorderNoServer, BothWindowsSayThatNoCaptureServerIsReachable) {
  const QString text = QString::fromUtf8(kNoCaptureServerText);
  Open();
  auto* devices = Child<QComboBox>("cboDev");
  EXPECT_EQ(devices->count(), 0);
  EXPECT_EQ(devices->placeholderText(), text);
  EXPECT_EQ(devices->toolTip(), text);
  // The device list's timer asks again meanwhile: the text stays, and no box is raised.
  testing::RunUntil([] { return false; }, 3 * Form1::kDevicesMs);
  EXPECT_EQ(devices->placeholderText(), text);
  EXPECT_TRUE(boxes.empty());

  std::vector<std::string> scopeBoxes;
  Base::SetMessageBoxHook([&](QMessageBox::Icon, const QString&, const QString& shown) {
    scopeBoxes.push_back(shown.toStdString());
  });
  auto scope = std::make_unique<Base>();
  Base::SetMessageBoxHook(nullptr);
  EXPECT_TRUE(scope->LoadFailed());
  EXPECT_EQ(scopeBoxes, std::vector<std::string>{kNoCaptureServerText});
}

TEST_F(RecorderNoServer, TheTextGoesOnceAServerIsReached) {
  testing::PrivateSoundServer server;
  MELVORA_NEED_PRIVATE_PULSE(server);
  Open();
  auto* devices = Child<QComboBox>("cboDev");
  ASSERT_EQ(devices->placeholderText(), QString::fromUtf8(kNoCaptureServerText));
  setenv("PULSE_SERVER", server.address().c_str(), 1);
  EXPECT_TRUE(testing::RunUntil([&] { return devices->count() > 0; }, 10000));
  EXPECT_TRUE(devices->placeholderText().isEmpty());
  EXPECT_TRUE(devices->toolTip().isEmpty());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace melvora
