#pragma once
// Registering a window of the "STATIC" class under a given owner. CreateWindowExA uses it with
// the calling thread and this process; the simulation uses it to make a window that another
// process owns. Any thread may call.
#include "platform/windows/windows.h"

namespace melvora::platform {

HWND CreateStaticWindowOwnedBy(DWORD threadId, DWORD processId);

}  // namespace melvora::platform
