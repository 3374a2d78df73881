#pragma once
// Which of libmpv's outputs a player uses: the sound output list and the video output, chosen
// from what this session really has, so that the engine never waits on, or prints about, an
// output that is not there.
//
// Threads: called on the user-interface thread while a player is being set up.
#include <mpv/client.h>

#include <optional>
#include <string>

#include "platform/media/media_control.h"

namespace melvora::platform {

// The sound outputs to try, in libmpv's "ao" list form: the PulseAudio output first when a
// PulseAudio server (or PipeWire's server for PulseAudio clients) answers, then PipeWire when its
// socket is there, ALSA when the machine has a playback device, and the null output last.
// libmpv's own order tries PipeWire first, which (without a runtime folder, as in a session
// started by hand or under sudo) costs most of a second and prints its configuration errors on
// every open.
std::string chooseAudioOutputs();

// Sets the video output options for the display the program runs on; false when an option was
// refused. place: the screen area the engine's window opens in (media_control.h).
bool chooseVideoOutput(mpv_handle* h, const std::optional<MediaVideoPlace>& place);

}  // namespace melvora::platform
