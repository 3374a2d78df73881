// Message interception: the tables, the interceptor's order, the end of an interception and
// every error text.
#include "capture/Subclasser.h"

#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "platform/sim/foreign_window.h"

using namespace melvora;
using namespace melvora::platform;
using melvora::testing::DeliverPosted;

namespace {

HWND makeStatic() { return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr); }

// Records what the interceptor passes to the callback. Tests steer the answers through
// handleBefore and setAfter, then read the order of calls and the results from calls.
class Interception : public melvora::testing::CaptureFixture {
 protected:
  int owner = 0;  // stands for the engine as callback target
  Subclasser sub{"WaveInRecorder", &owner};
  struct Call {
    bool before;
    UINT message;
    // The result as it stood on entry, stored before the callback changes it, so an after entry
    // shows what the previous procedure returned.
    LRESULT result;
  };
  std::vector<Call> calls;
  // When true, the before call marks the message handled and answers 99.
  bool handleBefore = false;
  // A negative value leaves the result alone, so this switch can inject zero or a positive answer.
  LRESULT setAfter = -1;
  // The lambda holds a pointer to the fixture, so an interception using it must end while the
  // fixture lives.
  SubclassCallback callback() {
    return [this](bool before, bool& handled, LRESULT& result, HWND, UINT m, WPARAM, LPARAM,
                  std::intptr_t) {
      calls.push_back({before, m, result});
      if (before && handleBefore) {
        handled = true;
        result = 99;
      }
      if (!before && setAfter >= 0) result = setAfter;
    };
  }
};

}  // namespace

TEST_F(Interception, MessageTablesKeepOneEntryPerMessageAndRefuseA33rd) {
  MsgTable t;
  sub.zAddMsg(0x3C0, t);
  sub.zAddMsg(0x3C0, t);
  EXPECT_EQ(t.count, 1);
  sub.zDelMsg(0x3C0, t);
  EXPECT_EQ(t.count, 1);  // the slot is freed, the count stays
  EXPECT_FALSE(t.Contains(0x3C0));
  // Adding 0x3C1 leaves the count at 1 because it takes the slot that 0x3C0 gave up; a new slot
  // would have made it 2.
  sub.zAddMsg(0x3C1, t);  // reuses the free slot
  EXPECT_EQ(t.count, 1);
  EXPECT_TRUE(t.Contains(0x3C1));

  // 0x3C1 already holds one of the 32 slots, so messages 1 to 31 fill the rest and 32 to 40 are
  // refused, with one box each.
  for (UINT m = 1; m <= 40; ++m) sub.zAddMsg(0x1000 + m, t);
  EXPECT_EQ(t.count, 32);
  EXPECT_TRUE(t.Contains(0x3C1));
  EXPECT_TRUE(t.Contains(0x1000 + 31));
  EXPECT_FALSE(t.Contains(0x1000 + 32));
  ASSERT_EQ(boxes.size(), 9u);  // messages 32 to 40
  const std::string overflow =
      "Message table overflow. Either increase the value of Const MSG_ENTRIES or use "
      "ALL_MESSAGES instead of specific message values";
  // The box text ends in a full stop and names the method in its title; the log entry has the
  // method as a prefix and no full stop.
  EXPECT_EQ(boxes[0].first, overflow + ".");
  EXPECT_EQ(boxes[0].second, "Error in WaveInRecorder.zAddMsg");
  EXPECT_EQ(logEntries[0], "WaveInRecorder.zAddMsg: " + overflow);

  // ALL_MESSAGES turns even a full table into a catch-all, marked by a count of -1, and raises no
  // overflow.
  sub.zAddMsg(ALL_MESSAGES, t);
  EXPECT_EQ(t.count, -1);
  EXPECT_TRUE(t.Contains(0x7777));
  sub.zAddMsg(0x3C0, t);  // still every message
  EXPECT_EQ(t.count, -1);
  // Removing ALL_MESSAGES empties the table: the single entries made before it do not come back,
  // so 0x3C1 is gone too.
  sub.zDelMsg(ALL_MESSAGES, t);
  EXPECT_EQ(t.count, 0);
  EXPECT_FALSE(t.Contains(0x3C1));

  boxes.clear();
  logEntries.clear();
  sub.zDelMsg(0x3C0, t);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "Message &H3C0 not found in table.");
  EXPECT_EQ(boxes[0].second, "Error in WaveInRecorder.zDelMsg");
  EXPECT_EQ(logEntries, std::vector<std::string>{
                            "WaveInRecorder.zDelMsg: Message &H3C0 not found in table"});
}

TEST_F(Interception, RefusalsReportTheirTexts) {
  // Before any interception there is no registry.
  EXPECT_EQ(sub.zMap_hWnd(123), nullptr);
  sub.sc_UnSubclass(123);
  HWND w = makeStatic();
  // An owner process id other than this process's own is what makes sc_Subclass refuse the window.
  HWND foreign = CreateForeignWindowForTests(GetCurrentProcessId() + 1);
  EXPECT_FALSE(sub.sc_Subclass(0, 0, nullptr, callback()));
  EXPECT_FALSE(sub.sc_Subclass(foreign, 0, nullptr, callback()));
  EXPECT_FALSE(sub.sc_Subclass(w, 0, nullptr, nullptr));
  // The three refused calls created no registry; the first accepted one does.
  EXPECT_FALSE(sub.HasRegistry());
  EXPECT_TRUE(sub.sc_Subclass(w, 0, nullptr, callback()));  // the default target
  EXPECT_FALSE(sub.sc_Subclass(w, 0, nullptr, callback()));
  EXPECT_EQ(sub.zMap_hWnd(w + 4), nullptr);
  // The unknown handle is reported by the lookup, so the last box names zMap_hWnd and not
  // AddHookMessage.
  sub.AddHookMessage(w + 4, 0x3C0, MSG_AFTER);

  using Box = std::pair<std::string, std::string>;
  // One entry per refusal, in the order of the calls above. The whole list is compared, so an
  // extra, missing or reordered box fails the test.
  const std::vector<Box> want = {
      {"Subclassing hasn't been started.", "Error in WaveInRecorder.zMap_hWnd"},
      {"Window handle isn't subclassed.", "Error in WaveInRecorder.sc_UnSubclass"},
      {"Invalid window handle.", "Error in WaveInRecorder.sc_Subclass"},
      {"Window handle belongs to another process.", "Error in WaveInRecorder.sc_Subclass"},
      {"Callback method not found.", "Error in WaveInRecorder.sc_Subclass"},
      {"Window handle is already subclassed.", "Error in WaveInRecorder.sc_Subclass"},
      {"Window handle isn't subclassed.", "Error in WaveInRecorder.zMap_hWnd"},
      {"Window handle isn't subclassed.", "Error in WaveInRecorder.zMap_hWnd"},
  };
  EXPECT_EQ(boxes, want);
  ASSERT_EQ(logEntries.size(), want.size());
  EXPECT_EQ(logEntries[2], "WaveInRecorder.sc_Subclass: Invalid window handle");
  // The refused second interception left the first one working.
  sub.AddHookMessage(w, 0x3C0, MSG_AFTER);
  SendMessageA(w, 0x3C0, 0, 0);
  EXPECT_EQ(calls.size(), 1u);
  sub.sc_UnSubclass(w);
  DestroyWindow(w);
  DestroyWindow(foreign);
}

TEST_F(Interception, BeforeCanAnswerAloneAfterSeesAndMayChangeTheResult) {
  HWND w = makeStatic();
  int previousCalls = 0;
  // Installed before sc_Subclass, so that the interceptor finds this procedure as the one to pass
  // messages on to. Its fixed answer of 5 shows when a result came through unchanged.
  SetWindowLongA(w, GWL_WNDPROC, MakeWndProc([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                   ++previousCalls;
                   return 5;
                 }));
  ASSERT_TRUE(sub.sc_Subclass(w, 0, &owner, callback()));
  sub.AddHookMessage(w, 0x10, MSG_BEFORE_AND_AFTER);
  sub.AddHookMessage(w, 0x20, MSG_AFTER);

  EXPECT_EQ(SendMessageA(w, 0x20, 0, 0), 5);
  setAfter = 8;
  // The before call does not handle the message, the previous procedure answers 5, and the after
  // call replaces that with 8.
  EXPECT_EQ(SendMessageA(w, 0x10, 0, 0), 8);
  EXPECT_EQ(SendMessageA(w, 0x30, 0, 0), 5);  // not registered: straight through
  handleBefore = true;
  // A handled before call ends the matter: setAfter is still 8, yet 99 comes back because neither
  // the previous procedure nor the after call runs.
  EXPECT_EQ(SendMessageA(w, 0x10, 0, 0), 99);
  // Messages 0x20, 0x30 and the first 0x10 reached it; the handled 0x10 did not.
  EXPECT_EQ(previousCalls, 3);
  // One call for 0x20, two for the first 0x10 and one for the handled 0x10.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_FALSE(calls[0].before);
  EXPECT_EQ(calls[0].result, 5);  // after sees the previous procedure's result
  EXPECT_TRUE(calls[1].before);
  EXPECT_FALSE(calls[2].before);
  EXPECT_TRUE(calls[3].before);
  sub.sc_UnSubclass(w);
  DestroyWindow(w);
}

// After sc_UnSubclass nothing reaches the callback; the next message puts the old procedure
// back, and only once the outermost call into it has returned.
TEST_F(Interception, EndedInterceptionRestoresTheProcedureAfterTheOutermostCall) {
  HWND w = makeStatic();
  int depth = 0;
  bool reentered = false;
  WNDPROC original = MakeWndProc([&](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
    ++depth;
    if (m == 0x50 && !reentered) {
      reentered = true;
      SendMessageA(h, 0x51, 0, 0);  // goes through the interceptor again
    }
    --depth;
    return 1;
  });
  SetWindowLongA(w, GWL_WNDPROC, original);
  ASSERT_TRUE(sub.sc_Subclass(w, 0, &owner, callback()));
  // With every message hooked, any later delivery to the callback would show up in calls.
  sub.AddHookMessage(w, ALL_MESSAGES, MSG_AFTER);
  WNDPROC interceptor = GetWindowLongA(w, GWL_WNDPROC);
  EXPECT_NE(interceptor, original);
  SendMessageA(w, 0x40, 0, 0);
  EXPECT_EQ(calls.size(), 1u);

  sub.sc_UnSubclass(w);
  // The registry entry goes at once, while the window keeps the interceptor as its procedure for
  // now.
  EXPECT_EQ(sub.RegistrySize(), 0u);
  EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), interceptor);  // until the next message
  // The nested 0x51 arrives while 0x50 is still inside the original procedure. Both must get
  // through, neither may reach the callback, and the procedure is back in place once the outer
  // call returns.
  SendMessageA(w, 0x50, 0, 0);
  EXPECT_TRUE(reentered);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), original);
  interceptor.reset();
  // The window may be intercepted anew.
  EXPECT_TRUE(sub.sc_Subclass(w, 0, &owner, callback()));
  sub.sc_UnSubclass(w);
  DestroyWindow(w);
}
