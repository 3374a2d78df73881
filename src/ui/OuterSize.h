#pragma once
// Windows are laid out with outer sizes and places, frame included, as a desktop measures them.
#include <QScreen>
#include <QWidget>

namespace melvora {

// Fixes the window's client area so that its outer size is `outer` pixels. The frame is known
// only once the window manager has framed the window; until then, and without a window
// manager, the client area takes the whole size. Call it when the window is shown and moved.
inline void FixOuterSize(QWidget& window, QSize outer) {
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  const QSize client = outer - frame;
  if (client != window.size()) window.setFixedSize(client);
}

// Moves the window so that its outer rectangle is centred on its screen's free area.
inline void CentreOnScreen(QWidget& window) {
  if (QScreen* screen = window.screen()) {
    QRect outer = window.frameGeometry();
    outer.moveCenter(screen->availableGeometry().center());
    window.move(outer.topLeft());
  }
}

}  // namespace melvora
