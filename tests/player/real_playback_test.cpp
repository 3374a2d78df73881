// The one test that plays real files: libmpv with its sound output off, the window's own
// timers running. The first entry ends, the second starts, and after the last the first plays
// again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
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

namespace melvora {
namespace {

using testing::RunUntil;

// Plays the two tones once through and into the wrap, with nothing driven by hand after the first
// play. The selected row shows which entry is on, and the channel's log shows which files were
// opened and in what order.
TEST(RealPlayback, AdvancesThroughTheListAndWrapsToTheFirst) {
  QTemporaryDir folder;
  const auto [first, second] = WriteTonePlaylist(folder);
  ASSERT_FALSE(first.empty()) << "MELVORA_FIXTURES is not set";

  platform::MpvEngineOptions options;
  // With default options the engine would play to the desktop's sound server; switched off, the
  // test needs none.
  options.audioOutput = false;
  platform::setMediaEngine(std::make_shared<platform::MpvMediaEngine>(options));

  // Declared outside the window's block because the channel writes to it by reference and it is
  // read after the window is gone.
  std::vector<std::string> opened;
  {
    PlayerWindow window(folder.path().toStdString(),
                        [&](const std::string& command, char* reply, uint32_t length) {
                          // Dropping the five characters of "open " leaves the operand with its
                          // quotes, so a logged entry looks like "/folder/x.mp3" in double quotes.
                          if (command.rfind("open ", 0) == 0) opened.push_back(command.substr(5));
                          return platform::mciSendStringA(command.c_str(), reply, length);
                        });
    ASSERT_EQ(window.LstPlay().count(), 2);
    window.SelectIndex(0);
    window.Transport().PlayAction(0);
    ASSERT_TRUE(window.Transport().IsPlaying());

    // The window's timers fire only while the event loop runs, so the advance has to be waited for
    // here; the limit only bounds a failure.
    ASSERT_TRUE(RunUntil([&] { return window.SelectedIndex() == 1; }, 10000))
        << "first never ended";
    EXPECT_EQ(window.Transport().CurrentPath(), second);
    EXPECT_TRUE(window.Transport().IsPlaying());
    // The next position tick reads the second file's length (1.5 s, rounded to 2).
    EXPECT_TRUE(RunUntil([&] { return window.Transport().LengthSeconds() == 2; }, 5000));

    ASSERT_TRUE(RunUntil([&] { return window.SelectedIndex() == 0; }, 10000)) << "no wrap";
    EXPECT_EQ(window.Transport().CurrentPath(), first);
    EXPECT_TRUE(window.Transport().IsPlaying());
    // The time display follows the new entry from its start.
    ASSERT_TRUE(RunUntil([&] { return window.Transport().LengthSeconds() == 1; }, 5000));
  }
  const std::string q1 = "\"" + first + "\"", q2 = "\"" + second + "\"";
  // The wrap opens the first file twice, hence four opens for three entries played.
  EXPECT_EQ(opened, (std::vector<std::string>{q1, q2, q1, q1}));
  // Done after the block, so the window is destroyed while its engine is still set.
  platform::setMediaEngine(nullptr);
}

TEST(RealPlayback, AFileThatIsNoMediaIsSteppedOver) {
  QTemporaryDir folder;
  const auto tones = WriteTonePlaylist(folder);
  ASSERT_FALSE(tones.first.empty()) << "MELVORA_FIXTURES is not set";
  const std::string notMedia = folder.path().toStdString() + "/07 não é mídia.mp3";
  std::ofstream(notMedia, std::ios::binary) << "Isto é um texto, não um som.\n";
  // Opening the stream truncates the list already written, leaving the text file as row 0 and the
  // first tone as row 1. The temporary stream closes at the end of the statement, so the list is
  // on disk before the window loads it.
  std::ofstream(folder.path().toStdString() + "/musica.m3u", std::ios::binary)
      << notMedia << "\r\n" << tones.first << "\r\n";

  platform::MpvEngineOptions options;
  options.audioOutput = false;
  platform::setMediaEngine(std::make_shared<platform::MpvMediaEngine>(options));
  {
    PlayerWindow window(folder.path().toStdString(), nullptr);
    window.SelectIndex(0);
    window.Transport().PlayAction(0);
    ASSERT_TRUE(RunUntil([&] { return window.SelectedIndex() == 1; }, 5000)) << "no step over";
    EXPECT_EQ(window.Transport().CurrentPath(), tones.first);
    EXPECT_TRUE(window.Transport().IsPlaying());
    const QModelIndex bad = window.LstPlay().model()->index(0, 0);
    EXPECT_TRUE(bad.data(Qt::ToolTipRole).toString().contains(QStringLiteral("mídia")));
  }
  platform::setMediaEngine(nullptr);
}

}  // namespace
}  // namespace melvora
