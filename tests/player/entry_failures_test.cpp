// Entries that cannot be opened: the advance steps over them, the list marks them with the
// reason until they play again, and a list where nothing opens stops after one round, told once.
#include <QMessageBox>
#include <utility>
#include <vector>

#include "player/EntryFailures.h"
#include "ui/Playlist.h"
#include "player/player_fixture.h"

namespace melvora {
namespace {

class EntryFailure : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    engine_->addInvalidFile("/m/broken.mp3");  // exists, but is no media file
  }
  void StartWithHook(const std::string& playlist) {
    Start(playlist);
    W().SetMessageBoxHook([this](QMessageBox& box) { messages_.push_back(box.text()); });
  }
  // Runs the advance while it has a step over to make, at most limit ticks; returns how many.
  // One tick may step over several entries.
  int StepOver(int limit = 10) {
    int ticks = 0;
    while (T().StepOverDue() && ticks < limit) {
      T().AdvanceTick();
      ++ticks;
    }
    return ticks;
  }
  QVariant Tip(int index) { return W().LstPlay().model()->index(index, 0).data(Qt::ToolTipRole); }
  bool Greyed(int index) {
    return W().LstPlay().model()->index(index, 0).data(Qt::ForegroundRole).isValid();
  }
  // The device operands of the "open" commands sent since the last call.
  std::vector<std::string> Opens() {
    std::vector<std::string> opens;
    for (const std::string& c : Sent())
      if (c.rfind("open ", 0) == 0) opens.push_back(c.substr(5));
    return opens;
  }

  std::vector<QString> messages_;
};

TEST_F(EntryFailure, TheAdvanceStepsOverAMissingAndANonMediaEntry) {
  StartWithHook("/m/a.mp3\r\n/m/sumiu.mp3\r\n/m/broken.mp3\r\n/m/c.mp3\r\n");
  PlayEntry(0);
  engine_->advance(205000);
  Tick();
  T().AdvanceTick();  // the end of a: on to the missing entry, which cannot be opened, and on
  StepOver();
  EXPECT_FALSE(T().StepOverDue());
  EXPECT_EQ(W().SelectedIndex(), 3);
  EXPECT_EQ(Opens(), (std::vector<std::string>{"\"/m/sumiu.mp3\"", "\"/m/broken.mp3\"", C}));
  EXPECT_TRUE(T().IsPlaying());
  EXPECT_EQ(T().CurrentPath(), "/m/c.mp3");

  EXPECT_EQ(Tip(1).toString(), EntryFailures::Reason(platform::MCIERR_FILE_NOT_FOUND));
  EXPECT_TRUE(Tip(1).toString().contains(QStringLiteral("não existe")));
  EXPECT_TRUE(Tip(2).toString().contains(QStringLiteral("não é um arquivo de mídia")));
  EXPECT_TRUE(Greyed(1) && Greyed(2));
  EXPECT_FALSE(Tip(0).isValid() || Tip(3).isValid() || Greyed(0) || Greyed(3));
  EXPECT_TRUE(messages_.empty());  // the list played on: nothing to say
}

TEST_F(EntryFailure, ADoubleClickOnABadEntryPlaysTheNextAndTheMarkGoesWhenItPlays) {
  StartWithHook("/m/a.mp3\r\n/m/b.mp3\r\n");
  engine_->addInvalidFile("/m/b.mp3");  // b is damaged for now
  DoubleClickEntry(1);
  EXPECT_TRUE(Greyed(1));
  EXPECT_EQ(StepOver(), 1);  // at the end of the list: the first entry
  EXPECT_EQ(W().SelectedIndex(), 0);
  EXPECT_TRUE(T().IsPlaying());
  EXPECT_EQ(T().CurrentPath(), "/m/a.mp3");

  engine_->addFile("/m/b.mp3", 3725000);  // mended
  PlayEntry(1);
  EXPECT_TRUE(T().IsPlaying());
  EXPECT_FALSE(Greyed(1));
  EXPECT_FALSE(Tip(1).isValid());
}

TEST_F(EntryFailure, AListWhereNothingPlaysStopsAfterOneRoundAndSaysSoOnce) {
  StartWithHook("/m/x.mp3\r\n/m/broken.mp3\r\n/m/y.mp3\r\n");
  PlayEntry(1);
  Sent();
  // 1 (the user's), 2, then 0 at the wrap, which the advance starts twice.
  EXPECT_GE(StepOver(), 1);
  EXPECT_FALSE(T().StepOverDue());
  EXPECT_EQ(Opens(), (std::vector<std::string>{"\"/m/y.mp3\"", "\"/m/x.mp3\"", "\"/m/x.mp3\""}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], EntryFailures::RoundFailedText());
  // Stopped: the ticks that follow send nothing and say nothing more.
  for (int i = 0; i < 5; ++i) {
    T().PositionTick();
    T().AdvanceTick();
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(Greyed(0) && Greyed(1) && Greyed(2));

  // A play the user starts again is a new round, told once more.
  PlayEntry(0);
  EXPECT_GE(StepOver(), 1);
  EXPECT_EQ(Opens(), (std::vector<std::string>{"\"/m/broken.mp3\"", "\"/m/y.mp3\""}));
  EXPECT_EQ(messages_.size(), 2u);
}

TEST_F(EntryFailure, OneBadEntryAloneIsARoundAndPlayWithNothingSelectedIsNone) {
  StartWithHook("/m/sumiu.mp3\r\n");
  T().PlayAction(0);  // nothing selected: no entry failed
  EXPECT_FALSE(T().StepOverDue());
  EXPECT_TRUE(messages_.empty());
  PlayEntry(0);
  EXPECT_FALSE(T().StepOverDue());
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(Greyed(0));
}

TEST_F(EntryFailure, AStepOverLeftWhenTheListIsClearedStartsNothingLater) {
  StartWithHook("/m/sumiu.mp3\r\n/m/a.mp3\r\n");
  PlayEntry(0);
  ASSERT_TRUE(T().StepOverDue());
  Click("limpa");
  EXPECT_EQ(StepOver(), 1);
  AppendEntry(W().Lst(), "/m/a.mp3");
  AppendEntry(W().LstPlay(), "a.mp3");
  T().AdvanceTick();
  EXPECT_TRUE(Opens().empty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(EntryFailure, ALongRunOfMissingFilesIsGoneThroughManyAtATick) {
  // A disk that is not there: hundreds of entries fail one after another before one plays.
  std::string playlist;
  for (int i = 0; i < 500; ++i) playlist += "/fora/" + std::to_string(i) + ".mp3\r\n";
  StartWithHook(playlist + "/m/a.mp3\r\n");
  PlayEntry(0);
  const int ticks = StepOver(500);
  EXPECT_LT(ticks, 100);  // far fewer ticks than entries
  EXPECT_FALSE(T().StepOverDue());
  EXPECT_EQ(W().SelectedIndex(), 500);
  EXPECT_TRUE(T().IsPlaying());
  EXPECT_TRUE(Greyed(499));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(EntryFailure, TheMessageShownWithoutBlockingGoesWithTheWindow) {
  Start("/m/sumiu.mp3\r\n");  // no hook: the box is shown for real
  auto shown = [] {
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w))
        boxes += box->isVisible() && box->text() == EntryFailures::RoundFailedText();
    return boxes;
  };
  PlayEntry(0);
  EXPECT_EQ(shown(), 1);
  EXPECT_TRUE(W().isEnabled());  // not modal: the window goes on answering
  W().Sair();
  EXPECT_EQ(shown(), 0);  // it would otherwise keep the program running
}

}  // namespace
}  // namespace melvora
