#pragma once
// Waiting for a libmpv player's answers with a deadline. Requests go to the player with the
// asynchronous calls (mpv_command_async, mpv_set_property_async, mpv_get_property_async), each
// with its own reply number; the answer comes back as an event on the handle. Nothing here
// waits on the player's thread itself, so a player whose thread hangs holds the caller only
// until the deadline.
#include <mpv/client.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace melvora::platform {

using Clock = std::chrono::steady_clock;

inline int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

inline bool isMpvReply(mpv_event_id id) {
  return id == MPV_EVENT_COMMAND_REPLY || id == MPV_EVENT_SET_PROPERTY_REPLY ||
         id == MPV_EVENT_GET_PROPERTY_REPLY;
}

// Waits until deadline for the answer numbered reply; every other event the player reports
// meanwhile goes to other. Null when no answer came in time. The event is valid until the next
// wait on the handle.
template <class Other>
const mpv_event* awaitMpvReply(mpv_handle* handle, uint64_t reply, Clock::time_point deadline,
                               Other&& other) {
  for (;;) {
    const int left = remainingMs(deadline);
    if (left == 0) return nullptr;
    const mpv_event* ev = mpv_wait_event(handle, left / 1000.0);
    if (ev->event_id == MPV_EVENT_NONE) continue;
    if (isMpvReply(ev->event_id) && ev->reply_userdata == reply) return ev;
    other(*ev);
  }
}

}  // namespace melvora::platform
