#pragma once
// A group frame whose caption sits on its border: the etched line of the top edge runs through
// the middle of the caption, and is broken behind it.
//
// Qt's own group box (in most styles) puts the caption above the frame, which takes a caption
// line's height out of the group and moves the frame down. Here the frame's outer rectangle is
// the widget's, children are placed from its top-left corner, and only the top edge moves down
// to the caption's middle.
#include <QGroupBox>

namespace melvora {

class CaptionFrame : public QGroupBox {
  Q_OBJECT
 public:
  explicit CaptionFrame(const QString& caption, QWidget* parent = nullptr);

  // Where the caption is drawn, in the frame's own pixels (text and its gap in the line).
  QRect CaptionRect() const;
  // The row of the frame's top edge.
  int TopEdge() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace melvora
