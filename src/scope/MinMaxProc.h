#pragma once
// The replacement window procedure that answers the oscilloscope window's size question: it
// sets the minimum track size from the window's MinWidth and MinHeight and hands every other
// message to the procedure the window had before.
//
// Contract: user-interface thread only. Constructing installs MinMaxWindowProc on the window
// (the previous procedure is kept here); destroying puts the previous procedure back, so no
// procedure of the window refers to the limits after their owner is gone. The limits are read
// at every question, through references the owner keeps alive for this object's lifetime.
#include <cstdint>

#include "platform/windows/windows.h"

namespace melvora {

class MinMaxProc {
 public:
  MinMaxProc(platform::HWND window, const int32_t& minWidth, const int32_t& minHeight);
  ~MinMaxProc();
  MinMaxProc(const MinMaxProc&) = delete;
  MinMaxProc& operator=(const MinMaxProc&) = delete;

  // WM_GETMINMAXINFO: the MINMAXINFO at lParam gets ptMinTrackSize = (MinWidth, MinHeight),
  // the rest unchanged, and the answer is 0 without asking the previous procedure. Any other
  // message: the previous procedure's answer.
  platform::LRESULT MinMaxWindowProc(platform::HWND window, platform::UINT message,
                                     platform::WPARAM wParam, platform::LPARAM lParam);

  const platform::WNDPROC& PrevProc() const { return prevProc_; }

 private:
  const platform::HWND window_;
  const int32_t& minWidth_;
  const int32_t& minHeight_;
  platform::WNDPROC prevProc_;
};

}  // namespace melvora
