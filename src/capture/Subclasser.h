#pragma once
// Interception of a window's messages: the window's procedure is replaced by an interceptor
// that hands chosen messages to a callback before and/or after the window's own procedure.
//
// Contract: user-interface thread only. One Subclasser per owner (the capture engine keeps
// one); the registry of intercepted windows is made by its first sc_Subclass and kept for its
// life. A record lives on after sc_UnSubclass until the next message reaches its window: the
// interceptor then puts the previous procedure back and lets the record go, so a delivery in
// progress (even one that called sc_UnSubclass) always finishes on a live record.
// Every failure is reported through ReportHookError (event log entry and warning box).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/windows/windows.h"

namespace melvora {

constexpr int32_t MSG_ENTRIES = 32;
constexpr platform::UINT ALL_MESSAGES = 0xFFFFFFFFu;  // -1

// "when" of AddHookMessage.
constexpr int32_t MSG_BEFORE = 1;
constexpr int32_t MSG_AFTER = 2;
constexpr int32_t MSG_BEFORE_AND_AFTER = 3;

// A count (-1: every message) and MSG_ENTRIES entries, numbered from 1; a slot holding 0 is free.
struct MsgTable {
  int32_t count = 0;
  std::array<platform::UINT, MSG_ENTRIES + 1> entries{};  // entries[0] unused
  bool Contains(platform::UINT message) const;
};

// before, handled (in/out), result (in/out), window, message, wParam, lParam, user value.
using SubclassCallback =
    std::function<void(bool before, bool& handled, platform::LRESULT& result, platform::HWND,
                       platform::UINT, platform::WPARAM, platform::LPARAM, std::intptr_t user)>;

struct SubclassRecord {
  platform::HWND window = 0;
  platform::WNDPROC previous;
  const void* target = nullptr;
  SubclassCallback callback;
  std::intptr_t user = 0;
  bool shutdown = false;
  int inProgress = 0;  // calls into the previous procedure now running
  MsgTable before;
  MsgTable after;
};

// Shows the warning box of ReportHookError: text (already ending in ".") and title.
using WarningBoxHook = std::function<void(const std::string& text, const std::string& title)>;

class Subclasser {
 public:
  // className names the owner in log entries and box titles; defaultTarget is the callback
  // target used when sc_Subclass is given none.
  Subclasser(std::string className, const void* defaultTarget);
  Subclasser(const Subclasser&) = delete;
  Subclasser& operator=(const Subclasser&) = delete;

  bool sc_Subclass(platform::HWND window, std::intptr_t user, const void* target,
                   SubclassCallback callback);
  void sc_UnSubclass(platform::HWND window);
  void AddHookMessage(platform::HWND window, platform::UINT message, int32_t when);
  void zAddMsg(platform::UINT message, MsgTable& table);
  void zDelMsg(platform::UINT message, MsgTable& table);
  std::shared_ptr<SubclassRecord> zMap_hWnd(platform::HWND window);
  void ReportHookError(const std::string& routine, const std::string& text);

  bool HasRegistry() const { return registry_.has_value(); }
  std::size_t RegistrySize() const { return registry_ ? registry_->size() : 0; }

  // Replaces the box shown by every Subclasser (tests answer it here); returns the previous
  // hook. An empty hook restores the real box.
  static WarningBoxHook SetWarningBoxHook(WarningBoxHook hook);

 private:
  static std::string key(platform::HWND window) { return "h" + std::to_string(window); }

  const std::string className_;
  const void* const defaultTarget_;
  std::optional<std::map<std::string, std::shared_ptr<SubclassRecord>>> registry_;
};

}  // namespace melvora
