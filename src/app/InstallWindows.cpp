#include "app/InstallWindows.h"

#include "filepicker/InstallAddFiles.h"
#include "player/PlayerWindow.h"
#include "recorder/InstallRecorder.h"
#include "scope/InstallScope.h"

namespace melvora {

void InstallWindows(PlayerWindow& player) {
  InstallAddFiles(player);
  InstallRecorder(player);
  InstallScope(player);
}

}  // namespace melvora
