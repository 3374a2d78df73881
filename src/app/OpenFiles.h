#pragma once
// Files the program is opened with, on its own command line or handed over by a later start
// (InstanceHandOver.h): they join the playlist as dropped files do, and the first of them plays
// when the player was idle (no entry playing or paused), so music the user is listening to is
// not cut off. User-interface thread only.
#include <string>
#include <vector>

class QWidget;

namespace melvora {

class PlayerWindow;

// Returns the number of entries added.
int OpenFiles(PlayerWindow& player, const std::vector<std::string>& files);

// Brings window forward, restored first when it was minimised.
void BringToFront(QWidget& window);

}  // namespace melvora
