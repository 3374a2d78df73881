#pragma once
// A window handle that exists but belongs to another process, for tests of code that must not
// touch windows that are not its own.
#include "platform/windows/windows.h"

namespace melvora::platform {

HWND CreateForeignWindowForTests(DWORD processId);

}  // namespace melvora::platform
