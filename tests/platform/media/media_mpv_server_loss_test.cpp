// A sound server that ends (SIGKILL) while an entry plays through the real engine, on a private
// server of the test's own: the entry must play on to its end through the output the engine
// falls back to (PipeWire's own when only pipewire-pulse ended, the silent one when no server
// is left), never skipping what was left of it. On PipeWire what reached the graph's null sink
// is recorded apart from the server that is killed, so the sound itself is counted.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/sound_server.h"
#include "support/stuck_sound_server.h"

extern char** environ;

namespace melvora::platform {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// What the PipeWire graph plays into the null sink, recorded by pw-record straight from the
// graph (so it goes on when pipewire-pulse is gone) as 8000 Hz mono 16-bit into a WAV file.
class GraphRecorder {
 public:
  explicit GraphRecorder(std::string path) : path_(std::move(path)) {
    std::vector<std::string> args{"pw-record", "--target", "melvora_null", "-P",
                                  "{ stream.capture.sink = true }", "--rate", "8000",
                                  "--channels", "1", "--format", "s16", path_};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, "pw-record", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  }
  ~GraphRecorder() { Stop(); }
  GraphRecorder(const GraphRecorder&) = delete;
  GraphRecorder& operator=(const GraphRecorder&) = delete;

  bool started() const { return pid_ > 0; }

  // Whether the recording has sound in it yet (the sink runs only while something plays).
  bool HasSamples() const { return Samples().size() >= 800; }

  // Ends the recording; pw-record writes its header on the way out.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGINT);
    melvora::testing::WaitForExit(pid_, 3000ms);
    pid_ = 0;
  }

  // The samples after the header's "data" chunk, whatever its length field says.
  std::vector<int16_t> Samples() const {
    std::ifstream in(path_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t data = bytes.find("data");
    std::vector<int16_t> samples;
    if (data == std::string::npos || data + 8 > bytes.size()) return samples;
    samples.resize((bytes.size() - data - 8) / 2);
    std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
    return samples;
  }

 private:
  std::string path_;
  pid_t pid_ = 0;
};

// Milliseconds of tone in 8000 Hz samples: 10 ms pieces whose peak shows the tone (the
// fixture's is at half scale).
int64_t ToneMs(const std::vector<int16_t>& samples) {
  int64_t pieces = 0;
  for (size_t at = 0; at + 80 <= samples.size(); at += 80) {
    int peak = 0;
    for (size_t i = at; i < at + 80; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    if (peak > 4000) ++pieces;
  }
  return pieces * 10;
}

std::string Fixture(const std::string& name) {
  const char* dir = std::getenv("MELVORA_FIXTURES");
  return std::string(dir ? dir : "tests/fixtures") + "/media/" + name;
}

std::string Status(const std::string& op, const char* item) {
  char buf[128] = {};
  if (mciSendStringA(("status " + op + " " + item).c_str(), buf, sizeof buf) != MCI_NO_ERROR)
    return {};
  return buf;
}

int64_t Position(const std::string& op) {
  const std::string p = Status(op, "position");
  return p.empty() ? -1 : std::stoll(p);
}

struct LossCase {
  const char* name;
  int64_t fromMs;       // where play starts
  int64_t killAfterMs;  // the server is killed once the position passes this
  bool halted;          // the entry is paused there, killed, and played on
};

class MediaMpvServerLoss : public ::testing::TestWithParam<LossCase> {};

// The 3 s tone, killed with 2 s left after a second of play, a second into a play of its last
// 2 s, and while paused: left to itself, the engine takes up on its new output where its
// decoding had got to, 0.8 s to 1 s ahead, which in the second case is the end; paused, it
// moves there as well.
INSTANTIATE_TEST_SUITE_P(Cases, MediaMpvServerLoss,
                         ::testing::Values(LossCase{"TwoSecondsLeft", 0, 1000, false},
                                           LossCase{"OneSecondLeft", 1000, 2000, false},
                                           LossCase{"WhilePaused", 0, 1000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(MediaMpvServerLoss, TheEntryPlaysOnToItsEndWithoutASkip) {
  const LossCase c = GetParam();
  testing::PrivateSoundServer server;
  MELVORA_NEED_PRIVATE_PULSE(server);
  testing::ScopedEnv pulse("PULSE_SERVER", server.address());
  // On PipeWire the daemon's own socket stays when pipewire-pulse is killed: the engine's
  // fallback, as on a desktop.
  std::optional<testing::ScopedEnv> pipewire;
  std::optional<GraphRecorder> heard;
  if (testing::OnPipeWire()) {
    pipewire.emplace("PIPEWIRE_RUNTIME_DIR", server.folder());
    heard.emplace(server.folder() + "/heard.wav");
    ASSERT_TRUE(heard->started()) << "pw-record did not start";
  }

  setMediaEngine(std::make_shared<MpvMediaEngine>(MpvEngineOptions{}));
  const std::string op = "tone";
  ASSERT_EQ(mciSendStringA(("open \"" + Fixture("tone.wav") + "\" alias tone").c_str(), nullptr, 0),
            MCI_NO_ERROR);
  ASSERT_EQ(mciSendStringA(("seek tone to " + std::to_string(c.fromMs)).c_str(), nullptr, 0),
            MCI_NO_ERROR);
  ASSERT_EQ(mciSendStringA("play tone", nullptr, 0), MCI_NO_ERROR);

  auto deadline = SteadyClock::now() + 5s;
  while (Position(op) <= c.killAfterMs && SteadyClock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  if (c.halted) {
    ASSERT_EQ(mciSendStringA("pause tone", nullptr, 0), MCI_NO_ERROR);
  }
  const int64_t killedAtMs = Position(op);
  ASSERT_GT(killedAtMs, c.killAfterMs);
  if (heard) {
    ASSERT_TRUE(heard->HasSamples()) << "nothing reached the graph before the kill";
  }
  auto killedAt = SteadyClock::now();
  server.Kill();
  if (c.halted) {
    // The engine opens its new output within milliseconds of the loss.
    std::this_thread::sleep_for(300ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(Position(op), killedAtMs);
    ASSERT_EQ(mciSendStringA("play tone", nullptr, 0), MCI_NO_ERROR);
    killedAt = SteadyClock::now();  // the clock runs again from here
  }

  // Read as the player's 10 ms tick reads. The engine's reports may come in steps (PipeWire's
  // own output reports about twice a second), so the position may lag, but it must never run
  // ahead of the time since the kill: that is sound skipped.
  int64_t worstLead = 0;
  std::string readings;  // "ms since the kill:position", shown on failure
  deadline = killedAt + std::chrono::milliseconds(3000 - killedAtMs) + 4s;
  while (Status(op, "mode") != "stopped" && SteadyClock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
    QCoreApplication::processEvents();
    const int64_t now = Position(op);
    const int64_t sinceMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                SteadyClock::now() - killedAt)
                                .count();
    worstLead = std::max(worstLead, now - killedAtMs - sinceMs);
    if (readings.empty() || readings.substr(readings.rfind(':') + 1) != std::to_string(now))
      readings += " " + std::to_string(sinceMs) + ":" + std::to_string(now);
  }
  const int64_t tookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - killedAt).count();
  EXPECT_EQ(Status(op, "mode"), "stopped");
  EXPECT_EQ(Status(op, "position"), "3000");
  EXPECT_EQ(mciSendStringA("close tone", nullptr, 0), MCI_NO_ERROR);
  setMediaEngine(nullptr);

  const int64_t leftMs = 3000 - killedAtMs;
  EXPECT_GE(tookMs, leftMs - 300) << "the entry ended early: " << leftMs << " ms were left";
  EXPECT_LT(worstLead, 250) << "the position ran ahead of the clock:" << readings;
  if (heard) {
    heard->Stop();
    const int64_t toneMs = ToneMs(heard->Samples());
    EXPECT_GE(toneMs, 3000 - c.fromMs - 300) << "of " << 3000 - c.fromMs << " ms played";
  }
}

}  // namespace
}  // namespace melvora::platform
