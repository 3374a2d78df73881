/*
 * Either a hook answers the message and the box is destroyed afterwards, or slot takes the box,
 * destroying the one it held before.
 */
#include "ui/MessageShow.h"

#include <QMessageBox>
#include <utility>

namespace melvora {

void ShowNonModal(std::unique_ptr<QMessageBox>& slot, std::unique_ptr<QMessageBox> box,
                  const MessageBoxHook& hook, ToFront forward) {
  if (hook) {
    hook(*box);
    return;
  }
  slot = std::move(box);
  slot->setWindowModality(Qt::NonModal);
  slot->show();
  if (forward == ToFront::kNo) return;
  slot->raise();
  slot->activateWindow();
}

}  // namespace melvora
