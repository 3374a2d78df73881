#include "platform/drawing/picture_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cstring>
#include <vector>

namespace melvora {
namespace {

// The boxes drawn on since the event loop last ran, looked at together by one queued call
// (a window that redraws several pictures on a timer costs one event, not one per picture).
// User-interface thread only, like the boxes.
std::vector<PictureBox*>& Pending() {
  static std::vector<PictureBox*> boxes;
  return boxes;
}
bool lookQueued = false;

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  surface_.Changed = [this] {
    if (changesPending_) return;
    changesPending_ = true;
    Pending().push_back(this);
    if (lookQueued) return;
    lookQueued = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &PictureBox::ShowAllChanges,
                              Qt::QueuedConnection);
  };
  FitSurface();
}

PictureBox::~PictureBox() {
  surface_.Changed = nullptr;
  if (changesPending_) std::erase(Pending(), this);
}

void PictureBox::ShowAllChanges() {
  lookQueued = false;
  // ShowChanges draws nothing on a surface, so the list does not grow while it is walked; it
  // keeps its storage for the next time.
  std::vector<PictureBox*>& boxes = Pending();
  for (PictureBox* box : boxes) box->ShowChanges();
  boxes.clear();
}

void PictureBox::Refresh() { repaint(contentsRect()); }

void PictureBox::ShowChanges() {
  changesPending_ = false;
  // The shown copy has the surface's size and layout whenever it holds the same picture, so
  // comparing the bytes is enough (and far cheaper than comparing pixel by pixel).
  const QImage& image = Surface().Image();
  if (image.size() == shown_.size() && image.format() == shown_.format() &&
      image.bytesPerLine() == shown_.bytesPerLine() &&
      (image.isNull() ||
       std::memcmp(image.constBits(), shown_.constBits(), static_cast<std::size_t>(image.sizeInBytes())) == 0)) {
    return;
  }
  update(contentsRect());
}

void PictureBox::paintEvent(QPaintEvent* event) {
  // The frame, when a style sets one; a repaint of the drawing alone leaves it as it is.
  if (!contentsRect().contains(event->rect())) QFrame::paintEvent(event);
  const QImage& image = Surface().Image();
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), image);
  // A copy of its own (never shared with the surface's, which would then copy itself at the
  // next drawing call); same size, same layout: the bytes are copied in place.
  if (shown_.size() != image.size() || shown_.format() != image.format() ||
      shown_.bytesPerLine() != image.bytesPerLine()) {
    shown_ = image.copy();
  } else if (!image.isNull()) {
    std::memcpy(shown_.bits(), image.constBits(), static_cast<std::size_t>(image.sizeInBytes()));
  }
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
