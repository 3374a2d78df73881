/*
 * Sends each error entry to syslog, then to the observer if one is set; g_mutex guards the
 * one-time openlog call and the observer.
 */
#include "platform/windows/event_log.h"

#include <syslog.h>

#include <mutex>

namespace melvora::platform {
namespace {
std::mutex g_mutex;
EventLogObserver g_observer;  // guarded by g_mutex
}  // namespace

void WriteEventLogError(const std::string& entry) {
  {
    std::lock_guard lock(g_mutex);
    static bool opened = false;
    if (!opened) {
      ::openlog("melvora", LOG_PID, LOG_USER);
      opened = true;
    }
  }
  // "%s": the entry is data, never a format.
  ::syslog(LOG_ERR, "%s", entry.c_str());
  EventLogObserver observer;
  {
    // The copy is called with the lock released, so an observer may itself log or replace the
    // observer without deadlock.
    std::lock_guard lock(g_mutex);
    observer = g_observer;
  }
  if (observer) observer(entry);
}

EventLogObserver SetEventLogObserver(EventLogObserver observer) {
  std::lock_guard lock(g_mutex);
  EventLogObserver previous = std::move(g_observer);
  g_observer = std::move(observer);
  return previous;
}

}  // namespace melvora::platform
