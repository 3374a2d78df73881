#pragma once
// Helpers shared by the capture tests: delivering the posted device messages, with the event
// loop's wait and the sound-server check that those tests use beside it.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "platform/windows/windows.h"
#include "support/event_loop.h"
#include "support/sound_server.h"

namespace melvora::testing {

// Delivers every message posted so far (and those posted while delivering).
inline void DeliverPosted() {
  for (int guard = 0; guard < 100000 && platform::PendingPostedMessages() > 0; ++guard)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace melvora::testing
