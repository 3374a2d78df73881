#include "platform/sim/foreign_window.h"

#include "platform/windows/window_registry.h"

namespace melvora::platform {

// No thread of ours runs it, so its thread id is 0.
HWND CreateForeignWindowForTests(DWORD processId) { return CreateStaticWindowOwnedBy(0, processId); }

}  // namespace melvora::platform
