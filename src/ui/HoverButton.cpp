/*
 * Swaps the button's palette as the mouse enters and leaves; both events and both colour setters
 * go through one routine that works from a saved normal palette.
 */
#include "ui/HoverButton.h"

#include <QEnterEvent>

namespace melvora {

HoverButton::HoverButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), normal_(palette()) {}

void HoverButton::HoverForeColor(const QColor& colour) {
  hoverFore_ = colour;
  ApplyColours();
}

void HoverButton::HoverBackColor(const QColor& colour) {
  hoverBack_ = colour;
  ApplyColours();
}

void HoverButton::enterEvent(QEnterEvent* event) {
  // A second enter without a leave between would otherwise save the hover colours as the normal
  // ones.
  if (!hovered_) normal_ = palette();
  hovered_ = true;
  ApplyColours();
  QPushButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  ApplyColours();
  QPushButton::leaveEvent(event);
}

void HoverButton::ApplyColours() {
  if (!hovered_) {
    setPalette(normal_);
    return;
  }
  // Starts from the saved palette, so a colour left unset keeps its normal value.
  QPalette hover = normal_;
  if (hoverFore_) hover.setColor(QPalette::ButtonText, *hoverFore_);
  if (hoverBack_) hover.setColor(QPalette::Button, *hoverBack_);
  setPalette(hover);
}

}  // namespace melvora
