// The player heard through the sound server: the window plays a two-entry list with the
// desktop's sound output (a private PulseAudio server in the test run), and a recording of the
// server's sink shows how much of each entry was played and how long the silence between them
// lasted.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "player/PlayerWindow.h"
#include "player/tone_playlist.h"
#include "support/event_loop.h"
#include "support/sink_recorder.h"
#include "support/sound_server.h"

namespace melvora {
namespace {

using testing::RunUntil;

using testing::SinkRecorder;
using Clock = std::chrono::steady_clock;

double Ms(size_t samples) { return 1000.0 * double(samples) / SinkRecorder::kRate; }

// The stretches of sound in a recording: samples above level, apart by at least 10 ms of
// samples at or below it (a tone crosses zero within a sample or two).
struct Stretch {
  size_t begin, end;
};
std::vector<Stretch> SoundStretches(const std::vector<int16_t>& s, int level) {
  const size_t minGap = SinkRecorder::kRate / 100;
  std::vector<Stretch> out;
  size_t quiet = minGap;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(int(s[i])) <= level) {
      ++quiet;
      continue;
    }
    if (quiet >= minGap || out.empty())
      out.push_back({i, i + 1});
    else
      out.back().end = i + 1;
    quiet = 0;
  }
  return out;
}

// The tone's frequency in a stretch, from its zero crossings.
double Frequency(const std::vector<int16_t>& s, const Stretch& st) {
  size_t crossings = 0;
  for (size_t i = st.begin + 1; i < st.end; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  return double(crossings) / 2 / (double(st.end - st.begin) / SinkRecorder::kRate);
}

// A loaded machine may let the sound output run dry for a few milliseconds inside an entry;
// the pieces of one entry are joined again. Entries next to each other have different tones,
// so two entries are never joined.
std::vector<Stretch> JoinDropouts(const std::vector<int16_t>& s, std::vector<Stretch> heard) {
  std::vector<Stretch> out;
  for (const Stretch& st : heard) {
    if (!out.empty() && st.end - st.begin > SinkRecorder::kRate / 100 &&
        std::fabs(Frequency(s, st) / Frequency(s, out.back()) - 1) < 0.1) {
      std::printf("joined a dropout of %.1f ms at %.1f ms\n", Ms(st.begin - out.back().end), Ms(out.back().end));
      out.back().end = st.end;
    } else {
      out.push_back(st);
    }
  }
  return out;
}

TEST(RealSound, EveryEntryIsHeardWholeAndTheNextFollowsOnceOpened) {
  MELVORA_NEED_PULSE();
  // 1.0 s of 440 Hz, 1.5 s of 660 Hz: both end in the half second where their whole seconds
  // already read equal.
  QTemporaryDir folder;
  const auto [first, second] = WriteTonePlaylist(folder);
  ASSERT_FALSE(first.empty()) << "MELVORA_FIXTURES is not set";
  platform::setMediaEngine(std::make_shared<platform::MpvMediaEngine>());

  SinkRecorder recorder;
  ASSERT_TRUE(recorder.ok());
  recorder.WaitForNextPiece();

  // How long each start took, from the close of the entry before to the return of its play.
  std::vector<double> startMs;
  Clock::time_point closing{};
  int opens = 0;
  {
    PlayerWindow window(folder.path().toStdString(),
                        [&](const std::string& command, char* reply, uint32_t length) {
                          if (command.rfind("close ", 0) == 0) closing = Clock::now();
                          const uint32_t e = platform::mciSendStringA(command.c_str(), reply, length);
                          if (command.rfind("open ", 0) == 0) ++opens;
                          if (command.rfind("play ", 0) == 0)
                            startMs.push_back(
                                std::chrono::duration<double, std::milli>(Clock::now() - closing)
                                    .count());
                          return e;
                        });
    ASSERT_EQ(window.LstPlay().count(), 2);
    window.SelectIndex(0);
    window.Transport().PlayAction(0);
    // Until the wrap has started the first entry again (its two starts), and a little more.
    ASSERT_TRUE(RunUntil([&] { return opens == 4; }, 10000)) << "the list did not wrap";
    RunUntil([] { return false; }, 300);
  }
  platform::setMediaEngine(nullptr);
  recorder.WaitForNextPiece();

  const std::vector<Stretch> heard =
      JoinDropouts(recorder.Samples(), SoundStretches(recorder.Samples(), 2000));
  ASSERT_GE(heard.size(), 3u);
  for (const Stretch& s : heard)
    std::printf("heard %.1f ms to %.1f ms (%.1f ms)\n", Ms(s.begin), Ms(s.end), Ms(s.end - s.begin));
  for (double ms : startMs) std::printf("start took %.1f ms\n", ms);
  EXPECT_NEAR(Ms(heard[0].end - heard[0].begin), 1000.0, 50.0);
  EXPECT_NEAR(Ms(heard[1].end - heard[1].begin), 1500.0, 50.0);
  // The silence between two entries is the next one's start (close, open, play), with the same
  // 50 ms allowed for the end to be seen and the sound output to begin (100 ms on PipeWire,
  // whose pulse server starts a new stream on the graph's next cycles).
  ASSERT_GE(startMs.size(), 3u);
  const double allowed = testing::OnPipeWire() ? 100.0 : 50.0;
  EXPECT_LE(Ms(heard[1].begin - heard[0].end), startMs[1] + allowed);
  EXPECT_LE(Ms(heard[2].begin - heard[1].end), startMs[2] + allowed);
}

}  // namespace
}  // namespace melvora
