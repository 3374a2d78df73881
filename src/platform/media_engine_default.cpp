#include "platform/media_engine_default.h"

namespace melvora::platform {

namespace {

// Stands in until the libmpv engine is linked in: every open is refused as "engine not
// started", never reported as success.
class UnavailableMediaEngine : public MediaEngine {
 public:
  std::unique_ptr<MediaPlayback> open(const std::string&, MCIERROR& error) override {
    error = MCIERR_CANNOT_LOAD_DRIVER;
    return nullptr;
  }
};

}  // namespace

std::shared_ptr<MediaEngine> makeDefaultMediaEngine() {
  return std::make_shared<UnavailableMediaEngine>();
}

}  // namespace melvora::platform
