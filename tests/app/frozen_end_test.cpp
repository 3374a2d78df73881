// The program itself ended by a termination signal while it plays through a sound server that
// has stopped answering (a hung sound stack on a desktop): it still ends within 3 s, exits
// normally, and has saved its playlist. The server is a private one of this test, stopped with
// SIGSTOP; the program is a copy in a folder of the test's own, so its lists live beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/sound_server.h"
#include "support/stuck_sound_server.h"

namespace melvora {
namespace {

namespace fs = std::filesystem;
using testing::Frozen;
using testing::PrivateSoundServer;
using testing::Shell;
using testing::TimeMs;
using testing::WaitForExit;

// Starts the program on one file, with the sound server and platform given.
pid_t Launch(const std::string& program, const std::string& file, const std::string& server) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("PULSE_SERVER", server.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Under the leak checker: the engine handle stuck on the stopped server is still finishing
    // on its own thread when the program ends, and its memory goes with the process on purpose.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    ::execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

TEST(ProgramEnd, ATerminationWhilePlayingThroughAFrozenServerEndsInTime) {
  PrivateSoundServer server;
  MELVORA_NEED_PRIVATE_PULSE(server);
  const char* fixtures = std::getenv("MELVORA_FIXTURES");
  ASSERT_NE(fixtures, nullptr);
  const std::string tone = fs::absolute(fs::path(fixtures) / "media/tone.mp3").string();

  QTemporaryDir folder;
  const std::string program = folder.path().toStdString() + "/melvora";
  fs::copy_file(MELVORA_APP, program);
  fs::permissions(program, fs::perms::owner_all);

  const pid_t pid = Launch(program, tone, server.address());
  ASSERT_GT(pid, 0);
  // Playing: the program's stream is on the server.
  bool playing = false;
  for (int i = 0; i < 100 && !playing; ++i) {
    playing = !Shell("PULSE_SERVER='" + server.address() + "' pactl list sink-inputs short").empty();
    if (!playing) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(playing) << "the program did not start playing";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  int status = -1;
  double ms = 0;
  {
    Frozen frozen(server);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ms = TimeMs([&] {
      ::kill(pid, SIGTERM);
      status = WaitForExit(pid, std::chrono::seconds(10));
    });
  }
  std::printf("the program ended %.0f ms after SIGTERM, the server stopped\n", ms);
  ASSERT_NE(status, -1) << "the program did not end within 10 s";
  EXPECT_LT(ms, 3000.0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;

  std::ifstream in(folder.path().toStdString() + "/musica.m3u", std::ios::binary);
  const std::string saved(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(saved.find(tone), std::string::npos) << saved;
}

}  // namespace
}  // namespace melvora
