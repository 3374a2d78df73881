// The oscilloscope against the real PulseAudio test server: a tone played into the null sink,
// captured from the sink's monitor.
#include "scope/Base.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <QTemporaryFile>

#include "platform/wavein/wave_in_test_support.h"
#include "support/server_tone.h"
#include "scope/scope_fixture.h"

using namespace melvora;
using namespace melvora::testing;

namespace {

class ScopePulse : public ScopeFixture {
 protected:
  void SetUp() override {
    ScopeFixture::SetUp();
    platform::setWaveInBackend(nullptr);  // the real backend
  }
  void TearDown() override {
    ScopeFixture::TearDown();
    if (!primer_.empty()) Shell("kill " + primer_);
    tone_.reset();
  }

  // Plays a tone into the null sink and brings the sink down to a short latency. An idle
  // null sink renders in blocks of up to 2 s, and a stream that joins it may wait that long
  // for its first data, as long as the window's limit for one block; a sound card starts at
  // once. A reader of the monitor asking for 20 ms holds the sink there; once its first data
  // has arrived, the window's stream is served as a card's would be.
  bool PlayTone(int frequency) {
    tone_.emplace(frequency);
    if (!tone_->Playing() || !primerFile_.open()) return false;
    primer_ = Shell("parec --raw --latency-msec=20 -d melvora_null.monitor > " +
                    primerFile_.fileName().toStdString() + " 2>/dev/null & echo $!");
    return !primer_.empty() && RunUntil([&] { return primerFile_.size() > 0; }, 8000);
  }

  std::optional<ServerTone> tone_;
  std::string primer_;
  QTemporaryFile primerFile_;
};

// How often the samples cross the middle (128), with a margin so that a sample resting on
// the middle is no crossing.
int MiddleCrossings(const std::vector<int>& v) {
  int crossings = 0;
  int side = 0;
  for (int s : v) {
    const int now = s > 136 ? 1 : s < 120 ? -1 : 0;
    if (now != 0 && side != 0 && now != side) ++crossings;
    if (now != 0) side = now;
  }
  return crossings;
}

TEST_F(ScopePulse, AToneIntoTheNullSinkCrossesTheMiddleAsOftenAsItsFrequencyImplies) {
  MELVORA_NEED_PULSE();
  constexpr int kFrequency = 440;  // the test server's own tone (ServerTone)
  ASSERT_TRUE(PlayTone(kFrequency));
  Base& w = Show();
  ASSERT_TRUE(boxes.empty());
  const int monitor = w.DevicesBox().findText(QStringLiteral("Monitor of Melvora_Null"));
  ASSERT_GE(monitor, 0);
  w.DevicesBox().setCurrentIndex(monitor);
  w.StartButton().click();
  ASSERT_TRUE(w.Capturing());
  ASSERT_TRUE(RunUntil([&] { return w.BlocksCaptured() >= 10; }, 8000)) << w.BlocksCaptured();
  w.StopButton().click();
  ASSERT_TRUE(RunUntil([&] { return !w.Capturing(); }, 3000));
  EXPECT_TRUE(boxes.empty());

  // The left trace as drawn: for each sample, the row its point lies on, read back from the
  // picture, must be the row of the sample's value.
  // (The last sample lies on the right edge itself, the first pixel beyond the box.)
  std::vector<int> left;
  for (int k = 0; k < 256; ++k) {
    left.push_back(w.Block()[2 * k]);
    if (k < 255) {
      EXPECT_TRUE(SampleShown(w.Scope(0), k, w.Block()[2 * k])) << k;
    }
  }
  // 256 frames at 11025 Hz hold 256 * f / 11025 periods, two crossings each.
  const double expected = 2.0 * 256 * kFrequency / 11025.0;
  EXPECT_NEAR(MiddleCrossings(left), expected, 2.0);
  // A tone, not a flat line: the samples swing well away from the middle.
  EXPECT_GT(*std::max_element(left.begin(), left.end()), 160);
  EXPECT_LT(*std::min_element(left.begin(), left.end()), 96);
}

}  // namespace
