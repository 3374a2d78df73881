#include "player/ProgramPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace melvora {

// Two beamed eighth notes over a sound wave, on a round blue field. Coordinates are fractions
// of the picture's side so every size draws the same shape.
void DrawProgramPicture(QPainter& p, double s) {
  p.setRenderHint(QPainter::Antialiasing);

  QRadialGradient field(s * 0.35, s * 0.30, s * 0.75);
  field.setColorAt(0.0, QColor(110, 170, 255));
  field.setColorAt(1.0, QColor(0, 20, 140));
  p.setPen(QPen(QColor(0, 10, 80), s / 48.0));
  p.setBrush(field);
  p.drawEllipse(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94));

  // The wave across the lower half: the oscilloscope and the recorder in one stroke.
  QPainterPath wave;
  wave.moveTo(s * 0.12, s * 0.70);
  wave.cubicTo(s * 0.25, s * 0.52, s * 0.32, s * 0.88, s * 0.45, s * 0.70);
  wave.cubicTo(s * 0.58, s * 0.52, s * 0.65, s * 0.88, s * 0.78, s * 0.70);
  wave.cubicTo(s * 0.82, s * 0.65, s * 0.85, s * 0.66, s * 0.88, s * 0.70);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(120, 255, 140), s / 22.0, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(wave);

  // The notes: two tilted heads, their stems, one beam.
  const QColor white(255, 255, 255);
  p.setPen(Qt::NoPen);
  p.setBrush(white);
  const double headW = s * 0.17, headH = s * 0.12;
  const QPointF heads[] = {{s * 0.34, s * 0.60}, {s * 0.64, s * 0.53}};
  for (const QPointF& c : heads) {
    p.save();
    p.translate(c);
    p.rotate(-22);
    p.drawEllipse(QRectF(-headW / 2, -headH / 2, headW, headH));
    p.restore();
  }
  const double stemW = s * 0.035;
  const double stemRight0 = heads[0].x() + headW * 0.42, stemRight1 = heads[1].x() + headW * 0.42;
  p.drawRect(QRectF(stemRight0 - stemW, s * 0.24, stemW, heads[0].y() - s * 0.24));
  p.drawRect(QRectF(stemRight1 - stemW, s * 0.17, stemW, heads[1].y() - s * 0.17));
  QPainterPath beam;
  beam.moveTo(stemRight0 - stemW, s * 0.24);
  beam.lineTo(stemRight1, s * 0.17);
  beam.lineTo(stemRight1, s * 0.27);
  beam.lineTo(stemRight0 - stemW, s * 0.34);
  beam.closeSubpath();
  p.drawPath(beam);
}

QPixmap ProgramPicture(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  DrawProgramPicture(painter, size);
  return picture;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(ProgramPicture(size));
  return icon;
}

}  // namespace melvora
