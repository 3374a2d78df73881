#pragma once
// Gives the player window every later window the program has: the add-files window, the
// recorder and the oscilloscope. The program and the screenshot maker call this one function,
// so both open the same windows.
// User-interface thread only.
namespace melvora {

class PlayerWindow;

void InstallWindows(PlayerWindow& player);

}  // namespace melvora
