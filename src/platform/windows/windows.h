#pragma once
// Window service: small hidden windows known by handle, replaceable window procedures and
// messages posted from any thread.
//
// Contract:
//  - Windows are created, their procedures read and replaced, and messages sent, on the
//    user-interface thread (the thread that runs the Qt application object).
//  - PostMessageA may be called from any thread. Posted messages are delivered one at a time,
//    in posting order, by the Qt event loop of the user-interface thread. A delivery never
//    starts inside another delivery: if a procedure runs a nested event loop (a message box),
//    later messages wait until it returns.
//  - A procedure is a callable; there is no executable memory. A message for a window that no
//    longer exists is dropped.
//  - Handles are never reused within one process, so a stale handle never names a new window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/integer_types.h"

class QWidget;

namespace melvora::platform {

using HWND = std::uintptr_t;
using HINSTANCE = std::uintptr_t;
using HMENU = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using WindowProcedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
// A window procedure as stored in a window. Shared, so that a procedure that replaces itself
// while it runs stays alive until it returns.
using WNDPROC = std::shared_ptr<const WindowProcedure>;
WNDPROC MakeWndProc(WindowProcedure procedure);

constexpr int GWL_WNDPROC = -4;

constexpr UINT WM_GETMINMAXINFO = 0x0024;

// Last-error codes of this service. The last error is kept per thread, so a call failing on a
// backend thread never overwrites the code the user-interface thread is about to read.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
DWORD GetLastError();
void SetLastError(DWORD code);

// The instance handle of the program (a fixed non-zero value).
HINSTANCE GetModuleHandleA(const char* moduleName);

// Creates a hidden window. Only the class "STATIC" (case-insensitive) is known; its own
// procedure answers every message with 0. Returns 0 and sets the last error for any other
// class. Position, size, parent, menu and creation data are accepted and not used.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param);

struct POINT {
  int32_t x = 0;
  int32_t y = 0;
};

// The size limits a window's procedure is asked for (lParam of WM_GETMINMAXINFO).
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
static_assert(sizeof(MINMAXINFO) == 40, "size-limits record is 40 bytes");

// Gives an existing widget a handle, so that its procedure can be replaced in the same way.
// Whenever the widget is shown or resized its procedure gets WM_GETMINMAXINFO (lParam: a
// MINMAXINFO holding the widget's current limits as outer sizes, the window manager's frame
// included) and the widget takes the answer's ptMinTrackSize and ptMaxTrackSize, less that
// frame, as its client limits. The handle dies with the widget.
HWND AttachWindow(QWidget* widget);
QWidget* WindowWidget(HWND window);  // the attached widget, or nullptr

// Removes a window: IsWindow turns false and pending messages for it are dropped.
BOOL DestroyWindow(HWND window);

BOOL IsWindow(HWND window);  // any thread
// The creating thread's id; the owning process id goes to *processId when it is not null.
// 0 for an unknown window.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
DWORD GetCurrentProcessId();

// Only GWL_WNDPROC is supported. GetWindowLongA returns the current procedure; SetWindowLongA
// installs a new one and returns the previous procedure. Both return nullptr and set the last
// error for an unknown window, another index or an empty procedure.
WNDPROC GetWindowLongA(HWND window, int index);
WNDPROC SetWindowLongA(HWND window, int index, WNDPROC procedure);

// Calls a procedure (usually the previous one kept by an interceptor); 0 for an empty one.
LRESULT CallWindowProcA(const WNDPROC& procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam);

// Calls the window's current procedure at once (user-interface thread only); 0 when unknown.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for the window (any thread). FALSE when the window does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Number of posted messages not delivered yet (for tests and shutdown checks).
std::size_t PendingPostedMessages();

}  // namespace melvora::platform
