#include "app/InstallWindows.h"

#include "filepicker/InstallAddFiles.h"
#include "player/PlayerWindow.h"
#include "scope/InstallScope.h"

namespace melvora {

void InstallWindows(PlayerWindow& player) {
  InstallAddFiles(player);
  InstallScope(player);
}

}  // namespace melvora
