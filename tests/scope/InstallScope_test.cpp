// The oscilloscope window opened, brought forward and unloaded by the player window, and
// closed with the player or the whole program while it captures.
#include "scope/InstallScope.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>

#include "player/PlayerWindow.h"
#include "scope/scope_fixture.h"
#include "ui/HoverButton.h"

using namespace melvora;
using namespace melvora::platform;
using namespace melvora::testing;

namespace {

class ScopeInPlayer : public ScopeFixture {
 protected:
  void TearDown() override {
    player_.reset();
    ScopeFixture::TearDown();
  }

  // A player over no media service, with the oscilloscope installed as the program does.
  PlayerWindow& Player() {
    if (!player_) {
      player_ = std::make_unique<PlayerWindow>(
          dir_.path().toStdString(), [](const std::string&, char*, uint32_t) { return 0u; });
      player_->Transport().PlayNxtEnabled(false);
      InstallScope(*player_);
      player_->show();
    }
    return *player_;
  }
  void Press(const char* button) {
    auto* b = Player().findChild<HoverButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
    QCoreApplication::processEvents();
  }
  Base* Window() { return qobject_cast<Base*>(Player().ScopeWindow()); }

  // Opens the oscilloscope from the player and starts a capture with one block drawn.
  void OpenAndCapture() {
    Press("ligar_osc");
    ASSERT_NE(Window(), nullptr);
    Window()->StartButton().click();
    ASSERT_TRUE(Window()->Capturing());
    sim->Feed(Flat(128, 128));
    ASSERT_TRUE(RunUntil([&] { return Window()->BlocksCaptured() > 0; }, 1000));
  }

  QTemporaryDir dir_;
  std::unique_ptr<PlayerWindow> player_;
};

TEST_F(ScopeInPlayer, LigarOpensTheWindowOnceBesideThePlayerAndBringsItForward) {
  OneDevice();
  Press("ligar_osc");
  Base* first = Window();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  // Beside the player where the screen has room; the offscreen screen (800 x 600) has none
  // beside a centred player, and the window is cascaded from it.
  const QRect screen = Player().screen()->availableGeometry();
  if (Player().frameGeometry().right() + first->frameGeometry().width() < screen.right())
    EXPECT_EQ(first->frameGeometry().left(), Player().frameGeometry().right() + 1);
  else
    EXPECT_EQ(first->frameGeometry().topLeft(), Player().frameGeometry().topLeft() + QPoint(24, 24));
  EXPECT_TRUE(Player().isVisible());  // modeless: the player carries on
  Press("ligar_osc");
  EXPECT_EQ(Window(), first);
  // Closed with "Sai", the next press loads a new one.
  first->Command1().click();
  EXPECT_FALSE(first->isVisible());
  Press("ligar_osc");
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->isVisible());
}

TEST_F(ScopeInPlayer, NoCapableDeviceClosesOnlyTheOscilloscope) {
  SimulatedWaveIn::Device mono;
  mono.name = "Mono only";
  mono.formats = WAVE_FORMAT_1M16;
  sim->AddDevice(mono);
  Press("ligar_osc");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Voce não tem dispositivo de audio!"));
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(Player().isVisible());
  // The program lives on: its event loop and its other windows still answer.
  bool ran = false;
  QMetaObject::invokeMethod(&Player(), [&] { ran = true; }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran);
  // Pressed again, the load is tried again.
  Press("ligar_osc");
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(ScopeInPlayer, SaiWhileCapturingStopsTheDeviceBeforeTheWindowCloses) {
  OneDevice();
  OpenAndCapture();
  Base* w = Window();
  bool openWhenHidden = true;
  struct Probe : QObject {
    std::function<void()> onHide;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide) onHide();
      return false;
    }
  } probe;
  probe.onHide = [&] { openWhenHidden = sim->HasOpenStream(); };
  w->installEventFilter(&probe);
  w->Command1().click();
  EXPECT_FALSE(openWhenHidden);
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->Capturing());
  EXPECT_FALSE(sim->HasOpenStream());
  // Nothing of the loop is left running.
  sim->Feed(Flat(0, 0));
  RunUntil([] { return false; }, 30);
  EXPECT_EQ(w->BlocksCaptured(), 1u);
}

TEST_F(ScopeInPlayer, DesligarSairAndTheProgramsEndUnloadACapturingWindow) {
  OneDevice();
  // Each way the window can go while its loop runs; a block in progress each time.
  const std::vector<std::pair<const char*, std::function<void()>>> ends = {
      {"Desligar", [&] { Press("desliga_osc"); }},
      {"Sair", [&] { Press("Sair"); }},
      {"the player closed", [&] { Player().close(); }},
      {"every window closed (logout)", [&] { QApplication::closeAllWindows(); }},
      {"the player destroyed", [&] { player_.reset(); }},
  };
  for (const auto& [what, end] : ends) {
    SCOPED_TRACE(what);
    OpenAndCapture();
    end();
    RunUntil([] { return false; }, 30);
    EXPECT_FALSE(sim->HasOpenStream());
    if (player_) {
      EXPECT_EQ(Window(), nullptr);
    }
    player_.reset();  // a fresh player for the next way
  }
}

}  // namespace
