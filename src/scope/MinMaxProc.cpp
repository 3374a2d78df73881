#include "scope/MinMaxProc.h"

#include <cstring>

namespace melvora {

using namespace platform;

MinMaxProc::MinMaxProc(HWND window, const int32_t& minWidth, const int32_t& minHeight)
    : window_(window), minWidth_(minWidth), minHeight_(minHeight) {
  prevProc_ = GetWindowLongA(window_, GWL_WNDPROC);
  SetWindowLongA(window_, GWL_WNDPROC,
                 MakeWndProc([this](HWND w, UINT m, WPARAM wp, LPARAM lp) {
                   return MinMaxWindowProc(w, m, wp, lp);
                 }));
}

MinMaxProc::~MinMaxProc() {
  if (prevProc_ && IsWindow(window_)) SetWindowLongA(window_, GWL_WNDPROC, prevProc_);
}

LRESULT MinMaxProc::MinMaxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETMINMAXINFO && lParam != 0) {
    // The record is the caller's; it is read and written back whole, as the platform hands it.
    MINMAXINFO info;
    std::memcpy(&info, reinterpret_cast<const void*>(lParam), sizeof info);
    info.ptMinTrackSize.x = minWidth_;
    info.ptMinTrackSize.y = minHeight_;
    std::memcpy(reinterpret_cast<void*>(lParam), &info, sizeof info);
    return 0;
  }
  return CallWindowProcA(prevProc_, window, message, wParam, lParam);
}

}  // namespace melvora
