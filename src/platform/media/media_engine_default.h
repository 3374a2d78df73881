#pragma once
// The engine the media control service uses until a caller installs another one.
#include <memory>

#include "platform/media/media_engine.h"

namespace melvora::platform {

std::shared_ptr<MediaEngine> makeDefaultMediaEngine();

}  // namespace melvora::platform
