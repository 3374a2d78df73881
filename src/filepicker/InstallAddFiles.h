#pragma once
// Gives the player window its add-files window: "Carregar" and "Carrega" then open `adiciona`
// beside it, handing over to the player's own lists. User-interface thread only.
namespace melvora {

class PlayerWindow;

void InstallAddFiles(PlayerWindow& player);

}  // namespace melvora
