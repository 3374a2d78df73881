#pragma once
// The integer words the services' calls and records are declared with, one definition for
// every service so that a file using several of them sees one type per name.
#include <cstdint>

namespace melvora::platform {

using DWORD = uint32_t;  // unsigned 32-bit: flags, sizes, identifiers
using UINT = uint32_t;   // unsigned 32-bit: device numbers, message numbers
using LONG = int32_t;    // signed 32-bit: file distances
using BOOL = int32_t;    // 0 = false, anything else = true

}  // namespace melvora::platform
