// Where the lists live: beside a program that may write its folder, in the user's data folder
// for an installed copy; and the message of a save that failed.
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "player/ListsHome.h"
#include "player/entry_texts.h"
#include "player/player_fixture.h"
#include "support/readonly_folder.h"
#include "support/scoped_env.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

using testing::Entries;

TEST(ListsHome, TheDataFolderFollowsTheDesktopsRules) {
  const struct {
    const char* dataHome;
    const char* home;
    std::string folder;
  } cases[] = {
      {"/d/data", "/h/ana", "/d/data/melvora"},
      {nullptr, "/h/ana", "/h/ana/.local/share/melvora"},
      {"", "/h/ana", "/h/ana/.local/share/melvora"},
      {"relative/data", "/h/ana", "/h/ana/.local/share/melvora"},  // not absolute: ignored
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    testing::ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    testing::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserDataFolder(), c.folder) << (c.dataHome ? c.dataHome : "(unset)");
  }
}

// Which kind of copy keeps its lists where, and the "Playlists" folder made in that place.
TEST(ListsHome, TheBuildMarkerAndTheInstalledLayoutDecide) {
  QTemporaryDir root;
  const std::string top = root.path().toStdString();
  namespace fs = std::filesystem;
  auto installLayout = [&](const std::string& prefix) {
    fs::create_directories(prefix + "/bin");
    fs::create_directories(prefix + "/share/applications");
    std::ofstream(prefix + "/share/applications/melvora.desktop") << "[Desktop Entry]\n";
  };
  const std::string dataHome = top + "/data";
  testing::ScopedEnv env("XDG_DATA_HOME", dataHome.c_str());

  // An installation under a prefix the user can write (cmake --install --prefix ~/.local).
  installLayout(top + "/local");
  EXPECT_EQ(ListsFolder(top + "/local/bin"), dataHome + "/melvora");
  EXPECT_TRUE(fs::is_directory(dataHome + "/melvora/Playlists"));
  EXPECT_FALSE(fs::exists(top + "/local/bin/Playlists"));

  // The build's marker wins over a layout that looks installed.
  installLayout(top + "/built");
  std::ofstream(top + "/built/bin/" + BuildMarkerName()) << "";
  EXPECT_EQ(ListsFolder(top + "/built/bin"), top + "/built/bin");
  EXPECT_TRUE(fs::is_directory(top + "/built/bin/Playlists"));

  // A copy unpacked somewhere it may write, and a "bin" folder of another program's prefix.
  fs::create_directories(top + "/unpacked");
  EXPECT_EQ(ListsFolder(top + "/unpacked"), top + "/unpacked");
  EXPECT_TRUE(fs::is_directory(top + "/unpacked/Playlists"));
  fs::create_directories(top + "/other/bin");
  EXPECT_EQ(ListsFolder(top + "/other/bin"), top + "/other/bin");
}

class ListsHomeWindow : public PlayerFixture {
 protected:
  std::string Data() const { return Folder() + "/data/melvora"; }
  std::string ReadAt(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ListsHomeWindow, AnInstalledCopyKeepsItsListsInTheUsersDataFolder) {
  const std::string installed = "/m/a.mp3\r\n/m/b.mp3\r\n";
  ReadOnlyFolder program(Folder() + "/usr-share", {{"musica.m3u", installed}});
  if (!program.ready()) GTEST_SKIP() << "cannot make a read-only folder here";
  const std::string dataHome = Folder() + "/data";
  testing::ScopedEnv env("XDG_DATA_HOME", dataHome.c_str());

  auto player = std::make_unique<PlayerWindow>(Folder() + "/usr-share", Channel());
  EXPECT_EQ(player->ListsFolder(), Data());
  EXPECT_EQ(player->DefaultPlaylistFile(), Data() + "/musica.m3u");
  EXPECT_TRUE(std::filesystem::is_directory(Data() + "/Playlists"));
  // The first start takes the installed list as its starting content.
  EXPECT_EQ(Entries(player->Lst()), (std::vector<std::string>{"/m/a.mp3", "/m/b.mp3"}));

  int messages = 0;
  player->SetMessageBoxHook([&](QMessageBox&) { ++messages; });
  player->SetInputBoxHook([](const QString&, const QString&) { return QStringLiteral("festa"); });
  player->findChild<HoverButton*>(QStringLiteral("grava_lista"))->click();
  EXPECT_EQ(ReadAt(Data() + "/Playlists/festa.m3u"), installed);
  AppendEntry(player->Lst(), "/m/c.mp3");
  AppendEntry(player->LstPlay(), "c.mp3");
  player->Sair();
  EXPECT_EQ(messages, 0);
  EXPECT_EQ(ReadAt(Data() + "/musica.m3u"), installed + "/m/c.mp3\r\n");
  EXPECT_EQ(ReadAt(program.Path("musica.m3u")), installed);  // the installed list stays as it was

  // The next start reads the user's own list.
  player = std::make_unique<PlayerWindow>(Folder() + "/usr-share", Channel());
  EXPECT_EQ(player->Lst().count(), 3);
}

TEST_F(ListsHomeWindow, AWritableProgramFolderKeepsTheListsBesideTheProgram) {
  const std::string dataHome = Folder() + "/data";
  testing::ScopedEnv env("XDG_DATA_HOME", dataHome.c_str());
  Start("/m/a.mp3\r\n");
  EXPECT_EQ(W().ListsFolder(), Folder());
  EXPECT_FALSE(std::filesystem::exists(dataHome));
}

TEST_F(ListsHomeWindow, ASaveThatFailsIsToldOnceInAMessage) {
  // A file where the "Playlists" folder would be made.
  std::filesystem::remove_all(Folder() + "/Playlists");
  WriteFile("Playlists", "");
  std::vector<QString> texts;
  W().SetMessageBoxHook([&](QMessageBox& box) {
    texts.push_back(box.text());
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Melvora"));
    EXPECT_EQ(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
  });
  // "Grava" where no "Playlists" folder can be.
  W().SetInputBoxHook([](const QString&, const QString&) { return QStringLiteral("x"); });
  Click("grava_lista");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].contains(QString::fromStdString(Folder() + "/Playlists/x.m3u")));
  EXPECT_TRUE(texts[0].contains(QStringLiteral("A pasta não existe.")));
  // "Sair" with a folder standing where the default list goes.
  std::filesystem::remove(Folder() + "/musica.m3u");
  std::filesystem::create_directory(Folder() + "/musica.m3u");
  W().Sair();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(texts[1].contains(QStringLiteral("Há uma pasta com esse nome.")));
}

TEST_F(ListsHomeWindow, TheMessageOfAFailedSaveAtTheEndWaitsForNoAnswer) {
  std::filesystem::remove(Folder() + "/musica.m3u");
  std::filesystem::create_directory(Folder() + "/musica.m3u");
  W().show();
  W().Sair();  // returns: the message does not hold the end up
  EXPECT_FALSE(W().isVisible());
  QMessageBox* shown = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) shown = box;
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->isModal());
  EXPECT_TRUE(shown->text().startsWith(QStringLiteral("A lista de reprodução não foi gravada em")));
  // An end that closes every window (a termination signal) closes it too.
  QApplication::closeAllWindows();
  EXPECT_FALSE(shown->isVisible());
}

}  // namespace
}  // namespace melvora
