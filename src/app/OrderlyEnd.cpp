#include "app/OrderlyEnd.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <vector>

#include "player/PlayerWindow.h"

namespace melvora {
namespace {

// The write end of the signal pipe while an OrderlyEnd catches signals; -1 otherwise.
volatile sig_atomic_t g_signalWriteFd = -1;

void OnTerminationSignal(int) {
  const int savedErrno = errno;  // the interrupted code may be about to read it
  const char byte = 1;
  const int fd = g_signalWriteFd;
  if (fd >= 0) {
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

OrderlyEnd::OrderlyEnd(PlayerWindow& player) : player_(player) {}

OrderlyEnd::~OrderlyEnd() {
  if (signalNotifier_) {
    // No signal may write into the pipe once it is closed.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    g_signalWriteFd = -1;
  }
  if (qApp) qApp->removeEventFilter(this);
  for (int fd : signalPipe_)
    if (fd >= 0) ::close(fd);
}

void OrderlyEnd::CatchTerminationSignals() {
  if (signalNotifier_) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe_) != 0) {
    signalPipe_[0] = signalPipe_[1] = -1;
    return;
  }
  signalNotifier_ = std::make_unique<QSocketNotifier>(signalPipe_[0], QSocketNotifier::Read);
  connect(signalNotifier_.get(), &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(signalPipe_[0], bytes, sizeof bytes) > 0) {
    }
    Request();
  });
  g_signalWriteFd = signalPipe_[1];
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void OrderlyEnd::Request() {
  if (requested_) return;
  requested_ = true;
  // Told at once, so what a dialog open now answers is taken as the cancel it is, not as the
  // user's choice.
  player_.EndRequested();
  qApp->installEventFilter(this);
  CancelOpenDialogs();
  // Every running loop ends, the nested ones of the dialogs and menus first as their handlers
  // return, and loops started from now on end at once; the outermost returns into Run.
  QCoreApplication::exit(0);
}

int OrderlyEnd::Run() {
  int result = 0;
  // An end asked for before the loop started needs no loop.
  if (!requested_) result = QApplication::exec();
  // Every handler has returned: nothing on the stack refers to a window any more.
  player_.Sair();
  QApplication::closeAllWindows();
  return result;
}

bool OrderlyEnd::eventFilter(QObject* watched, QEvent* event) {
  // A dialog shown once the end is under way (a handler that goes on to the next question,
  // the unload's own) is cancelled as it appears, from the loop it runs.
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    if (auto* dialog = qobject_cast<QDialog*>(watched)) {
      QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

void OrderlyEnd::CancelOpenDialogs() {
  // A popup menu closes first: it holds the input of the whole program.
  for (int guard = 0; guard < 16 && QApplication::activePopupWidget(); ++guard)
    QApplication::activePopupWidget()->close();
  // Rejecting one may delete another (a dialog that deletes itself, with its children).
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets()) windows.emplace_back(window);
  for (const QPointer<QWidget>& window : windows) {
    if (!window || !window->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) dialog->reject();
  }
}

}  // namespace melvora
