/*
 * Checks the window layer: handles and their owners, replaceable window procedures, and messages.
 * A sent message runs the procedure at once and returns its answer, while a posted one waits until
 * the event loop runs on the UI thread, so tests that post call DeliverPosted before reading
 * results. The procedures capture locals of the test by reference, which is why windows are
 * destroyed before the test returns. The last test ties a handle to a Qt widget and follows the
 * size limit from the procedure to the widget.
 */
#include "platform/windows/windows.h"

#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/foreign_window.h"
#include "platform/wavein/wave_in_test_support.h"

using namespace melvora::platform;
using melvora::testing::DeliverPosted;

namespace {

// The caller owns the window and must destroy it.
HWND makeStatic() {
  return CreateWindowExA(0, "STATIC", "WAVE_IN_WINDOW", 0, 0, 0, 0, 0, 0, 0,
                         GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

TEST(Windows, StaticWindowsExistBelongToUsAndAreNeverReused) {
  HWND a = makeStatic();
  // The lower-case name finds the same class: class names are matched without regard to case.
  HWND b = CreateWindowExA(0, "static", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsWindow(a));
  DWORD pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(a, &pid), 0u);
  EXPECT_EQ(pid, GetCurrentProcessId());
  EXPECT_EQ(SendMessageA(a, 0x3C0, 1, 2), 0);  // the class's own procedure answers 0

  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_FALSE(IsWindow(a));
  // Created after a is gone, this window still gets a new handle, so an old handle kept somewhere
  // cannot come to mean another window.
  HWND c = makeStatic();
  EXPECT_NE(c, a);
  DestroyWindow(b);
  DestroyWindow(c);
}

TEST(Windows, UnknownClassAndUnknownHandlesAreRefused) {
  EXPECT_EQ(CreateWindowExA(0, "BUTTON", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  EXPECT_EQ(CreateWindowExA(0, nullptr, "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 0u);
  EXPECT_FALSE(IsWindow(0));
  // Starts at 99 so that the 0 below shows the failed lookup clearing it.
  DWORD pid = 99;
  EXPECT_EQ(GetWindowThreadProcessId(12345, &pid), 0u);
  EXPECT_EQ(pid, 0u);
  EXPECT_EQ(GetWindowLongA(12345, GWL_WNDPROC), nullptr);
  // A null result alone says only that nothing was replaced; the last error tells why.
  EXPECT_EQ(SetWindowLongA(12345, GWL_WNDPROC, MakeWndProc([](HWND, UINT, WPARAM, LPARAM) {
              return LRESULT{0};
            })),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostMessageA(12345, 1, 0, 0));
}

TEST(Windows, ForeignWindowReportsItsProcessAndCannotBeReplaced) {
  // Any id other than our own makes the window foreign, and adding one ensures that.
  HWND f = CreateForeignWindowForTests(GetCurrentProcessId() + 1);
  ASSERT_TRUE(IsWindow(f));
  DWORD pid = 0;
  GetWindowThreadProcessId(f, &pid);
  EXPECT_EQ(pid, GetCurrentProcessId() + 1);
  EXPECT_EQ(SetWindowLongA(f, GWL_WNDPROC, MakeWndProc([](HWND, UINT, WPARAM, LPARAM) {
              return LRESULT{1};
            })),
            nullptr);
  DestroyWindow(f);
}

TEST(Windows, ReplacedProcedureChainsToThePreviousOne) {
  HWND w = makeStatic();
  WNDPROC original = GetWindowLongA(w, GWL_WNDPROC);
  ASSERT_NE(original, nullptr);
  std::vector<UINT> seen;
  // The procedure needs the old one, which is known only once the new one is installed. It is
  // captured by reference and filled in by the assignment below; no message may be handled before
  // that.
  WNDPROC previous;
  WNDPROC mine = MakeWndProc([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    seen.push_back(m);
    return 7 + CallWindowProcA(previous, h, m, wp, lp);
  });
  previous = SetWindowLongA(w, GWL_WNDPROC, mine);
  EXPECT_EQ(previous, original);
  EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), mine);
  // The original procedure answers 0, so 7 + 0 shows that the new one ran and passed its result
  // through.
  EXPECT_EQ(SendMessageA(w, 5, 0, 0), 7);
  EXPECT_EQ(GetWindowLongA(w, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(SetWindowLongA(w, GWL_WNDPROC, nullptr), nullptr);  // an empty procedure is refused
  EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), mine);
  EXPECT_EQ(seen, std::vector<UINT>{5});
  DestroyWindow(w);
}

// Messages from several threads arrive in the order they were posted (each thread's own order
// is kept, and all of them are delivered exactly once), on the UI thread.
TEST(Windows, PostedMessagesFromManyThreadsArriveInPostingOrderOnTheUiThread) {
  HWND w = makeStatic();
  std::vector<std::pair<WPARAM, LPARAM>> got;
  // Atomic because a delivery on the wrong thread would write it from there. The list needs no
  // lock as long as delivery stays on the UI thread.
  std::atomic<bool> offThread{false};
  const auto uiThread = std::this_thread::get_id();
  SetWindowLongA(w, GWL_WNDPROC, MakeWndProc([&](HWND, UINT, WPARAM wp, LPARAM lp) -> LRESULT {
                   if (std::this_thread::get_id() != uiThread) offThread = true;
                   got.emplace_back(wp, lp);
                   return 0;
                 }));
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([w, t] {
      for (int i = 0; i < kEach; ++i) PostMessageA(w, 0x400, WPARAM(t), LPARAM(i));
    });
  }
  // All 4 x 500 = 2000 messages are posted before any is delivered.
  for (auto& t : threads) t.join();
  DeliverPosted();
  ASSERT_EQ(got.size(), std::size_t(kThreads * kEach));
  // Holds the number expected next from each thread. If thread 2 has delivered 0 and 1, its next
  // must be 2; a gap, a repeat or a swap fails at that message.
  std::vector<LPARAM> next(kThreads, 0);
  for (auto& [t, i] : got) {
    ASSERT_EQ(i, next[t]) << "thread " << t;
    ++next[t];
  }
  EXPECT_FALSE(offThread);
  DestroyWindow(w);
}

// A procedure that runs a nested event loop (as a message box does) gets no second message
// until it returns; the rest follow in order afterwards.
TEST(Windows, DeliveryIsNeverNestedEvenUnderAModalLoop) {
  HWND w = makeStatic();
  // Counts the calls of the procedure now on the stack. The order in got cannot reveal nesting,
  // since each call records its message before it waits; only maxDepth can.
  int depth = 0, maxDepth = 0;
  std::vector<LPARAM> got;
  SetWindowLongA(w, GWL_WNDPROC, MakeWndProc([&](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
                   ++depth;
                   maxDepth = std::max(maxDepth, depth);
                   got.push_back(lp);
                   // The first message keeps a nested loop running for 20 ms while the other four
                   // are already posted, giving them every chance to come in early.
                   if (lp == 0) {
                     QEventLoop nested;
                     QTimer::singleShot(20, &nested, &QEventLoop::quit);
                     nested.exec();
                   }
                   --depth;
                   return 0;
                 }));
  for (int i = 0; i < 5; ++i) PostMessageA(w, 0x400, 0, i);
  DeliverPosted();
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(got, (std::vector<LPARAM>{0, 1, 2, 3, 4}));
  DestroyWindow(w);
}

TEST(Windows, MessagesForADestroyedWindowAreDropped) {
  HWND w = makeStatic();
  int calls = 0;
  SetWindowLongA(w, GWL_WNDPROC, MakeWndProc([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                   ++calls;
                   return 0;
                 }));
  // Posted while the window exists, so the message is already waiting when the window goes.
  PostMessageA(w, 1, 0, 0);
  DestroyWindow(w);
  DeliverPosted();
  EXPECT_EQ(calls, 0);
  // A dropped message must leave the pending count as well, because DeliverPosted goes on looping
  // while that count is above zero.
  EXPECT_EQ(PendingPostedMessages(), 0u);
}

TEST(Windows, AttachedWidgetTakesItsMinimumSizeFromItsProcedure) {
  auto widget = std::make_unique<QWidget>();
  HWND h = AttachWindow(widget.get());
  ASSERT_TRUE(IsWindow(h));
  EXPECT_EQ(WindowWidget(h), widget.get());
  WNDPROC previous;
  int asked = 0;
  previous = SetWindowLongA(h, GWL_WNDPROC, MakeWndProc([&](HWND w, UINT m, WPARAM wp,
                                                            LPARAM lp) -> LRESULT {
    if (m == WM_GETMINMAXINFO) {
      ++asked;
      MINMAXINFO info;
      // The lParam carries the address of the structure. It is copied out, changed in one field
      // and copied back, so the other limits keep their values.
      std::memcpy(&info, reinterpret_cast<void*>(lp), sizeof info);
      info.ptMinTrackSize = {320, 240};
      std::memcpy(reinterpret_cast<void*>(lp), &info, sizeof info);
      return 0;
    }
    return CallWindowProcA(previous, w, m, wp, lp);
  }));
  widget->resize(100, 100);
  widget->show();
  EXPECT_GT(asked, 0);
  // The procedure answers outer sizes; the widget's limit is its client area, the frame off.
  const QSize frame = widget->frameGeometry().size() - widget->geometry().size();
  // With a frame adding 10 by 30, for example, the widget's own minimum would be 310 by 210.
  EXPECT_EQ(widget->minimumSize() + frame, QSize(320, 240));
  EXPECT_GE(widget->frameGeometry().width(), 320);
  // Deleting the widget also ends its handle, with no DestroyWindow call.
  widget.reset();
  EXPECT_FALSE(IsWindow(h));
}
