// Melvora: starts the user interface with the player window and ends when its last window closes.
#include <QApplication>
#include <QSessionManager>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InstallWindows.h"
#include "app/InstanceHandOver.h"
#include "app/OrderlyEnd.h"
#include "app/OpenFiles.h"
#include "app/WindowManagerHints.h"
#include "filepicker/FolderMemory.h"
#include "mpris/MprisService.h"
#include "platform/media/media_control.h"
#include "player/PlayerWindow.h"
#include "player/ProgramPicture.h"

int main(int argc, char** argv) {
  if (const std::optional<int> answered = melvora::AnswerCommandLine(argc, argv)) return *answered;
  QApplication app(argc, argv);
  // libmpv refuses to create a player unless numbers are formatted the C way; Qt has just set
  // the locale from the environment. User-facing numbers are formatted with QLocale instead.
  std::setlocale(LC_NUMERIC, "C");

  // The interface speaks Portuguese, so do the standard buttons of its dialogs ("Cancelar" in
  // the input box and the format chooser). Without the translation they stay in English.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);

  // The installed desktop entry (melvora.desktop): a Wayland desktop matches the windows to it.
  QGuiApplication::setDesktopFileName(QStringLiteral("melvora"));
  // Every window and message box carries the program's icon unless it sets its own.
  QApplication::setWindowIcon(melvora::ProgramIcon());

  // Qt has taken its own options out of argv already.
  const std::vector<std::string> files = melvora::FileArguments(argc, argv);
  // One player per session: a later start hands its files to the running one and ends here,
  // before it has read or can write the playlist.
  melvora::InstanceClaim instance = melvora::InstanceClaim::Claim(files);
  if (instance.handedOver) return 0;

  // Decorations and outer sizes as a real window manager should frame the windows.
  melvora::WindowManagerHints windowManagerHints;

  melvora::PlayerWindow window;
  // The add-files window opens where the user last was, run after run.
  melvora::InstallWindows(
      window, std::make_shared<melvora::FolderMemory>(melvora::FolderMemory::DefaultFile()));
  // Every orderly end the session asks for ends as "Sair" does, once the dialogs open then
  // are closed as a cancel: a logout, SIGTERM (logout, shutdown) and SIGINT, the bus's Quit.
  melvora::OrderlyEnd end(window);
  end.CatchTerminationSignals();
  // Media keys and the desktop's sound menu; without a session bus the program runs without.
  // Destroyed before the window it refers to.
  const std::unique_ptr<melvora::MprisService> mpris = melvora::MprisService::Attach(window);
  if (mpris) mpris->SetQuitAction([&end] { end.Request(); });
  // A logout asks the program to save its work.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&end](QSessionManager&) { end.Request(); });

  if (instance.receiver)
    instance.receiver->SetHandler([&window](const std::vector<std::string>& handed) {
      melvora::OpenFiles(window, handed);
      melvora::BringToFront(window);
    });

  window.show();
  // Files opened with the program (the desktop's "Open with", the command line).
  melvora::OpenFiles(window, files);
  // Runs until the end is asked for or the last window closes ("Sair", the window manager),
  // then ends as "Sair" does, the playlist saved.
  const int result = end.Run();
  // Files that come in from here on wait; the name goes with the process.
  if (instance.receiver) instance.receiver->SetHandler(nullptr);
  melvora::platform::closeAllMediaDevices();
  return result;
}
