/*
 * Watches Qt events and raw X11 events for the whole application and steps in at two moments. When
 * a top-level window with customised flags is shown, Motif values worked out from its flags and
 * size limits are written to it as a window property. When a property notification names the frame
 * extents atom, the matching widget is posted a move event. Both filters rely on the atoms looked
 * up in the constructor, and both let the event continue.
 */
#include "app/WindowManagerHints.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QMoveEvent>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace melvora {
namespace {

// The Motif window-manager hint bits (MwmUtil.h).
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFuncResize = 1u << 1;
constexpr uint32_t kFuncMove = 1u << 2;
constexpr uint32_t kFuncMinimize = 1u << 3;
constexpr uint32_t kFuncMaximize = 1u << 4;
constexpr uint32_t kFuncClose = 1u << 5;
constexpr uint32_t kDecorBorder = 1u << 1;
constexpr uint32_t kDecorResizeH = 1u << 2;
constexpr uint32_t kDecorTitle = 1u << 3;
constexpr uint32_t kDecorMenu = 1u << 4;
constexpr uint32_t kDecorMinimize = 1u << 5;
constexpr uint32_t kDecorMaximize = 1u << 6;

xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply, which xcb allocates with malloc and which is therefore released
// with free. A failed lookup gives 0, the null atom the other methods test for.
uint32_t Atom(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
  return reply ? reply->atom : 0;
}

bool FixedSize(const QWidget& w) { return w.minimumSize() == w.maximumSize(); }

}  // namespace

// Example: CustomizeWindowHint, WindowTitleHint and WindowCloseButtonHint with a fixed size give
// functions 4 | 32 = 36 (move, close) and decorations 2 | 8 = 10 (border, title). A frameless
// window leaves both at 0 while flags still marks them as set.
WindowManagerHints::Motif WindowManagerHints::MotifFor(Qt::WindowFlags flags, bool fixedSize) {
  Motif m;
  m.flags = kHintsFunctions | kHintsDecorations;
  if (flags & Qt::FramelessWindowHint) return m;  // nothing at all
  m.functions = kFuncMove;
  m.decorations = kDecorBorder;
  if (!fixedSize) {
    m.functions |= kFuncResize;
    m.decorations |= kDecorResizeH;
  }
  // Without CustomizeWindowHint Qt gives every window the standard buttons.
  const bool custom = flags & Qt::CustomizeWindowHint;
  if (!custom || (flags & Qt::WindowTitleHint)) m.decorations |= kDecorTitle;
  if (!custom || (flags & Qt::WindowSystemMenuHint)) m.decorations |= kDecorMenu;
  if (!custom || (flags & Qt::WindowMinimizeButtonHint)) {
    m.functions |= kFuncMinimize;
    m.decorations |= kDecorMinimize;
  }
  // A fixed size takes maximise away only from the standard button set; an explicit maximise flag
  // wins over it.
  if ((!custom && !fixedSize) || (flags & Qt::WindowMaximizeButtonHint)) {
    m.functions |= kFuncMaximize;
    m.decorations |= kDecorMaximize;
  }
  if (!custom || (flags & Qt::WindowCloseButtonHint)) m.functions |= kFuncClose;
  return m;
}

WindowManagerHints::WindowManagerHints() {
  xcb_connection_t* c = Connection();
  if (!c) return;
  motifAtom_ = Atom(c, "_MOTIF_WM_HINTS");
  frameExtentsAtom_ = Atom(c, "_NET_FRAME_EXTENTS");
  // Only the Motif atom is required: with frameExtentsAtom_ at 0 the hints are still written.
  active_ = motifAtom_ != 0;
  if (!active_) return;
  qApp->installEventFilter(this);
  qApp->installNativeEventFilter(this);
}

WindowManagerHints::~WindowManagerHints() {
  if (!active_ || !qApp) return;
  qApp->removeNativeEventFilter(this);
  qApp->removeEventFilter(this);
}

bool WindowManagerHints::eventFilter(QObject* watched, QEvent* event) {
  // Show comes before the window is mapped: the window manager reads the hints when it takes
  // the window on.
  if (event->type() != QEvent::Show) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !widget->isWindow() || !(widget->windowFlags() & Qt::CustomizeWindowHint)) return false;
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const Motif m = MotifFor(widget->windowFlags(), FixedSize(*widget));
  // The last two values, input mode and status, are ignored because flags marks just functions and
  // decorations as set.
  const std::array<uint32_t, 5> hints{m.flags, m.functions, m.decorations, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(widget->winId()), motifAtom_,
                      motifAtom_, 32, uint32_t(hints.size()), hints.data());
  xcb_flush(c);
  return false;
}

bool WindowManagerHints::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (frameExtentsAtom_ == 0 || eventType != "xcb_generic_event_t") return false;
  const auto* generic = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent with SendEvent; masking it off lets those match too.
  if ((generic->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(generic);
  if (property->atom != frameExtentsAtom_) return false;
  // Posted: the window fits itself to the extents Qt reads for it once this event is handled.
  if (QWidget* window = WindowOf(property->window))
    QCoreApplication::postEvent(window, new QMoveEvent(window->pos(), window->pos()));
  return false;
}

QWidget* WindowManagerHints::WindowOf(uint32_t id) {
  // The created test must come first: winId() would otherwise create a native window for a widget
  // that has none yet.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->testAttribute(Qt::WA_WState_Created) && uint32_t(window->winId()) == id) return window;
  return nullptr;
}

}  // namespace melvora
