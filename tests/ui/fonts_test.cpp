// The designed typefaces resolve to their installed metric-compatible families.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include "ui/Fonts.h"

namespace melvora {
namespace {

// Checks that a designed typeface name maps to an installed family and that the font built from it
// really uses that family at the asked size and weight. The outcome depends on the fonts installed
// on the machine.
TEST(Fonts, EachDesignedFaceResolvesToItsMetricCompatibleFamily) {
  const struct {
    const char* designed;
    const char* installed;
  } faces[] = {{"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"},
               {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
               {"Tahoma", "DejaVu Sans"},              {"Verdana", "DejaVu Sans"}};
  for (const auto& f : faces) {
    const QString designed = QString::fromLatin1(f.designed);
    EXPECT_EQ(MetricFamily(designed), QString::fromLatin1(f.installed)) << f.designed;
    const QFont font = DesignFont(designed, 8.25, true);
    // QFontInfo reports the family found by font matching, while the QFont itself would only
    // repeat what was requested.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(f.installed)) << f.designed;
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_TRUE(font.bold());
  }
  // Unknown names pass through.
  EXPECT_EQ(MetricFamily(QStringLiteral("Comic Sans MS")), QStringLiteral("Comic Sans MS"));
}

TEST(Fonts, TahomaIsNarrowerThanVerdana) {
  const QString text = QStringLiteral("Gravar WAV");
  const double tahoma = QFontMetricsF(DesignFont(QStringLiteral("Tahoma"), 8.25, false))
                            .horizontalAdvance(text);
  const double verdana = QFontMetricsF(DesignFont(QStringLiteral("Verdana"), 8.25, false))
                             .horizontalAdvance(text);
  // Both names map to DejaVu Sans, so the difference has to come from DesignFont. With verdana at
  // 60 wide, tahoma must stay under 57.
  EXPECT_LT(tahoma, verdana * 0.95);
}

}  // namespace
}  // namespace melvora
