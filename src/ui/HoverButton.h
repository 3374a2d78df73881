#pragma once
// A push button that changes its caption colour, and optionally its background, while the mouse
// is over it. Its clicked() signal is the Click event: raised after a left-button click.
#include <QColor>
#include <QPushButton>
#include <optional>

namespace melvora {

class HoverButton : public QPushButton {
  Q_OBJECT
 public:
  explicit HoverButton(const QString& caption, QWidget* parent = nullptr);

  // Caption colour while hovered; none (the default) keeps the normal colour.
  std::optional<QColor> HoverForeColor() const { return hoverFore_; }
  void HoverForeColor(const QColor& colour);
  // Background colour while hovered; none (the default) keeps the normal background.
  std::optional<QColor> HoverBackColor() const { return hoverBack_; }
  void HoverBackColor(const QColor& colour);

  bool Hovered() const { return hovered_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ApplyColours();

  QPalette normal_;  // the palette outside hovering
  std::optional<QColor> hoverFore_;
  std::optional<QColor> hoverBack_;
  bool hovered_ = false;
};

}  // namespace melvora
