/*
 * Passes the player to three installers in turn; the shared folder memory is moved into the first,
 * its only user.
 */
#include "app/InstallWindows.h"

#include <utility>

#include "filepicker/InstallAddFiles.h"
#include "player/PlayerWindow.h"
#include "recorder/InstallRecorder.h"
#include "scope/InstallScope.h"

namespace melvora {

void InstallWindows(PlayerWindow& player, std::shared_ptr<FolderMemory> folders) {
  InstallAddFiles(player, std::move(folders));
  InstallRecorder(player);
  InstallScope(player);
}

}  // namespace melvora
