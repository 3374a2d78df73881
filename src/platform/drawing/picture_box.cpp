#include "platform/drawing/picture_box.h"

#include <QEvent>
#include <QPainter>

namespace melvora {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  surface_.Changed = [this] { update(contentsRect()); };
  FitSurface();
}

PictureBox::~PictureBox() { surface_.Changed = nullptr; }

void PictureBox::Refresh() { repaint(contentsRect()); }

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the frame, when a style sets one
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), Surface().Image());
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  FitSurface();
}

void PictureBox::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // A new frame style or width changes the client area without a resize.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::ContentsRectChange) {
    FitSurface();
  }
}

void PictureBox::FitSurface() const { surface_.Resize(contentsRect().width(), contentsRect().height()); }

}  // namespace melvora
