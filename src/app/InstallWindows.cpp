#include "app/InstallWindows.h"

#include "filepicker/InstallAddFiles.h"
#include "player/PlayerWindow.h"

namespace melvora {

void InstallWindows(PlayerWindow& player) { InstallAddFiles(player); }

}  // namespace melvora
