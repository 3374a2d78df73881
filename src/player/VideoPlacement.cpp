/*
 * Tells the media layer where video may appear: the wider free strip beside the window, worked out
 * again whenever the window is shown, moved or resized.
 */
#include "player/VideoPlacement.h"

#include <QEvent>
#include <algorithm>
#include <QScreen>
#include <QWidget>

#include "platform/media/media_control.h"

namespace melvora {

VideoPlacement::VideoPlacement(QWidget& window) : window_(window) {
  window_.installEventFilter(this);
}

std::optional<QRect> VideoPlacement::RoomBeside(const QRect& frame, const QRect& screen) {
  // QRect::right() is the last column inside, so the difference is the free width: a screen ending
  // at 1919 and a frame ending at 899 leave 1020 columns, starting at 900.
  const int right = screen.right() - frame.right();
  const int left = frame.left() - screen.left();
  const int top = std::max(frame.top(), screen.top());
  const int height = screen.bottom() - top + 1;
  if (height <= 0 || std::max(left, right) <= 0) return std::nullopt;
  if (right >= left) return QRect(frame.right() + 1, top, right, height);
  return QRect(screen.left(), top, left, height);
}

bool VideoPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                              event->type() == QEvent::Resize))
    Update();
  // The event is only observed; returning true would keep it from the window.
  return false;
}

void VideoPlacement::Update() {
  QScreen* screen = window_.screen();
  if (!screen || !window_.isVisible()) return;
  const std::optional<QRect> room =
      RoomBeside(window_.frameGeometry(), screen->availableGeometry());
  if (room)
    platform::setMediaVideoPlace(
        platform::MediaVideoPlace{room->x(), room->y(), room->width(), room->height()});
  else
    platform::setMediaVideoPlace(std::nullopt);
}

}  // namespace melvora
