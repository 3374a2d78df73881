#pragma once
// Showing a window's message box without blocking it: the player's and the add-files window's
// messages (a save that failed, files left out, no sound output). User-interface thread only.
#include <functional>
#include <memory>

class QMessageBox;

namespace melvora {

// Answers a message box instead of showing it (tests): gets the box as it would have been shown.
using MessageBoxHook = std::function<void(QMessageBox& box)>;

// Whether a message shown is also raised and made the active window.
enum class ToFront { kNo, kYes };

// Hands box to hook when one is set. Otherwise box takes the place of the one in slot, which
// keeps it (it has no parent), and is shown, not modal; with ToFront::kYes it is also raised
// and made the active window.
void ShowNonModal(std::unique_ptr<QMessageBox>& slot, std::unique_ptr<QMessageBox> box,
                  const MessageBoxHook& hook, ToFront forward);

}  // namespace melvora
