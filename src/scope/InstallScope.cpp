#include "scope/InstallScope.h"

#include <memory>

#include "player/PlayerWindow.h"
#include "scope/Base.h"

namespace melvora {

void InstallScope(PlayerWindow& player) {
  player.ScopeFactory([](PlayerWindow&) -> std::unique_ptr<QWidget> {
    auto window = std::make_unique<Base>();
    // A load that found no capable device has told the user and closed the window; the
    // player keeps none, so the next "Ligar" loads it anew.
    if (window->LoadFailed()) return nullptr;
    return window;
  });
}

}  // namespace melvora
