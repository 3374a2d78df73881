/*
 * Reads Qt's default locale afresh on each call, so later changes show.
 */
#include "platform/acm/locale_text.h"

#include <QLocale>

namespace melvora::platform {

std::string DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  if (point.isEmpty()) return ".";
  return point.toStdString();
}

}  // namespace melvora::platform
