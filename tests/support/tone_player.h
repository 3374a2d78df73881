#pragma once
// A tone played into the test server's null sink, for as long as the object lives: sox makes a
// 44100 Hz stereo sine (at half scale unless told), rounded without dither (so that it is a
// pure sine to the last bit), and pacat plays it with a short latency. Each program that uses
// it has a server of its own (scripts/pulse-test-server.sh run).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace melvora::testing {

class TonePlayer {
 public:
  TonePlayer(int frequency, int seconds, double scale = 0.5) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      const std::string cmd = "sox -q -D -n -r 44100 -c 2 -b 16 -e signed -t raw - synth " +
                              std::to_string(seconds) + " sine " + std::to_string(frequency) +
                              " vol " + std::to_string(scale) + " | pacat --playback --device=melvora_null --rate=44100 "
                              "--channels=2 --format=s16le --latency-msec=50";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
  }
  ~TonePlayer() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace melvora::testing
