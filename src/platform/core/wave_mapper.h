#pragma once
// The device number that means "any suitable capture device". Wave input opens with it, and
// the mixer takes it where it looks up the mixer of a capture device.
#include "platform/core/integer_types.h"

namespace melvora::platform {

// The engine passes -1, which is this value as an unsigned id.
constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;

}  // namespace melvora::platform
