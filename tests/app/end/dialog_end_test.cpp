// The program asked to end (SIGTERM, the session bus's Quit) while one of its dialogs is open:
// the dialog closes as a cancel, the program ends as "Sair" does (status 0, the playlist
// saved, a running recording finished) and nothing is freed under a dialog's own loop. The
// whole program's windows run in this process over the simulated devices and media engine,
// with the orderly end the program itself uses; every dialog is real (no hooks), so each one
// runs its own nested event loop, as it does for the user.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app/InstallWindows.h"
#include "app/OrderlyEnd.h"
#include "mpris/MprisService.h"
#include "platform/acm/acm_chooser.h"
#include "platform/media/media_control.h"
#include "platform/sim/media_engine_sim.h"
#include "platform/sim/mixer_sim.h"
#include "platform/sim/wave_in_sim.h"
#include "ui/HoverButton.h"
#include "player/PlayerWindow.h"
#include "recorder/Form1.h"
#include "support/watchdog.h"

namespace melvora {
namespace {

using platform::SimulatedWaveIn;

enum class Ending { kSigterm, kBusQuit };

struct Case {
  const char* name;
  // Opens the dialog from the player window, from inside the event loop; may first make the
  // program record (recording true).
  std::function<void(PlayerWindow&, SimulatedWaveIn&, const std::string& folder)> open;
  bool recording = false;
};

QWidget* RecorderOf(PlayerWindow& player) {
  player.findChild<HoverButton*>(QStringLiteral("gravador"))->click();
  return player.RecorderWindow();
}

template <class T>
T* ChildOf(QWidget* window, const char* name) {
  return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

void Press(QWidget* window, const char* name) {
  if (auto* b = ChildOf<QPushButton>(window, name)) b->click();
}

// Starts a recording on device 0 into folder/take.wav.
void StartRecording(QWidget* recorder, const std::string& folder) {
  auto* devices = ChildOf<QComboBox>(recorder, "cboDev");
  devices->setCurrentIndex(0);
  emit devices->activated(0);
  ChildOf<QLineEdit>(recorder, "txtFile")->setText(QString::fromStdString(folder + "/take.wav"));
  Press(recorder, "cmdDo");
}

const Case kCases[] = {
    {"RecorderMessageBox",
     [](PlayerWindow& p, SimulatedWaveIn&, const std::string&) {
       Press(RecorderOf(p), "cmdDo");  // no output file: "Não há arquivo de saída!"
     }},
    {"RecorderSaveDialog",
     [](PlayerWindow& p, SimulatedWaveIn&, const std::string&) { Press(RecorderOf(p), "cmdBrowse"); }},
    {"FormatChooser",
     [](PlayerWindow& p, SimulatedWaveIn&, const std::string&) { Press(RecorderOf(p), "cmdSelFmt"); }},
    {"EffectsSettingsWhileRecording",
     [](PlayerWindow& p, SimulatedWaveIn&, const std::string& folder) {
       QWidget* recorder = RecorderOf(p);
       StartRecording(recorder, folder);
       ChildOf<QAction>(recorder, "actFXOpts")->trigger();
     },
     true},
    {"RecorderMessageBoxWhileTheScopeCaptures",
     [](PlayerWindow& p, SimulatedWaveIn&, const std::string&) {
       p.findChild<HoverButton*>(QStringLiteral("ligar_osc"))->click();
       Press(p.ScopeWindow(), "StartButton");
       Press(RecorderOf(p), "cmdDo");
     }},
    {"ScopeMessageBox",
     [](PlayerWindow& p, SimulatedWaveIn& wave, const std::string&) {
       p.findChild<HoverButton*>(QStringLiteral("ligar_osc"))->click();
       wave.FailNextOpen(platform::MMSYSERR_ALLOCATED);  // "Wave input device didn't open!"
       Press(p.ScopeWindow(), "StartButton");
     }},
    {"PlayerInputBox",
     [](PlayerWindow& p, SimulatedWaveIn&, const std::string&) {
       p.findChild<HoverButton*>(QStringLiteral("grava_lista"))->click();
     }},
    {"PlayerAboutBox",
     [](PlayerWindow& p, SimulatedWaveIn&, const std::string&) {
       p.findChild<HoverButton*>(QStringLiteral("sobre"))->click();
     }},
};

class DialogEnd : public ::testing::TestWithParam<std::tuple<Case, Ending>> {
 protected:
  void SetUp() override {
    wave_ = std::make_shared<SimulatedWaveIn>();
    wave_->AddDevice("Placa de som");
    mixer_ = std::make_shared<platform::SimulatedMixer>();
    platform::MixerTopology t;
    t.name = "Mixer da placa";
    t.destinations.push_back(platform::SimWaveInDestination(
        0xFFFF0001,
        {platform::SimSourceLine(0x10, platform::MIXERLINE_COMPONENTTYPE_SRC_LINE, 2,
                                 "Entrada de linha", 0x101)},
        0x200));
    mixer_->AddMixer(0, t);
    mixer_->Values(0x200) = {1};
    mixer_->Values(0x101) = {32768, 32768};
    platform::setWaveInBackend(wave_);
    platform::setMixerBackend(mixer_);
    engine_ = std::make_shared<platform::SimulatedMediaEngine>();
    engine_->addFile("/m/a.mp3", 205000);
    platform::setMediaEngine(engine_);
    // No hooks: every dialog runs for real.
    platform::SetFormatChooserHook({});
  }
  void TearDown() override {
    platform::setWaveInBackend(nullptr);
    platform::setMixerBackend(nullptr);
    platform::setMediaEngine(nullptr);
  }

  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::shared_ptr<SimulatedWaveIn> wave_;
  std::shared_ptr<platform::SimulatedMixer> mixer_;
  std::shared_ptr<platform::SimulatedMediaEngine> engine_;
};

TEST_P(DialogEnd, TheDialogClosesAsACancelAndTheProgramEndsAsSairDoes) {
  const auto& [c, ending] = GetParam();
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // Saved, the list's lines end with CR LF.
  std::ofstream(folder + "/musica.m3u", std::ios::binary) << "/m/a.mp3\n";

  int status = -1;
  bool dialogSeen = false;
  {
    testing::Watchdog watchdog(20, "the end with a dialog open");
    PlayerWindow player(folder, [](const std::string& command, char* reply, uint32_t length) {
      return platform::mciSendStringA(std::string_view(command), reply, length);
    });
    InstallWindows(player);
    OrderlyEnd end(player);
    end.CatchTerminationSignals();
    const std::unique_ptr<MprisService> mpris = MprisService::Attach(player);
    ASSERT_TRUE(mpris) << "no session bus";
    mpris->SetQuitAction([&end] { end.Request(); });
    player.show();

    QTimer::singleShot(0, &player, [&] { c.open(player, *wave_, folder); });
    // Once the dialog is up, from inside its own loop, the end is asked for.
    QTimer ask;
    QObject::connect(&ask, &QTimer::timeout, [&] {
      if (!QApplication::activeModalWidget()) return;
      dialogSeen = true;
      ask.stop();
      if (ending == Ending::kSigterm) {
        std::raise(SIGTERM);
      } else {
        QDBusMessage quit = QDBusMessage::createMethodCall(
            mpris->ServiceName(), MprisService::kObjectPath,
            QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit"));
        QDBusConnection::sessionBus().send(quit);
      }
    });
    ask.start(10);
    status = end.Run();
    EXPECT_TRUE(end.Requested());
    EXPECT_EQ(player.RecorderWindow(), nullptr);
    EXPECT_EQ(player.ScopeWindow(), nullptr);
  }
  EXPECT_TRUE(dialogSeen) << c.name << ": the dialog never opened";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Read(folder + "/musica.m3u"), "/m/a.mp3\r\n");
  // The input box closed as a cancel saves no playlist of its own.
  EXPECT_FALSE(std::filesystem::exists(folder + "/Playlists/.m3u"));
  if (c.recording) {
    const std::string take = Read(folder + "/take.wav");
    ASSERT_GE(take.size(), 46u);
    EXPECT_EQ(take.substr(0, 4), "RIFF");
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, DialogEnd,
    ::testing::Combine(::testing::ValuesIn(kCases),
                       ::testing::Values(Ending::kSigterm, Ending::kBusQuit)),
    [](const ::testing::TestParamInfo<std::tuple<Case, Ending>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == Ending::kSigterm ? "AtSigterm" : "AtBusQuit");
    });

}  // namespace
}  // namespace melvora
