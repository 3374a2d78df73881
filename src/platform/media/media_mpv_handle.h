#pragma once
// Ownership of one libmpv player. Destroying the handle shuts the player down and waits for its
// threads to finish (mpv_terminate_destroy), so nothing of it runs on after its device closed —
// for as long as kMpvFinishWaitMs. A player that takes longer is stuck in a call of its own (a
// sound server that stopped answering holds its audio output for the server's own timeout,
// 30 s and more): it is then finished on a thread of its own, which owns the handle from then
// on, and the caller (the user-interface thread) goes on.
#include <mpv/client.h>

#include <memory>

namespace melvora::platform {

// How long the destroying thread waits for a player to finish before leaving it to its own
// thread. A healthy player finishes in a few tens of milliseconds, a video window included.
constexpr int kMpvFinishWaitMs = 400;

// Shuts the player down as described above; never blocks for longer than kMpvFinishWaitMs
// (unless no thread can be started, when it waits for the player here).
void FinishMpvHandle(mpv_handle* handle) noexcept;

// Players destroyed whose finish still runs on its own thread.
int MpvHandlesFinishing() noexcept;

struct MpvHandleDeleter {
  void operator()(mpv_handle* handle) const noexcept { FinishMpvHandle(handle); }
};

using MpvHandle = std::unique_ptr<mpv_handle, MpvHandleDeleter>;

}  // namespace melvora::platform
