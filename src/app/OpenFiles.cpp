/*
 * Adds files to the player's list, starting playback only if it was idle, and raises windows.
 */
#include "app/OpenFiles.h"

#include <QWidget>

#include "player/PlayerWindow.h"

namespace melvora {

int OpenFiles(PlayerWindow& player, const std::vector<std::string>& files) {
  TransportController& transport = player.Transport();
  // Read before adding, as is the count: with 5 entries already listed, the first new one has
  // index 5.
  const bool idle = !transport.Paused() && transport.DeviceMode() != "playing";
  const int first = player.EntryCount();
  const int added = player.AddPaths(files);
  if (added > 0 && idle) {
    player.SelectIndex(first);
    transport.PlayAction(0);
  }
  return added;
}

void BringToFront(QWidget& window) {
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace melvora
