#include "recorder/InstallRecorder.h"

#include <memory>

#include "player/PlayerWindow.h"
#include "recorder/Form1.h"

namespace melvora {

void InstallRecorder(PlayerWindow& player) {
  // The player owns the window; nothing flows back from the recorder to it.
  player.RecorderFactory([](PlayerWindow&) -> std::unique_ptr<QWidget> { return std::make_unique<Form1>(); });
}

}  // namespace melvora
