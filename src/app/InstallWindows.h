#pragma once
// Gives the player window every later window the program has: the add-files window, the
// recorder and the oscilloscope. The program and the screenshot maker call this one function,
// so both open the same windows.
// User-interface thread only.
#include <memory>

namespace melvora {

class FolderMemory;
class PlayerWindow;

// folders: where the add-files window was on earlier runs (the program's own settings); none for
// windows that must not depend on them (the screenshots).
void InstallWindows(PlayerWindow& player, std::shared_ptr<FolderMemory> folders = nullptr);

}  // namespace melvora
