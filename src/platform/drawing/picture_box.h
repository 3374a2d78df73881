#pragma once
// A picture box: a frame whose client area shows a PictureSurface.
//
// The surface always has the pixel size of the client area (contentsRect), so a frame style
// set on the box narrows the surface and Width()/Height() of the widget stay its outer size.
// A resize keeps the drawing at the top left and gives new pixels the back colour. The box
// repaints by itself after every drawing call (the repaint is scheduled, and several calls in
// one handler cost one repaint); Refresh paints at once, for a caller that draws in a loop of
// its own. The drawing persists: covering and uncovering the box never loses it.
//
// Threading: the user-interface thread only. The box owns its surface.
#include <QFrame>

#include "platform/drawing/picture_surface.h"

namespace melvora {

class PictureBox : public QFrame {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  // The surface, at the client area's size (a hidden box gets its resize events only when
  // shown, so the size is brought up to date here too).
  PictureSurface& Surface() {
    FitSurface();
    return surface_;
  }
  const PictureSurface& Surface() const {
    FitSurface();
    return surface_;
  }

  // The client area in scale units.
  double ScaleWidth() const { return Surface().ScaleWidth(); }
  double ScaleHeight() const { return Surface().ScaleHeight(); }

  void Refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitSurface() const;

  // Mutable only so that a const reader sees the surface at the current size.
  mutable PictureSurface surface_;
};

}  // namespace melvora
