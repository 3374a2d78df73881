// The way from the recorder window to the effects settings window: the hidden "Settings"
// button, the effects frame's context menu and Ctrl+E open it on the window's own effects
// processor; a slider moved while recording changes the blocks that follow; the window's
// unload while it is open closes it.
#include <QAction>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QTest>

#include "recorder/frmFXOpts.h"
#include "recorder_fixture.h"

namespace melvora {
namespace {

using testing::PcmData;
using testing::ReadBytes;
using testing::RecorderFixture;

class EffectsSettings : public RecorderFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    frmFXOpts::SetModalHook([this](frmFXOpts& window) {
      ++opened;
      effects = window.Effects();
      if (whileOpen) whileOpen(window);
    });
  }
  void TearDown() override {
    frmFXOpts::SetModalHook({});
    RecorderFixture::TearDown();
  }
  // Presses Ctrl+E in the recorder window, as the user does.
  void CtrlE() {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(Child<QCheckBox>("chkFX(0)"), Qt::Key_E, Qt::ControlModifier);
  }

  int opened = 0;
  clsDSP* effects = nullptr;
  std::function<void(frmFXOpts&)> whileOpen;
};

TEST_F(EffectsSettings, TheButtonTheMenuAndCtrlEOpenItOnTheWindowsProcessor) {
  // The button stays hidden; its click is what the other two ways run.
  auto* button = Child<QPushButton>("cmdFXOpts");
  EXPECT_FALSE(button->isVisible());
  button->click();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(effects, &w->Session().clsEffects());

  // The frame's tooltip names both ways.
  auto* frame = Child<QGroupBox>("frmEffects");
  EXPECT_EQ(frame->toolTip(), "Clique com o botão direito para \"Ajustes dos efeitos...\", ou tecle Ctrl+E");
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(20, 10), frame->mapToGlobal(QPoint(20, 10)));
  QApplication::sendEvent(frame, &request);
  auto* menu = w->findChild<QMenu*>("mnuFXOpts");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* entry = menu->actions().front();
  EXPECT_EQ(entry->text(), "Ajustes dos efeitos...");
  EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
  entry->trigger();
  menu->hide();
  EXPECT_EQ(opened, 2);

  CtrlE();
  EXPECT_EQ(opened, 3);
  EXPECT_EQ(effects, &w->Session().clsEffects());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EffectsSettings, ASliderMovedDuringARecordingChangesTheLaterBlocks) {
  const std::string path = StartOnDevice0();
  Child<QCheckBox>("chkFX(2)")->click();  // the amplifier, 3 dB
  FeedBlocks(2, [](int) { return int16_t(1000); });
  whileOpen = [this](frmFXOpts& window) {
    auto* gain = window.findChild<QSlider*>("sldAmplDB");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->value(), 3);
    gain->setValue(6);
    // The recording goes on while the window is open.
    FeedBlocks(2, [](int) { return int16_t(1000); });
  };
  CtrlE();
  ASSERT_EQ(opened, 1);
  FeedBlocks(1, [](int) { return int16_t(1000); });
  Press("cmdDo");
  const auto data = PcmData(ReadBytes(path));
  ASSERT_EQ(data.size(), 5u * 5120);
  for (std::size_t i = 0; i < data.size(); ++i)
    ASSERT_EQ(data[i], i < 2 * 5120 ? 1413 : 1995) << i;  // 1000 x 10^(3/20), x 10^(6/20)
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EffectsSettings, UnloadingTheRecorderWhileItIsOpenClosesItAndFinishesTheFile) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "closed");
    Open();
    opened = 0;
    const std::string path = StartOnDevice0(destroy ? "destroyed.wav" : "closed.wav");
    FeedBlocks(1, [](int) { return int16_t(7); });
    // The program ends with the settings window open: the recorder is unloaded (and, when its
    // owner destroys it, gone) from inside the settings window's run.
    whileOpen = [this, destroy](frmFXOpts& window) {
      window.show();
      if (destroy) {
        form = nullptr;
        w.reset();
      } else {
        w->close();
      }
      EXPECT_FALSE(window.isVisible());
    };
    Child<QPushButton>("cmdFXOpts")->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(wave->HasOpenStream());
    const auto bytes = ReadBytes(path);
    EXPECT_TRUE(testing::HeaderMatchesLength(bytes));
    EXPECT_EQ(PcmData(bytes), std::vector<int16_t>(5120, 7));
    whileOpen = nullptr;
  }
}

}  // namespace
}  // namespace melvora
