#include "platform/windows/windows.h"

#include "platform/core/handle_table.h"
#include "platform/core/text.h"
#include "platform/windows/window_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <sys/syscall.h>

namespace melvora::platform {
namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

DWORD currentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

struct Window {
  WNDPROC procedure;          // guarded by Service::mutex
  DWORD threadId = 0;         // fixed at creation
  DWORD processId = 0;        // fixed at creation
  QPointer<QWidget> widget;   // only for attached widgets; guarded by Service::mutex
};

struct Posted {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The window handles and the posted-message queue. The handle table guards itself; `mutex`
// guards the queue, the delivery state and each window's changing fields, and may be held
// while the table is asked (never the other way round). Procedures are always called, and
// windows and procedures released, with both let go, so a procedure may use the service
// freely.
struct Service {
  std::mutex mutex;
  HandleTable<HWND, Window> windows{0x10010, 4};
  std::deque<Posted> queue;
  // User-interface thread only: a delivery is running, and how many drain calls arrived
  // during it (each of them owes one delivery once the running one returns).
  bool delivering = false;
  int deferredDrains = 0;
};

Service& service() {
  static Service s;
  return s;
}

WNDPROC staticProcedure() {
  static const WNDPROC proc = MakeWndProc([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  return proc;
}

HWND addWindow(Window w) { return service().windows.add(std::make_shared<Window>(std::move(w))); }

void scheduleDrain();

// Delivers the oldest posted message. Runs on the user-interface thread, from the event loop.
void drainOne() {
  Service& s = service();
  Posted m{};
  WNDPROC proc;
  std::shared_ptr<Window> window;  // released after the lock, as the procedure is
  {
    std::lock_guard lock(s.mutex);
    if (s.delivering) {
      ++s.deferredDrains;
      return;
    }
    if (s.queue.empty()) return;
    m = s.queue.front();
    s.queue.pop_front();
    window = s.windows.find(m.window);
    if (!window || window->processId != static_cast<DWORD>(::getpid())) return;
    proc = window->procedure;
    s.delivering = true;
  }
  try {
    if (proc && *proc) (*proc)(m.window, m.message, m.wParam, m.lParam);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "melvora: window procedure failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "melvora: window procedure failed\n");
  }
  int owed = 0;
  {
    std::lock_guard lock(s.mutex);
    s.delivering = false;
    owed = s.deferredDrains;
    s.deferredDrains = 0;
  }
  for (int i = 0; i < owed; ++i) scheduleDrain();
}

void scheduleDrain() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;  // no event loop: the message waits in the queue
  QMetaObject::invokeMethod(app, [] { drainOne(); }, Qt::QueuedConnection);
}

}  // namespace

WNDPROC MakeWndProc(WindowProcedure procedure) {
  return std::make_shared<const WindowProcedure>(std::move(procedure));
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

HINSTANCE GetModuleHandleA(const char*) { return 0x400000; }

HWND CreateWindowExA(DWORD, const char* className, const char*, DWORD, int, int, int, int, HWND,
                     HMENU, HINSTANCE, void*) {
  if (!equalsIgnoringCase(className ? className : "", "STATIC")) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return 0;
  }
  return CreateStaticWindowOwnedBy(currentThreadId(), static_cast<DWORD>(::getpid()));
}

HWND CreateStaticWindowOwnedBy(DWORD threadId, DWORD processId) {
  return addWindow(Window{staticProcedure(), threadId, processId, {}});
}

namespace {

// Asks an attached widget's procedure for its size limits when it is shown or resized, as a
// window is asked when it is being sized.
class MinMaxFilter : public QObject {
 public:
  MinMaxFilter(HWND window, QWidget* widget) : QObject(widget), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
      if (auto* w = qobject_cast<QWidget*>(watched)) apply(*w);
    }
    return false;
  }

 private:
  // Track sizes are outer sizes, frame included, as the procedure measures the window; the
  // widget's limits are client sizes, so the frame the window manager added (none before the
  // window is shown, or without a window manager) is added going out and taken off coming back.
  void apply(QWidget& w) {
    const QSize frame = w.frameGeometry().size() - w.geometry().size();
    const int fw = std::max(0, frame.width());
    const int fh = std::max(0, frame.height());
    constexpr int kUnlimited = 1 << 24;
    MINMAXINFO info{};
    info.ptMinTrackSize = {w.minimumWidth() + fw, w.minimumHeight() + fh};
    info.ptMaxTrackSize = {std::min(w.maximumWidth(), kUnlimited - fw) + fw,
                           std::min(w.maximumHeight(), kUnlimited - fh) + fh};
    info.ptMaxSize = info.ptMaxTrackSize;
    SendMessageA(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const QSize min(std::max(0, info.ptMinTrackSize.x - fw), std::max(0, info.ptMinTrackSize.y - fh));
    if (w.minimumSize() != min) w.setMinimumSize(min);
    const QSize max(std::max(min.width(), info.ptMaxTrackSize.x - fw),
                    std::max(min.height(), info.ptMaxTrackSize.y - fh));
    if (info.ptMaxTrackSize.x < kUnlimited || info.ptMaxTrackSize.y < kUnlimited) {
      if (w.maximumSize() != max) w.setMaximumSize(max);
    }
  }

  const HWND window_;
};

}  // namespace

HWND AttachWindow(QWidget* widget) {
  if (!widget) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HWND h = addWindow(
      Window{staticProcedure(), currentThreadId(), static_cast<DWORD>(::getpid()), widget});
  QObject::connect(widget, &QObject::destroyed, [h] { DestroyWindow(h); });
  widget->installEventFilter(new MinMaxFilter(h, widget));  // owned by the widget
  return h;
}

QWidget* WindowWidget(HWND window) {
  Service& s = service();
  const auto w = s.windows.find(window);
  std::lock_guard lock(s.mutex);
  return w ? w->widget.data() : nullptr;
}

BOOL DestroyWindow(HWND window) {
  // The window (and with it its procedure, whose captures may use the service) is released
  // here, after the table has let its lock go.
  if (!service().windows.remove(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return 1;
}

BOOL IsWindow(HWND window) { return service().windows.contains(window) ? 1 : 0; }

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
  const auto w = service().windows.find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    if (processId) *processId = 0;
    return 0;
  }
  if (processId) *processId = w->processId;
  return w->threadId;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

WNDPROC GetWindowLongA(HWND window, int index) {
  Service& s = service();
  const auto w = s.windows.find(window);
  std::lock_guard lock(s.mutex);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (index != GWL_WNDPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return nullptr;
  }
  return w->procedure;
}

WNDPROC SetWindowLongA(HWND window, int index, WNDPROC procedure) {
  Service& s = service();
  const auto w = s.windows.find(window);
  std::lock_guard lock(s.mutex);
  if (!w || w->processId != static_cast<DWORD>(::getpid())) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (index != GWL_WNDPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return nullptr;
  }
  if (!procedure || !*procedure) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  WNDPROC previous = std::move(w->procedure);
  w->procedure = std::move(procedure);
  return previous;
}

LRESULT CallWindowProcA(const WNDPROC& procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  if (!procedure || !*procedure) return 0;
  return (*procedure)(window, message, wParam, lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = GetWindowLongA(window, GWL_WNDPROC);
  return CallWindowProcA(proc, window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Service& s = service();
  {
    std::lock_guard lock(s.mutex);
    if (!s.windows.contains(window)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    s.queue.push_back(Posted{window, message, wParam, lParam});
  }
  // One drain per posted message; each drain takes the oldest, so delivery follows the order
  // of the queue whatever order the event loop sees the drains in.
  scheduleDrain();
  return 1;
}

std::size_t PendingPostedMessages() {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  return s.queue.size();
}

}  // namespace melvora::platform
