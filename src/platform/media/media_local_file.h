#pragma once
// Turns the element name of an open command into a path the engine may load: an existing,
// readable, regular local file, written as an absolute path. Anything else is refused before
// the engine sees it: URLs and protocol prefixes ("http://", "file://", "av://"), directories
// (an engine would list them as playlists), pipes and devices (reading them could block).
#include <string>

#include "platform/media/media_control.h"

namespace melvora::platform {

// On success returns MCI_NO_ERROR and sets absolutePath (always starting with '/').
// Otherwise MCIERR_FILE_NOT_FOUND (missing, empty name, URL), MCIERR_INVALID_FILE (not a
// regular file) or MCIERR_FILE_READ (exists but cannot be read).
MCIERROR resolveLocalMediaFile(const std::string& element, std::string& absolutePath);

}  // namespace melvora::platform
