#pragma once
// Keeps the media service told where a video of the player's entries may open: the room beside
// the player window on its screen (the wider side), so that the engine's video window never
// covers the player's list and buttons. Follows the window as it is shown and moved.
//
// Lives on the user-interface thread, as a member of the window it watches, which therefore
// outlives it.
#include <QObject>
#include <QRect>
#include <optional>

class QWidget;

namespace melvora {

class VideoPlacement : public QObject {
 public:
  explicit VideoPlacement(QWidget& window);

  // The room beside frame (a window's outer rectangle) on a screen whose free area is screen;
  // empty when neither side has any.
  static std::optional<QRect> RoomBeside(const QRect& frame, const QRect& screen);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Update();

  QWidget& window_;
};

}  // namespace melvora
