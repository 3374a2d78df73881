#include "player/PlayerWindow.h"

namespace melvora {

PlayerWindow::PlayerWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Melvora"));
}

}  // namespace melvora
