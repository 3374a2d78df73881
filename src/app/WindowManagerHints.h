#pragma once
// What the program's windows tell an X11 window manager beyond what Qt says, so that a real
// desktop (openbox, xfwm, mutter ...) frames them as they are designed:
//
// - the Motif hints with their decorations as well as their functions: Qt sets only the
//   functions, and window managers that read the decorations (openbox among them) then draw
//   minimise, maximise and menu buttons that a fixed window without them must not have. The
//   decorations and functions follow the window's own flags (title, system menu, minimise,
//   maximise, close) and whether its size is fixed;
// - a window's outer size from the frame extents as soon as the window manager publishes
//   them (_NET_FRAME_EXTENTS): the program's windows, whose outer sizes are designed frame
//   included, fit their client areas to their frames on a move; the window is told one when
//   the extents come, and so is right from its first show instead of from its first move by
//   the user.
//
// Everything else (Wayland, offscreen) is left alone. One object for the program, on the
// user-interface thread, installed after the application object and destroyed before it.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

class QWidget;

namespace melvora {

class WindowManagerHints : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  WindowManagerHints();
  ~WindowManagerHints() override;
  WindowManagerHints(const WindowManagerHints&) = delete;
  WindowManagerHints& operator=(const WindowManagerHints&) = delete;

  // The Motif hint values for a window with these Qt flags.
  struct Motif {
    uint32_t flags = 0, functions = 0, decorations = 0;
  };
  static Motif MotifFor(Qt::WindowFlags flags, bool fixedSize);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // The program's top-level window with this X11 id, if any.
  static QWidget* WindowOf(uint32_t id);

  bool active_ = false;
  uint32_t motifAtom_ = 0;
  uint32_t frameExtentsAtom_ = 0;
};

}  // namespace melvora
