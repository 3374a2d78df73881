#pragma once
// The typefaces the windows are designed in, mapped to the installed families that share their
// metrics, so captions keep the widths the layouts were drawn for.
//
// fontconfig would pick a substitute by itself, but not a metric-compatible one: "MS Sans Serif"
// falls back to a wider face and the captions overflow their buttons. The mapping here is
// explicit; the requested name stays as the last fallback for a machine where it is installed.
#include <QFont>
#include <QString>

namespace melvora {

// The installed family that stands in for family ("Times New Roman" -> "Liberation Serif");
// family itself when no substitute is known.
QString MetricFamily(const QString& family);

// A font of family (through MetricFamily) at points, bold or not.
QFont DesignFont(const QString& family, double points, bool bold);

}  // namespace melvora
