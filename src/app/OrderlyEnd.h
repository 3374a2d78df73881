#pragma once
// The program's orderly end, whoever asks for it: a termination signal (SIGTERM at a logout
// or shutdown, SIGINT), the session manager's logout, the session bus's Quit.
//
// The end never runs from inside a dialog's own event loop. A dialog (a message box, a file
// dialog, the format chooser, the effects settings) is often an object in the frame of the
// window handler that shows it; unloading and destroying that window from inside the dialog's
// loop would free the dialog under its own feet. So Request only closes every open dialog and
// popup as a cancel (and every dialog shown from then on, as it appears), and tells every
// running event loop to end; each handler then returns from its dialog and its frame unwinds.
// Run, where the outermost loop ran, then ends as "Sair" does: the media device closed, the
// default playlist saved, a running recording finished, every window unloaded; its result is
// the exit status, 0.
//
// User-interface thread only, the signal handler aside (it writes one byte to a pipe). One per
// program, made after the player window and destroyed before it.
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace melvora {

class PlayerWindow;

class OrderlyEnd : public QObject {
  Q_OBJECT
 public:
  explicit OrderlyEnd(PlayerWindow& player);
  ~OrderlyEnd() override;
  OrderlyEnd(const OrderlyEnd&) = delete;
  OrderlyEnd& operator=(const OrderlyEnd&) = delete;

  // From now on SIGTERM and SIGINT ask for the end (until this object is destroyed).
  void CatchTerminationSignals();
  // Asks for the end; later calls do nothing.
  void Request();
  bool Requested() const { return requested_; }
  // Runs the event loop until the program is to end, then ends it as "Sair" does. Returns the
  // exit status.
  int Run();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static void CancelOpenDialogs();

  PlayerWindow& player_;
  bool requested_ = false;
  // The pipe through which a signal reaches the event loop: [0] read here, [1] written by the
  // handler. Both ends non-blocking, so a flood of signals drops bytes instead of blocking
  // the handler on the very thread that would drain the pipe.
  int signalPipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> signalNotifier_;
};

}  // namespace melvora
