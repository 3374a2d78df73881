#pragma once
// Locale texts for numbers shown to the user. The C library's LC_NUMERIC stays "C" for the
// media engine, so the user's separator comes from Qt's default locale instead (tests set it
// with QLocale::setDefault).
#include <string>

namespace melvora::platform {

// The decimal separator of the user's locale, as UTF-8 ("," or "." for most locales).
std::string DecimalSeparator();

}  // namespace melvora::platform
