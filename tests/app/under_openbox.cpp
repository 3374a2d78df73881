// The four windows under a real window manager: openbox on a virtual display of 1920 x 1080.
// The player is framed at its designed outer size from its first show, the fixed windows carry
// decoration hints without minimise, maximise or menu, and the recorder, the oscilloscope and
// the add-files window open where no two of the four overlap.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/InstallWindows.h"
#include "app/WindowManagerHints.h"
#include "platform/sim/wave_in_sim.h"
#include "platform/wavein/wave_in_test_support.h"
#include "ui/HoverButton.h"
#include "player/PlayerWindow.h"
#include "scope/Base.h"
#include "support/event_loop.h"

namespace melvora {
namespace {

// A display of the test's own with openbox managing it; empty display() when either is missing.
class ManagedDisplay {
 public:
  ManagedDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    xvfb_.setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    xvfb_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xvfb_.setStandardOutputFile(QProcess::nullDevice());
    xvfb_.start();
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    openbox_.setProcessEnvironment(DisplayEnvironment());
    openbox_.setStandardOutputFile(QProcess::nullDevice());
    openbox_.setStandardErrorFile(QProcess::nullDevice());
    openbox_.start(QStringLiteral("openbox"), {});
    if (!openbox_.waitForStarted()) display_.clear();
  }
  ~ManagedDisplay() {
    for (QProcess* p : {&openbox_, &xvfb_})
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(3000)) {
          p->kill();
          p->waitForFinished();
        }
      }
  }
  const std::string& display() const { return display_; }
  // xprop's answer for a property of window id.
  QString Property(WId id, const char* name) const {
    return Run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(id), QString::fromLatin1(name)})
        .trimmed();
  }
  QString Tree() const {
    return Run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}) +
           QString::number(openbox_.state());
  }
  // Whether openbox has taken the display and says what it supports: Qt reads that list once,
  // when it connects, and a window manager still starting would look like one without frame
  // extents.
  bool Managed() const {
    return Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")})
        .contains(QStringLiteral("_NET_FRAME_EXTENTS"));
  }

 private:
  // This process's environment with DISPLAY naming this display.
  QProcessEnvironment DisplayEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_));
    return env;
  }
  // What an X client run on this display printed, waited for up to 5 s.
  QString Run(const QString& program, const QStringList& args) const {
    QProcess client;
    client.setProcessEnvironment(DisplayEnvironment());
    client.start(program, args);
    client.waitForFinished(5000);
    return QString::fromUtf8(client.readAllStandardOutput());
  }

  QProcess xvfb_;
  QProcess openbox_;
  std::string display_;
};

bool Framed(const QWidget& w) { return w.isVisible() && w.frameGeometry() != w.geometry(); }

TEST(UnderOpenbox, DecorationsOuterSizeAndPlacesOfTheFourWindows) {
  ManagedDisplay x;
  if (x.display().empty()) GTEST_SKIP() << "Xvfb or openbox is not installed";
  ::setenv("DISPLAY", x.display().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  int argc = 1;
  char name[] = "app_window_manager_test";
  char* argv[] = {name, nullptr};
  bool managed = false;
  for (int i = 0; i < 500 && !(managed = x.Managed()); ++i) ::usleep(20000);  // up to 10 s
  ASSERT_TRUE(managed) << "openbox did not start";
  QApplication app(argc, argv);

  auto sim = std::make_shared<platform::SimulatedWaveIn>();
  sim->AddDevice("Entrada simulada");
  platform::setWaveInBackend(sim);
  Base::SetMessageBoxHook([](QMessageBox::Icon, const QString&, const QString&) {});
  QTemporaryDir folder;
  {
    WindowManagerHints hints;
    PlayerWindow player(folder.path().toStdString(), [](const std::string&, char*, uint32_t) { return 0u; });
    player.Transport().PlayNxtEnabled(false);
    InstallWindows(player);
    player.show();
    ASSERT_TRUE(testing::RunUntil([&] { return Framed(player); }, 10000))
        << x.Property(player.winId(), "_NET_FRAME_EXTENTS").toStdString() << " geometry "
        << player.geometry().x() << "," << player.geometry().y() << " frame " << player.frameGeometry().x()
        << "," << player.frameGeometry().y() << " visible " << player.isVisible();
    // Framed, never moved: the designed outer size 5085 x 7860 units.
    EXPECT_TRUE(testing::RunUntil([&] { return player.frameGeometry().size() == QSize(339, 524); }, 2000))
        << player.frameGeometry().width() << " x " << player.frameGeometry().height();
    const QString motif = x.Property(player.winId(), "_MOTIF_WM_HINTS");
    EXPECT_TRUE(motif.endsWith(QStringLiteral("= 0x3, 0x4, 0xa, 0x0, 0x0"))) << motif.toStdString();
    const QString actions = x.Property(player.winId(), "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_FALSE(actions.contains(QStringLiteral("MAXIMIZE"))) << actions.toStdString();
    EXPECT_FALSE(actions.contains(QStringLiteral("RESIZE"))) << actions.toStdString();

    for (const char* button : {"gravador", "ligar_osc", "carrega"}) {
      player.findChild<HoverButton*>(QString::fromLatin1(button))->click();
      QWidget* opened = std::string(button) == "gravador" ? player.RecorderWindow()
                        : std::string(button) == "ligar_osc" ? player.ScopeWindow()
                                                             : player.AddFilesWindow();
      ASSERT_NE(opened, nullptr) << button;
      ASSERT_TRUE(testing::RunUntil([&] { return Framed(*opened); }, 10000)) << button;
    }
    QWidget* windows[] = {&player, player.RecorderWindow(), player.ScopeWindow(), player.AddFilesWindow()};
    // Let the sizes settle (each fits its client to its frame once framed).
    testing::RunUntil([] { return false; }, 300);
    const QRect screen = player.screen()->availableGeometry();
    for (QWidget* w : windows) {
      EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->objectName().toStdString();
      for (QWidget* other : windows) {
        if (other == w) continue;
        EXPECT_FALSE(w->frameGeometry().intersects(other->frameGeometry()))
            << w->objectName().toStdString() << " covers " << other->objectName().toStdString();
      }
    }
    // The add-files window's client area holds its buttons.
    QWidget* addFiles = player.AddFilesWindow();
    for (QPushButton* b : addFiles->findChildren<QPushButton*>())
      EXPECT_LE(b->geometry().bottom(), addFiles->height() - 1) << b->objectName().toStdString();
    const QString addFilesMotif = x.Property(addFiles->winId(), "_MOTIF_WM_HINTS");
    EXPECT_TRUE(addFilesMotif.endsWith(QStringLiteral("= 0x3, 0x4, 0xa, 0x0, 0x0"))) << addFilesMotif.toStdString();
    player.Sair();
  }
  Base::SetMessageBoxHook(nullptr);
  platform::setWaveInBackend(nullptr);
}

}  // namespace
}  // namespace melvora
