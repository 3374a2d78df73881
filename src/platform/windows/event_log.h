#pragma once
// Application event log: error entries go to syslog (the journal) under the ident "melvora".
// Any thread. An observer, when set, also receives every entry (tests read entries through it
// instead of the system journal).
#include <functional>
#include <string>

namespace melvora::platform {

void WriteEventLogError(const std::string& entry);

using EventLogObserver = std::function<void(const std::string& entry)>;
// Replaces the observer; returns the previous one. An empty observer removes it.
EventLogObserver SetEventLogObserver(EventLogObserver observer);

}  // namespace melvora::platform
