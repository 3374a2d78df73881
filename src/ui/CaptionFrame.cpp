#include "ui/CaptionFrame.h"

#include <QFontMetrics>
#include <QPainter>

namespace melvora {
namespace {

// The caption's distance from the frame's left edge, and the gap either side of its text.
constexpr int kCaptionLeft = 6;
constexpr int kCaptionPad = 2;

}  // namespace

CaptionFrame::CaptionFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

int CaptionFrame::TopEdge() const { return QFontMetrics(font()).height() / 2; }

QRect CaptionFrame::CaptionRect() const {
  const QFontMetrics metrics(font());
  const int width = title().isEmpty() ? 0 : metrics.horizontalAdvance(title()) + 2 * kCaptionPad;
  return QRect(kCaptionLeft, 0, width, metrics.height());
}

void CaptionFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();

  // An etched rectangle: a shadow line with a light line inside and below it.
  const QRect frame(0, TopEdge(), width(), height() - TopEdge());
  painter.setPen(pal.color(QPalette::Dark));
  painter.drawRect(frame.adjusted(0, 0, -2, -2));
  painter.setPen(pal.color(QPalette::Light));
  painter.drawRect(frame.adjusted(1, 1, -1, -1));

  const QRect caption = CaptionRect();
  if (caption.isEmpty()) return;
  painter.fillRect(caption, pal.color(backgroundRole()));
  painter.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

}  // namespace melvora
