#pragma once
// Gives the player window its recorder: "Gravar WAV" then opens `Form1` beside it, without
// blocking it, once (a second press brings it forward); the player's end unloads it, which
// stops a running recording and finishes its file. User-interface thread only.
namespace melvora {

class PlayerWindow;

void InstallRecorder(PlayerWindow& player);

}  // namespace melvora
