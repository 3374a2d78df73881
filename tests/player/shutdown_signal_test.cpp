// The program asked to end by SIGTERM or SIGINT ends as "Sair" does: exit status 0, and the
// default playlist saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "support/child_process.h"

namespace {

// True once the process has a handler installed for sig (its caught-signals mask shows it).
bool Catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (sig - 1)) & 1u;
  }
  return false;
}

using melvora::testing::WaitForExit;

class ShutdownSignal : public ::testing::TestWithParam<int> {};

TEST_P(ShutdownSignal, EndsAsSairDoesSavingThePlaylist) {
  QTemporaryDir folder;
  const std::filesystem::path dir = folder.path().toStdString();
  const std::filesystem::path program = dir / "melvora";
  std::filesystem::copy_file(MELVORA_APP, program);
  const std::string playlist = "/m/a.mp3\n/m/b.mp3\n";  // the save ends lines with CR LF
  std::ofstream(dir / "musica.m3u", std::ios::binary) << playlist;

  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Catches(pid, GetParam()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Catches(pid, GetParam())) << "the program never installed its handler";
  kill(pid, GetParam());
  const int status = WaitForExit(pid, std::chrono::seconds(20));
  ASSERT_NE(status, -1) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(dir / "musica.m3u", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "/m/a.mp3\r\n/m/b.mp3\r\n");
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, ShutdownSignal, ::testing::Values(SIGTERM, SIGINT));

}  // namespace
