#pragma once
// Running the user-interface event loop from a test until something has happened.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace melvora::testing {

// Runs the event loop until pred holds or timeoutMs passes; returns pred(). Sleeps a
// millisecond between turns so that a wait on another thread does not spin a core.
inline bool RunUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace melvora::testing
