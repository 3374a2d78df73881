#include "filepicker/InstallAddFiles.h"

#include <memory>

#include "filepicker/adiciona.h"
#include "player/PlayerWindow.h"

namespace melvora {

void InstallAddFiles(PlayerWindow& player, std::shared_ptr<FolderMemory> memory) {
  player.AddFilesFactory(
      [memory](PlayerWindow& owner) -> std::unique_ptr<QWidget> {
        // The player owns the window and destroys it before its own lists.
        auto window = std::make_unique<adiciona>();
        window->SetPlayerLists(owner.Lst(), owner.LstPlay());
        // Its "Playlists" folder is the player's, in the data folder for an installed copy.
        window->SetProgramFolder(owner.ListsFolder());
        window->SetPicture(owner.windowIcon());
        window->SetFolderMemory(memory);
        return window;
      },
      [](QWidget& window, bool playlistMode) {
        if (auto* addFiles = qobject_cast<adiciona*>(&window)) addFiles->SetMode(playlistMode);
      });
}

}  // namespace melvora
