/*
 * Builds a new libmpv engine on each call, returned as a plain MediaEngine.
 */
#include "platform/media/media_engine_default.h"

#include "platform/media/media_engine_mpv.h"

namespace melvora::platform {

std::shared_ptr<MediaEngine> makeDefaultMediaEngine() { return std::make_shared<MpvMediaEngine>(); }

}  // namespace melvora::platform
