#include "recorder/RateBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QWheelEvent>

namespace melvora {

RateBox::RateBox(QWidget* parent) : QComboBox(parent) {
  // A combo box takes the focus from a wheel notch (the window system gives it before the
  // notch arrives), which would let any passing wheel through: click and Tab only.
  setFocusPolicy(Qt::StrongFocus);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);  // Enter adds nothing to the list
  lineEdit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this));
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (!onBox_) emit picked(index);
  });
}

void RateBox::keyPressEvent(QKeyEvent* event) {
  const QScopedValueRollback<bool> onBox(onBox_, true);
  QComboBox::keyPressEvent(event);
}

void RateBox::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();  // to the parent, as if the box were not there
    return;
  }
  const QScopedValueRollback<bool> onBox(onBox_, true);
  QComboBox::wheelEvent(event);
}

}  // namespace melvora
