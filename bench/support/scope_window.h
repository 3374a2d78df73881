#pragma once
// The oscilloscope window set up the way both oscilloscope benchmarks measure it: its message
// boxes go to stderr (nothing waits for a click), the device named on the command line (the
// test server's null-sink monitor by default) is chosen, the window is shown and laid out, and
// MELVORA_SCOPE_OFFSCREEN=1 ticks "Ajustar" first. Header only; the caller links `scope`.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scope/Base.h"

namespace melvora::bench {

// argv[1], or the monitor of the test server's null sink.
inline QString ScopeDeviceArgument(int argc, char** argv) {
  return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Monitor of Melvora_Null");
}

// Called before the window is built, so that a box shown while it loads is printed too.
inline void ScopeMessagesToStderr() {
  Base::SetMessageBoxHook([](QMessageBox::Icon, const QString& title, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
  });
}

// False, with the reason on stderr where the window gives none, when the window failed to
// load or does not list the device.
inline bool ShowScopeOn(Base& window, const QString& device) {
  if (window.LoadFailed()) return false;
  const int position = window.DevicesBox().findText(device);
  if (position < 0) {
    std::fprintf(stderr, "no capture device \"%s\"\n", qPrintable(device));
    return false;
  }
  window.DevicesBox().setCurrentIndex(position);
  window.show();
  if (const char* v = std::getenv("MELVORA_SCOPE_OFFSCREEN"); v && std::string(v) == "1")
    window.Flicker().click();
  QApplication::processEvents();
  return true;
}

}  // namespace melvora::bench
