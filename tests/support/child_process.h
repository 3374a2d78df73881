#pragma once
// Waiting for a child process that a test started and asked to end.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace melvora::testing {

// Waits up to timeout for the child; returns its wait status, or -1 on timeout (the child is
// then killed and reaped, so no process outlives the test).
inline int WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

}  // namespace melvora::testing
