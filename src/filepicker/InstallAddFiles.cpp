#include "filepicker/InstallAddFiles.h"

#include <memory>

#include "filepicker/adiciona.h"
#include "player/PlayerWindow.h"

namespace melvora {

void InstallAddFiles(PlayerWindow& player) {
  player.AddFilesFactory(
      [](PlayerWindow& owner) -> std::unique_ptr<QWidget> {
        // The player owns the window and destroys it before its own lists.
        auto window = std::make_unique<adiciona>();
        window->SetPlayerLists(owner.Lst(), owner.LstPlay());
        window->SetProgramFolder(owner.ProgramFolder());
        window->SetPicture(owner.windowIcon());
        return window;
      },
      [](QWidget& window, bool playlistMode) {
        if (auto* addFiles = qobject_cast<adiciona*>(&window)) addFiles->SetMode(playlistMode);
      });
}

}  // namespace melvora
