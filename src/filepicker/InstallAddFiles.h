#pragma once
// Gives the player window its add-files window: "Carregar" and "Carrega" then open `adiciona`
// beside it, handing over to the player's own lists. User-interface thread only.
#include <memory>

namespace melvora {

class FolderMemory;
class PlayerWindow;

// With memory, each window loaded opens where the user was in that mode (FolderMemory.h).
void InstallAddFiles(PlayerWindow& player, std::shared_ptr<FolderMemory> memory = nullptr);

}  // namespace melvora
