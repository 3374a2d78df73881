#pragma once
// Sound servers that stop answering, for the tests of the deadlines on every wait.
//  - SilentSoundServer: a Unix socket that takes connections and never answers (the kernel
//    completes a connection no one accepts, so every request of a client then waits).
//  - PrivateSoundServer: a real PulseAudio server of the test's own (never the shared one of
//    the run, which other tests use at the same time), which the test can stop (SIGSTOP), let
//    go on (SIGCONT), end at once (SIGKILL) and start again. A helper process lets it go on
//    and ends it when the test program ends by any way, a crash included, so no stopped
//    server outlives the test.
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "support/sound_server.h"

namespace melvora::testing {

// Elapsed milliseconds of a call.
template <class F>
double TimeMs(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

inline std::string MakeTempFolder() {
  char name[] = "/tmp/melvora-server-XXXXXX";
  return ::mkdtemp(name) ? std::string(name) : std::string();
}

class SilentSoundServer {
 public:
  SilentSoundServer() : dir_(MakeTempFolder()) {
    if (dir_.empty()) return;
    const std::string path = dir_ + "/native";
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 64) != 0)
      return;
    address_ = "unix:" + path;
  }
  ~SilentSoundServer() {
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;  // the server may be taking its socket away at the same time
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  SilentSoundServer(const SilentSoundServer&) = delete;
  SilentSoundServer& operator=(const SilentSoundServer&) = delete;

  // The PULSE_SERVER value; empty when the socket could not be made.
  const std::string& address() const { return address_; }

 private:
  std::string dir_;
  int fd_ = -1;
  std::string address_;
};

class PrivateSoundServer {
 public:
  // sharedMemory: the server hands its clients their sound through shared memory, as a
  // desktop's server does; otherwise over the socket.
  explicit PrivateSoundServer(bool sharedMemory = false)
      : dir_(MakeTempFolder()), sharedMemory_(sharedMemory) {
    const char* fixtures = std::getenv("MELVORA_FIXTURES");
    if (dir_.empty() || !fixtures) return;
    script_ = std::string(fixtures) + "/../../scripts/pulse-test-server.sh";
    if (Start()) StartWatch();
  }
  ~PrivateSoundServer() {
    if (watch_ > 0) {
      ::kill(watch_, SIGKILL);
      ::waitpid(watch_, nullptr, 0);
    }
    if (pid_ > 0) {
      Thaw();
      Shell("'" + script_ + "' stop '" + dir_ + "'");
    }
    std::error_code ec;  // the server may be taking its socket away at the same time
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // The PULSE_SERVER value; empty when the server did not start.
  const std::string& address() const { return address_; }
  // The server's runtime folder; on PipeWire also the folder of PipeWire's own socket, which
  // outlives a killed pipewire-pulse (PIPEWIRE_RUNTIME_DIR).
  const std::string& folder() const { return dir_; }
  // Returns once the server is stopped: the signal is delivered asynchronously, and a request
  // sent before it takes effect would still be answered.
  void Freeze() {
    ::kill(pid_, SIGSTOP);
    for (int i = 0; i < 500 && State() != 'T'; ++i) Pause();
  }
  void Thaw() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
  }
  // Ends the server at once, as a crash would (SIGKILL), and returns once it is gone.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    for (int i = 0; i < 2000 && State() != 0 && State() != 'Z'; ++i) Pause();
    pid_ = 0;
  }
  // Starts the server (again, after Kill) on the same address; true once it answers.
  bool Start() {
    pid_ = 0;
    address_ = Shell("'" + script_ + "' start '" + dir_ + "'" + (sharedMemory_ ? " shm" : ""));
    std::ifstream(dir_ + "/pulse.pid") >> pid_;
    if (address_.rfind("unix:", 0) != 0 || pid_ <= 0) {
      address_.clear();
      return false;
    }
    return true;
  }

 private:
  static void Pause() {
    const timespec pause{0, 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  // The state letter of /proc/<pid>/stat ("T": stopped by a signal, "Z": ended); 0 when the
  // process is gone.
  char State() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
  }

  // The helper process: once this program is gone (its parent changes), it stops the server
  // that runs then as the destructor does (the script lets every process of it go on and ends
  // it: on PipeWire the daemon, its session manager and the sine's feeder too) and removes its
  // folder. It only calls what is safe in a child of a program with threads (getppid, sleep,
  // exec); the command is made before.
  void StartWatch() {
    const pid_t parent = ::getpid();
    const std::string command =
        "'" + script_ + "' stop '" + dir_ + "' >/dev/null 2>&1; rm -rf '" + dir_ + "'";
    watch_ = ::fork();
    if (watch_ != 0) return;
    const timespec pause{0, 200 * 1000 * 1000};
    while (::getppid() == parent) ::nanosleep(&pause, nullptr);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(0);
  }

  std::string dir_;
  bool sharedMemory_ = false;
  std::string script_;
  std::string address_;
  pid_t pid_ = 0;
  pid_t watch_ = -1;
};

// Lets a stopped server go on when the scope ends, however the test leaves it.
class Frozen {
 public:
  explicit Frozen(PrivateSoundServer& server) : server_(server) { server_.Freeze(); }
  ~Frozen() { server_.Thaw(); }
  Frozen(const Frozen&) = delete;
  Frozen& operator=(const Frozen&) = delete;

 private:
  PrivateSoundServer& server_;
};

}  // namespace melvora::testing

// Skips the test when the private server cannot start (no pulseaudio), unless the run
// requires a sound server: then it fails.
#define MELVORA_NEED_PRIVATE_PULSE(server)                                             \
  do {                                                                                 \
    if ((server).address().empty()) {                                                  \
      if (::melvora::testing::PulseRequired()) FAIL() << "no private PulseAudio server"; \
      GTEST_SKIP() << "no private PulseAudio server";                                  \
    }                                                                                  \
  } while (0)
