#pragma once
// Ownership of one libmpv player. Destroying the handle shuts the player down and waits for its
// threads to finish (mpv_terminate_destroy), so nothing of it runs on after its device closed.
#include <mpv/client.h>

#include <memory>

namespace melvora::platform {

struct MpvHandleDeleter {
  void operator()(mpv_handle* handle) const noexcept { mpv_terminate_destroy(handle); }
};

using MpvHandle = std::unique_ptr<mpv_handle, MpvHandleDeleter>;

}  // namespace melvora::platform
