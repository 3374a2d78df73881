#pragma once
// The sound server ended at once (SIGKILL) while the recorder records and the oscilloscope
// captures in the same process, each from a sine source of the server over one connection,
// and the last 0.2 s of an entry plays through the media engine: each round the
// recording must be saved with its message, the oscilloscope stop as "Desliga" does, the entry
// play on to its end and the event loop never stall for 2 s. A private server of the test's own is started again
// for every round. A watchdog ends the program when a round hangs, so a hang is a failure
// instead of a test that never ends.
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

#include "platform/media/media_control.h"
#include "platform/media/media_engine_mpv.h"
#include "real_server_fixture.h"
#include "scope/Base.h"
#include "support/stuck_sound_server.h"
#include "support/watchdog.h"

namespace melvora::testing {

class ServerDeath : public RealServerFixture {
 protected:
  explicit ServerDeath(bool sharedMemory) : server(sharedMemory) {}

  void SetUp() override {
    RecorderFixture::SetUp();
    UseRealServer(server.address());
    UseMediaAndScope();
  }
  void TearDown() override {
    scope.reset();
    EndMediaAndScope();
    RecorderFixture::TearDown();
  }

  // One round: both capture, the server is killed, both must end in time.
  void Round(int round) {
    SCOPED_TRACE(round);
    boxes.clear();
    scopeBoxes.clear();
    if (round > 0) {
      ASSERT_TRUE(server.Start());
    }

    // A source of its own for the oscilloscope: a second stream joining a source gets its
    // first sound only after the source's current block, up to 2 s.
    ASSERT_FALSE(Shell("PULSE_SERVER='" + server.address() +
                       "' pactl load-module module-sine-source source_name=melvora_sine2 "
                       "rate=44100 frequency=880")
                     .empty());
    scope = std::make_unique<Base>();
    scope->show();
    const int scopeSine = scope->DevicesBox().findText("Sine source at 880 Hz");
    ASSERT_GE(scopeSine, 0);
    scope->DevicesBox().setCurrentIndex(scopeSine);
    scope->StartButton().click();
    ASSERT_TRUE(scope->Capturing());
    ASSERT_TRUE(RunUntil([&] { return scope->BlocksCaptured() >= 2; }, 8000))
        << scope->BlocksCaptured() << " blocks drawn, capturing " << scope->Capturing();

    Open();
    const int sine = Child<QComboBox>("cboDev")->findText("Sine source at 440 Hz");
    ASSERT_GE(sine, 0);
    ChooseDevice(sine);
    const std::string path = dir.file("death" + std::to_string(round) + ".wav");
    SetFile(path);
    Press("cmdDo");
    ASSERT_TRUE(RecordingNow()) << (boxes.empty() ? "" : boxes.front());
    ASSERT_TRUE(RunUntil([&] { return w->Session().RecordedMs() > 0; }, 8000));
    ASSERT_TRUE(scope->Capturing());

    const char* fixtures = std::getenv("MELVORA_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    const std::string tone = std::string(fixtures) + "/media/tone.wav";
    ASSERT_EQ(Media("open \"" + tone + "\" alias tone").rfind("error", 0), std::string::npos);
    ASSERT_EQ(Media("seek tone to 2800"), "");
    ASSERT_EQ(Media("play tone"), "");

    StallMeter stalls;
    stalls.Start();
    server.Kill();
    // The recorder's message comes from the event loop, after the recording has ended.
    const bool ended = RunUntil([&] {
      return !RecordingNow() && !boxes.empty() && !scope->Capturing() &&
             Media("status tone mode") == "stopped";
    }, 6000);
    const qint64 longest = stalls.LongestMs();
    EXPECT_TRUE(ended) << "recording " << RecordingNow() << ", scope " << scope->Capturing()
                       << ", entry " << Media("status tone mode");
    EXPECT_EQ(Media("status tone position"), "3000");
    Media("close tone");
    EXPECT_LT(longest, 2000) << "the event loop stalled";
    EXPECT_EQ(boxes, std::vector<std::string>{"Dispositivo de entrada perdido! A gravação foi salva."});
    EXPECT_TRUE(scopeBoxes.empty());
    EXPECT_TRUE(scope->StartButton().isEnabled());
    EXPECT_FALSE(scope->StopButton().isEnabled());
    const auto bytes = ReadBytes(path);
    EXPECT_GT(bytes.size(), 46u);
    EXPECT_TRUE(HeaderMatchesLength(bytes));

    scope->close();
    scope.reset();
    w->close();
    w.reset();
    form = nullptr;
  }

  // A media command's reply, or "error <code>".
  static std::string Media(const std::string& command) {
    char reply[128] = {};
    const platform::MCIERROR e = platform::mciSendStringA(command.c_str(), reply, sizeof reply);
    return e == 0 ? std::string(reply) : "error " + std::to_string(e);
  }

  void Rounds(int count) {
    MELVORA_NEED_PRIVATE_PULSE(server);
    for (int round = 0; round < count && !HasFailure(); ++round) {
      Watchdog watchdog(25, "a round of the server's death");
      Round(round);
    }
  }

  PrivateSoundServer server;
  std::unique_ptr<Base> scope;
};

}  // namespace melvora::testing
