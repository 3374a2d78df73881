/*
 * Puts an interceptor in front of a window's procedure, with one shared record per window for the
 * callback, the previous procedure and two message tables. sc_Subclass must come first;
 * AddHookMessage then fills the tables, and until it does, messages just pass through to the
 * previous procedure. sc_UnSubclass only marks the record and drops it from the registry; the
 * interceptor itself restores the old procedure after its next call into it, or after the call in
 * progress.
 */
#include "capture/Subclasser.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <new>

#include "platform/windows/event_log.h"

namespace melvora {

using namespace platform;

namespace {

WarningBoxHook& boxHook() {
  static WarningBoxHook hook;
  return hook;
}

std::string upperHex(UINT v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

constexpr DWORD kOutOfMemory = 8;

}  // namespace

// Free slots hold 0, so message 0 is matched only by a table that takes everything (count -1).
bool MsgTable::Contains(UINT message) const {
  if (count < 0) return true;
  for (int32_t i = 1; i <= count && i <= MSG_ENTRIES; ++i)
    if (entries[i] == message && message != 0) return true;
  return false;
}

Subclasser::Subclasser(std::string className, const void* defaultTarget)
    : className_(std::move(className)), defaultTarget_(defaultTarget) {}

WarningBoxHook Subclasser::SetWarningBoxHook(WarningBoxHook hook) {
  WarningBoxHook previous = std::move(boxHook());
  boxHook() = std::move(hook);
  return previous;
}

void Subclasser::ReportHookError(const std::string& routine, const std::string& text) {
  WriteEventLogError(className_ + "." + routine + ": " + text);
  const std::string shown = text + ".";
  const std::string title = "Error in " + className_ + "." + routine;
  if (boxHook()) {
    boxHook()(shown, title);
    return;
  }
  QMessageBox::warning(nullptr, QString::fromStdString(title), QString::fromStdString(shown));
}

bool Subclasser::sc_Subclass(HWND window, std::intptr_t user, const void* target,
                             SubclassCallback callback) {
  const char* routine = "sc_Subclass";
  if (!IsWindow(window)) {
    ReportHookError(routine, "Invalid window handle");
    return false;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId()) {
    ReportHookError(routine, "Window handle belongs to another process");
    return false;
  }
  if (!target) target = defaultTarget_;
  if (!target || !callback) {
    ReportHookError(routine, "Callback method not found");
    return false;
  }
  if (!registry_) registry_.emplace();
  std::shared_ptr<SubclassRecord> rec;
  try {
    rec = std::make_shared<SubclassRecord>();
  } catch (const std::bad_alloc&) {
    ReportHookError(routine, "VirtualAlloc failed, error: " + std::to_string(kOutOfMemory));
    return false;
  }
  // emplace leaves an existing entry untouched, so a second call for the same window fails here,
  // before its procedure is changed.
  if (!registry_->emplace(key(window), rec).second) {
    ReportHookError(routine, "Window handle is already subclassed");
    return false;  // rec is freed here
  }
  rec->window = window;
  rec->target = target;
  rec->callback = std::move(callback);
  rec->user = user;

  // The interceptor holds the record; it never touches this Subclasser, which may be gone by
  // the time the window's last message arrives.
  WNDPROC interceptor = MakeWndProc([rec](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    LRESULT result = 0;
    if (rec->before.Contains(m)) {
      bool handled = false;
      rec->callback(true, handled, result, w, m, wp, lp, rec->user);
      if (handled) return result;
    }
    // Counts nested deliveries, since the previous procedure may send the window another message.
    // With one call inside another the count goes 1, 2, 1, 0, and only the outermost, back at 0,
    // restores the procedure after a shutdown.
    ++rec->inProgress;
    result = CallWindowProcA(rec->previous, w, m, wp, lp);
    --rec->inProgress;
    if (rec->inProgress == 0 && rec->shutdown) {
      // Dropping the interceptor drops its copy of rec; the dispatcher's copy of the
      // procedure keeps this call alive until it returns.
      WNDPROC previous = rec->previous;
      SetWindowLongA(w, GWL_WNDPROC, previous);
      return result;
    }
    if (rec->after.Contains(m)) {
      bool handled = false;
      // handled has no effect here, as the previous procedure has already run, but the callback
      // can still change result, which is passed by reference.
      rec->callback(false, handled, result, w, m, wp, lp, rec->user);
    }
    return result;
  });
  WNDPROC previous = SetWindowLongA(window, GWL_WNDPROC, interceptor);
  if (!previous) {
    // Undo the registration, or a later attempt on this window would be refused as already
    // subclassed.
    registry_->erase(key(window));
    ReportHookError(routine, "SetWindowLong failed, error #" + std::to_string(GetLastError()));
    return false;
  }
  rec->previous = std::move(previous);
  return true;
}

void Subclasser::sc_UnSubclass(HWND window) {
  if (!registry_) {
    ReportHookError("sc_UnSubclass", "Window handle isn't subclassed");
    return;
  }
  // Emptying both tables stops new callbacks at once, even for a message that arrives before the
  // old procedure is back.
  if (auto rec = zMap_hWnd(window)) {
    rec->shutdown = true;
    zDelMsg(ALL_MESSAGES, rec->before);
    zDelMsg(ALL_MESSAGES, rec->after);
  }
  registry_->erase(key(window));  // no key: nothing to remove
}

void Subclasser::AddHookMessage(HWND window, UINT message, int32_t when) {
  auto rec = zMap_hWnd(window);
  if (!rec) return;
  if (when & MSG_BEFORE) zAddMsg(message, rec->before);
  if (when & MSG_AFTER) zAddMsg(message, rec->after);
}

void Subclasser::zAddMsg(UINT message, MsgTable& table) {
  if (message == ALL_MESSAGES) {
    table.count = -1;
    return;
  }
  // A table that already takes every message keeps doing so.
  if (table.count < 0) return;
  if (table.count >= MSG_ENTRIES) {
    ReportHookError("zAddMsg",
                    "Message table overflow. Either increase the value of Const MSG_ENTRIES or "
                    "use ALL_MESSAGES instead of specific message values");
    return;
  }
  // Fills a slot freed by zDelMsg before growing the table. After A and B are added and A is
  // deleted, the slots read 0, B with count still 2; adding C gives C, B.
  for (int32_t i = 1; i <= table.count; ++i) {
    if (table.entries[i] == 0) {
      table.entries[i] = message;
      return;
    }
    if (table.entries[i] == message) return;
  }
  ++table.count;
  table.entries[table.count] = message;
}

void Subclasser::zDelMsg(UINT message, MsgTable& table) {
  if (message == ALL_MESSAGES) {
    table.count = 0;
    return;
  }
  // count stays as it is when a slot is cleared, so the entries behind it remain within the scan.
  // A table with count -1 skips the loop, and deleting a single message from it ends in the error
  // report.
  for (int32_t i = 1; i <= table.count && i <= MSG_ENTRIES; ++i) {
    if (table.entries[i] == message) {
      table.entries[i] = 0;
      return;
    }
  }
  ReportHookError("zDelMsg", "Message &H" + upperHex(message) + " not found in table");
}

// Failures are reported here, so callers only test for null. The shared pointer keeps the record
// alive for the caller even after the registry drops it.
std::shared_ptr<SubclassRecord> Subclasser::zMap_hWnd(HWND window) {
  if (!registry_) {
    ReportHookError("zMap_hWnd", "Subclassing hasn't been started");
    return nullptr;
  }
  auto it = registry_->find(key(window));
  if (it == registry_->end()) {
    ReportHookError("zMap_hWnd", "Window handle isn't subclassed");
    return nullptr;
  }
  return it->second;
}

}  // namespace melvora
