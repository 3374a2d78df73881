// Melvora: starts the user interface with the player window and ends when its last window closes.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTranslator>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InstallWindows.h"
#include "app/InstanceHandOver.h"
#include "app/OpenFiles.h"
#include "app/WindowManagerHints.h"
#include "filepicker/FolderMemory.h"
#include "mpris/MprisService.h"
#include "platform/media/media_control.h"
#include "player/PlayerWindow.h"
#include "player/ProgramPicture.h"

namespace {

// The write end of the pipe through which SIGTERM and SIGINT reach the user-interface loop; the
// handler only writes one byte, the loop does the work. Both ends are non-blocking: a flood of
// signals that fills the pipe drops bytes instead of blocking the handler on the very thread
// that would drain it.
int signalWriteFd = -1;

void OnTerminationSignal(int) {
  const int savedErrno = errno;  // the interrupted code may be about to read it
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(signalWriteFd, &byte, 1);
  errno = savedErrno;
}

// A connected pair of sockets, closed at the end of main.
struct SocketPair {
  int fds[2] = {-1, -1};
  SocketPair() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
      fds[0] = fds[1] = -1;
  }
  ~SocketPair() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;
};

}  // namespace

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
  // Media keys and the desktop's sound menu; without a session bus the program runs without.
  // Destroyed before the window it refers to.
  const std::unique_ptr<melvora::MprisService> mpris = melvora::MprisService::Attach(window);

  // A logout asks the program to save its work: it ends as "Sair" does, the playlist saved.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager&) { window.Sair(); });

  // SIGTERM (logout, shutdown) and SIGINT end the program as "Sair" does: the device closed,
  // the playlist saved, every window given its unload.
  SocketPair signalPipe;
  std::unique_ptr<QSocketNotifier> signalNotifier;
  if (signalPipe.fds[0] >= 0) {
    signalWriteFd = signalPipe.fds[1];
    signalNotifier = std::make_unique<QSocketNotifier>(signalPipe.fds[0], QSocketNotifier::Read);
    QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &app, [&] {
      char byte;
      [[maybe_unused]] ssize_t n = ::read(signalPipe.fds[0], &byte, 1);
      window.Sair();
      QApplication::closeAllWindows();
      QApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
  }

  if (instance.receiver)
    instance.receiver->SetHandler([&window](const std::vector<std::string>& handed) {
      melvora::OpenFiles(window, handed);
      melvora::BringToFront(window);
    });

  window.show();
  // Files opened with the program (the desktop's "Open with", the command line).
  melvora::OpenFiles(window, files);
  const int result = app.exec();
  // Files that come in from here on wait; the name goes with the process.
  if (instance.receiver) instance.receiver->SetHandler(nullptr);
  // An end that came past the window (the loop told to quit) still saves the playlist.
  window.Sair();
  melvora::platform::closeAllMediaDevices();
  // No signal may write into the pipe once it is closed.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  signalWriteFd = -1;
  return result;
}
