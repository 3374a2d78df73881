// Melvora: starts the user interface with the player window and ends when its last window closes.
#include <QApplication>
#include <clocale>

#include "player/PlayerWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // libmpv refuses to create a player unless numbers are formatted the C way; Qt has just set
  // the locale from the environment. User-facing numbers are formatted with QLocale instead.
  std::setlocale(LC_NUMERIC, "C");
  melvora::PlayerWindow window;
  window.show();
  return app.exec();
}
