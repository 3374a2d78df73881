// Melvora: starts the user interface with the player window and ends when its last window closes.
#include <QApplication>
#include <QSessionManager>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "app/InstallWindows.h"
#include "app/OrderlyEnd.h"
#include "mpris/MprisService.h"
#include "platform/media/media_control.h"
#include "player/PlayerWindow.h"
#include "player/ProgramPicture.h"

int main(int argc, char** argv) {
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

  melvora::PlayerWindow window;
  melvora::InstallWindows(window);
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

  window.show();
  // Files opened with the program (the desktop's "Open with", the command line) join the
  // playlist as dropped files do, and the first of them plays. Qt has taken its own options
  // out of argv already.
  std::vector<std::string> files(argv + 1, argv + argc);
  const int firstAdded = window.EntryCount();
  if (window.AddPaths(files) > 0) {
    window.SelectIndex(firstAdded);
    window.Transport().PlayAction(0);
  }
  // Runs until the end is asked for or the last window closes ("Sair", the window manager),
  // then ends as "Sair" does, the playlist saved.
  const int result = end.Run();
  melvora::platform::closeAllMediaDevices();
  return result;
}
