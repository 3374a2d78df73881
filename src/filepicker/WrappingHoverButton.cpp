#include "filepicker/WrappingHoverButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace melvora {

void WrappingHoverButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // The style draws the bevel and focus frame; the caption is drawn here, wrapped, in the
  // palette's button-text colour so the hover colour shows.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  style()->drawItemText(&painter, contents,
                        Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, option.palette,
                        isEnabled(), caption, QPalette::ButtonText);
}

}  // namespace melvora
