// The playlist's keys and the order Tab walks the window in.
#include <QTest>
#include <functional>
#include <utility>

#include "player/entry_texts.h"
#include "player/player_fixture.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

using Keys = PlayerFixture;

using testing::Entries;

TEST_F(Keys, EnterPlaysTheSelectedEntryAsADoubleClickDoes) {
  // Each way from the same start: entry a playing, entry b chosen.
  auto from = [this](const std::function<void()>& choose) {
    Start("/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
    PlayEntry(0);
    choose();
    return std::make_pair(Sent(), T().CurrentPath());
  };
  const auto byDoubleClick = from([this] { DoubleClickEntry(1); });
  EXPECT_EQ(byDoubleClick.first,
            (Commands{"close " + A, "open " + B, "play " + B}));
  for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    const auto byKey = from([&] {
      W().SelectIndex(1);
      QTest::keyClick(&W().LstPlay(), enter);
    });
    EXPECT_EQ(byKey, byDoubleClick) << enter;
  }
  // No entry selected: nothing to play, nothing sent.
  W().SelectIndex(-1);
  QTest::keyClick(&W().LstPlay(), Qt::Key_Return);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Keys, SpacePausesAndResumesAsPausarDoes) {
  PlayEntry(0);
  QTest::keyClick(&W().LstPlay(), Qt::Key_Space);
  EXPECT_TRUE(T().Paused());
  EXPECT_EQ(Sent(), Commands{"Stop " + A});
  EXPECT_EQ(W().SelectedIndex(), 0);  // the key selects nothing of its own
  QTest::keyClick(&W().LstPlay(), Qt::Key_Space);
  EXPECT_FALSE(T().Paused());
  EXPECT_EQ(Sent(), Commands{"play " + A});
}

TEST_F(Keys, DeleteRemovesTheSelectedEntryAsDeletarDoes) {
  W().SelectIndex(1);
  Click("deletar");
  const auto pathsByButton = Entries(W().Lst());
  const auto namesByButton = Entries(W().LstPlay());
  EXPECT_EQ(namesByButton, (std::vector<std::string>{"a.mp3", "c.mp3"}));

  Start("/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
  W().SelectIndex(1);
  QTest::keyClick(&W().LstPlay(), Qt::Key_Delete);
  EXPECT_EQ(Entries(W().Lst()), pathsByButton);
  EXPECT_EQ(Entries(W().LstPlay()), namesByButton);
  EXPECT_EQ(W().SelectedIndex(), -1);
  // Nothing selected: nothing removed.
  QTest::keyClick(&W().LstPlay(), Qt::Key_Delete);
  EXPECT_EQ(W().LstPlay().count(), 2);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Keys, TabWalksThePlaylistAndTheButtonsFromTopLeftToBottomRight) {
  // The chain Tab follows, as Qt walks it: every control that takes focus by Tab.
  std::vector<std::string> chain;
  QWidget* const first = &W().LstPlay();
  QWidget* w = first;
  do {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(&W()) &&
        w->window() == &W())
      chain.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
  } while (w != first && chain.size() < 40);
  EXPECT_EQ(chain, (std::vector<std::string>{
                       "LstPlay", "sobre", "retrocede", "avanca", "tocar", "pausar", "parar",
                       "limpa", "carrega_lista", "grava_lista", "carrega", "deletar", "gravador",
                       "ligar_osc", "desliga_osc", "Sair"}));
}

}  // namespace
}  // namespace melvora
