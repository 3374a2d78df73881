/*
 * Keeps one shared connection to the PulseAudio server and turns libpulse's asynchronous calls
 * into waits with a deadline. PulseConnection::Get hands out the live connection or builds a new
 * one; TrySources takes the loop lock, issues its request and sits in Wait, which rests on
 * WaitUntil. Callbacks on the loop's thread fill the caller's data and wake the waiter, which then
 * checks its condition again. Where both locks are held, g_mutex is taken before the loop lock.
 */
#include "platform/pulse/pulse_connection.h"

#include <pulse/rtclock.h>

#include <chrono>
#include <mutex>

namespace melvora::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_mutex;
std::shared_ptr<PulseConnection> g_connection;  // guarded by g_mutex
Clock::time_point g_quietUntil;                 // guarded by g_mutex
bool g_unreachable = false;                     // guarded by g_mutex

void contextState(pa_context*, void* userdata) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

// A timer on the main loop that wakes the waiter at its deadline.
struct Alarm {
  pa_threaded_mainloop* loop;
  bool rang = false;  // with the lock held
};

void ring(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
  auto* alarm = static_cast<Alarm*>(userdata);
  alarm->rang = true;
  pa_threaded_mainloop_signal(alarm->loop, 0);
}

}  // namespace

// g_mutex is held through the whole attempt, so callers on several threads end up sharing one
// connection instead of each making its own.
std::shared_ptr<PulseConnection> PulseConnection::Get() {
  std::lock_guard lock(g_mutex);
  if (g_connection) {
    // This lock ends with the block, before the reset below: the reset may run the destructor,
    // which stops the loop, and that must not happen with the loop locked.
    PulseConnection::Lock l(*g_connection);
    if (g_connection->Good()) return g_connection;
  }
  g_connection.reset();
  // Resting after a server that did not answer: it is still one that did not answer.
  if (Clock::now() < g_quietUntil) return nullptr;
  std::shared_ptr<PulseConnection> c(new PulseConnection());
  if (!c->connect()) {
    // A connection that failed before its deadline found nobody to talk to: nothing listens
    // at the address, or the server refused. One that ran out of time reached a server that
    // is frozen or busy.
    g_unreachable = !c->broken_;
    // Only a broken attempt starts the rest: after a miss at 10000 ms, Get returns nullptr at once
    // until 15000 ms. A refused connection is tried again at the next call.
    if (c->broken_) g_quietUntil = Clock::now() + std::chrono::milliseconds(kPulseRetryAfterMs);
    return nullptr;
  }
  g_unreachable = false;
  g_connection = c;
  return c;
}

bool PulseConnection::Unreachable() {
  std::lock_guard lock(g_mutex);
  return g_unreachable;
}

bool PulseConnection::connect() {
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) return false;
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Melvora");
  if (!context_) return false;
  pa_context_set_state_callback(context_, contextState, loop_);
  if (pa_threaded_mainloop_start(loop_) < 0) return false;
  Lock lock(*this);
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  return WaitUntil([this] {
    const pa_context_state_t s = pa_context_get_state(context_);
    if (s == PA_CONTEXT_READY) return Progress::Done;
    return PA_CONTEXT_IS_GOOD(s) ? Progress::Waiting : Progress::Failed;
  });
}

PulseConnection::~PulseConnection() {
  // Stopping the loop ends its thread, so the context can then be taken down without the lock.
  // Clearing the state callback keeps the disconnect from signalling through it.
  if (loop_) pa_threaded_mainloop_stop(loop_);
  if (context_) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (loop_) pa_threaded_mainloop_free(loop_);
}

bool PulseConnection::Good() const {
  return context_ && !broken_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

bool PulseConnection::WaitUntil(const std::function<Progress()>& progress) {
  Alarm alarm{loop_};
  pa_time_event* timer = pa_context_rttime_new(
      context_, pa_rtclock_now() + static_cast<pa_usec_t>(kPulseDeadlineMs) * PA_USEC_PER_MSEC,
      ring, &alarm);
  if (!timer) {  // no deadline to be had: no wait
    broken_ = true;
    return false;
  }
  // Asked before the first wait, because the condition may already hold and no further signal
  // would come. In the loop it is asked before rang is looked at, so an answer that arrives
  // together with the deadline still counts as Done.
  Progress p = progress();
  while (p == Progress::Waiting) {
    if (alarm.rang) {
      broken_ = true;
      break;
    }
    // Lets the lock go while it sleeps and holds it again on return, which is what allows
    // callbacks to run.
    pa_threaded_mainloop_wait(loop_);
    p = progress();
  }
  // Freed before returning, whatever the outcome, because ring would otherwise write to an alarm
  // that left with this stack frame.
  pa_threaded_mainloop_get_api(loop_)->time_free(timer);
  return p == Progress::Done;
}

bool PulseConnection::Wait(pa_operation* op) {
  if (!op) return false;
  const bool done = WaitUntil([this, op] {
    const pa_operation_state_t s = pa_operation_get_state(op);
    if (s == PA_OPERATION_DONE) return Progress::Done;
    return s == PA_OPERATION_CANCELLED || !Good() ? Progress::Failed : Progress::Waiting;
  });
  // Cancelling protects memory too: the callback's userdata may be a local of the caller, as list
  // is in TrySources.
  if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
  pa_operation_unref(op);
  return done;
}

namespace {

struct SourceList {
  PulseConnection* connection;
  std::vector<PulseSource> sources;
};

void sourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
  auto* list = static_cast<SourceList*>(userdata);
  if (eol || !info) {
    list->connection->Signal();
    return;
  }
  // info and its strings belong to libpulse and last only for this call, hence the copies.
  PulseSource s;
  s.index = info->index;
  s.name = info->name ? info->name : "";
  s.description = info->description ? info->description : s.name;
  s.sampleSpec = info->sample_spec;
  s.volume = info->volume;
  s.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
  for (uint32_t i = 0; i < info->n_ports; ++i) {
    const pa_source_port_info* p = info->ports[i];
    if (!p) continue;
    s.ports.push_back(PulsePort{p->name ? p->name : "",
                                p->description ? p->description : (p->name ? p->name : "")});
  }
  if (info->active_port && info->active_port->name) s.activePort = info->active_port->name;
  list->sources.push_back(std::move(s));
}

}  // namespace

std::vector<PulseSource> PulseConnection::Sources() {
  return TrySources().value_or(std::vector<PulseSource>{});
}

std::optional<std::vector<PulseSource>> PulseConnection::TrySources() {
  SourceList list{this, {}};
  Lock lock(*this);
  if (!Good()) return std::nullopt;
  if (!Wait(pa_context_get_source_info_list(context_, sourceInfo, &list))) return std::nullopt;
  return std::move(list.sources);
}

}  // namespace melvora::platform
