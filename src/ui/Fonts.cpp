#include "ui/Fonts.h"

#include <QStringList>
#include <array>

namespace melvora {
namespace {

struct Substitute {
  const char* family;      // as the windows name it
  const char* installed;   // the metric-compatible family the install script provides
  QFont::Stretch stretch;  // the width within that family
};

// fonts-liberation covers the core Windows faces; Tahoma is DejaVu Sans narrowed (DejaVu Sans
// itself is Verdana's width). "MS Sans Serif" was drawn on Arial's widths.
constexpr std::array<Substitute, 6> kSubstitutes{{
    {"MS Sans Serif", "Liberation Sans", QFont::Unstretched},
    {"Arial", "Liberation Sans", QFont::Unstretched},
    {"Times New Roman", "Liberation Serif", QFont::Unstretched},
    {"Courier New", "Liberation Mono", QFont::Unstretched},
    {"Tahoma", "DejaVu Sans", QFont::SemiCondensed},
    {"Verdana", "DejaVu Sans", QFont::Unstretched},
}};

const Substitute* Find(const QString& family) {
  for (const Substitute& s : kSubstitutes)
    if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

}  // namespace

QString MetricFamily(const QString& family) {
  const Substitute* s = Find(family);
  return s ? QString::fromLatin1(s->installed) : family;
}

QFont DesignFont(const QString& family, double points, bool bold) {
  QFont font;
  const Substitute* s = Find(family);
  if (s) {
    font.setFamilies({QString::fromLatin1(s->installed), family});
    font.setStretch(s->stretch);
  } else {
    font.setFamilies({family});
  }
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace melvora
