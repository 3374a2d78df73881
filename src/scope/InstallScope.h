#pragma once
// Gives the player window its oscilloscope window: "Ligar" then opens `Base` beside it (a
// second press brings it forward), "Desligar" and "Sair" unload it. User-interface thread only.
namespace melvora {

class PlayerWindow;

void InstallScope(PlayerWindow& player);

}  // namespace melvora
