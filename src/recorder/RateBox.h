#pragma once
// The recorder window's sample-rate box: an editable list of rates whose `picked` signal fires
// only for an entry the user picks from the open list (with the mouse or with the keyboard in
// the list). Typing a rate, Enter on it, the arrow keys on the closed box and the wheel change
// the text without a pick; and the wheel does nothing at all unless the box has the focus, so
// a pointer that merely passes over it changes no rate.
//
// Keys reach the box itself, which hands them to its line edit directly: a filter on the line
// edit never sees them. Its text is held to digits, at most five, by the line edit's validator,
// which also covers pasted and dropped text. User-interface thread only.
#include <QComboBox>

namespace melvora {

class RateBox : public QComboBox {
  Q_OBJECT

 public:
  explicit RateBox(QWidget* parent = nullptr);

 signals:
  void picked(int index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The box is handling a key or the wheel itself: what it activates meanwhile is no pick.
  bool onBox_ = false;
};

}  // namespace melvora
