// Files, folders and playlist files dropped on the player's playlist: the entries the add-files
// window would collect for them, in the order dropped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "filepicker/FileList.h"
#include "filepicker/FolderList.h"
#include "filepicker/adiciona.h"
#include "player/PlayerWindow.h"
#include "player/entry_texts.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

namespace fs = std::filesystem;

// The tool tip a list shows for row.
QString ToolTipOf(const QAbstractItemView& list, int row) {
  return list.model()->index(row, 0).data(Qt::ToolTipRole).toString();
}
using testing::Entries;
using testing::Texts;

// The tree:
//   musica.m3u                  the player's default playlist: /m/first.mp3
//   one.mp3  Two.WAV  readme.txt  lista.m3u (/p/x.mp3, /p/y.mp3)
//   album/  c.mp3 B.Mp3 a.wma notes.txt .hidden.mp3 inner/ deep.mp3
class Drop : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path().toStdString();
    fs::create_directories(root_ + "/album/inner");
    for (const char* name : {"one.mp3", "Two.WAV", "readme.txt", "album/c.mp3", "album/B.Mp3",
                             "album/a.wma", "album/notes.txt", "album/.hidden.mp3",
                             "album/inner/deep.mp3"})
      Write(name, "x");
    Write("lista.m3u", "/p/x.mp3\r\n/p/y.mp3\r\n");
    Write("musica.m3u", "/m/first.mp3\r\n");
    player_ = std::make_unique<PlayerWindow>(
        root_, [](const std::string&, char*, uint32_t) { return 0u; });
    player_->Transport().PlayNxtEnabled(false);
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
  }
  QUrl Url(const std::string& name) const {
    return QUrl::fromLocalFile(QString::fromStdString(root_ + "/" + name));
  }

  // Drags urls over the playlist and lets go; true when the playlist took the drop.
  bool DropOnPlaylist(const QList<QUrl>& urls) {
    QWidget* target = player_->LstPlay().viewport();
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);  // the dropped files stay where they are
    return drop.isAccepted();
  }

  QTemporaryDir dir_;
  std::string root_;
  std::unique_ptr<PlayerWindow> player_;
};

TEST_F(Drop, TwoFilesAFolderAndAPlaylistAddTheirEntriesInOrder) {
  ASSERT_TRUE(DropOnPlaylist(
      {Url("one.mp3"), Url("Two.WAV"), Url("album"), Url("readme.txt"), Url("lista.m3u")}));
  // The folder's media files sorted by name, whatever their case; hidden files, other files
  // and the folders inside left out; the playlist's own entries.
  EXPECT_EQ(Entries(player_->Lst()),
            (Texts{"/m/first.mp3", root_ + "/one.mp3", root_ + "/Two.WAV", root_ + "/album/a.wma",
                   root_ + "/album/B.Mp3", root_ + "/album/c.mp3", "/p/x.mp3", "/p/y.mp3"}));
  EXPECT_EQ(Entries(player_->LstPlay()),
            (Texts{"first.mp3", "one.mp3", "Two.WAV", "a.wma", "B.Mp3", "c.mp3", "x.mp3",
                   "y.mp3"}));
}

TEST_F(Drop, AFolderAddsWhatAddAllFilesInTheAddFilesWindowAdds) {
  adiciona window;
  window.SetPlayerLists(player_->Lst(), player_->LstPlay());
  ASSERT_TRUE(window.Dir1().SetPath(root_ + "/album"));
  window.AddAllFiles();
  window.HandOver();
  const Texts paths = Entries(player_->Lst());
  const Texts names = Entries(player_->LstPlay());
  ASSERT_EQ(paths.size(), 4u);  // the default entry and the folder's three media files

  player_->Lst().clear();
  player_->LstPlay().clear();
  AppendEntry(player_->Lst(), "/m/first.mp3");
  AppendEntry(player_->LstPlay(), "first.mp3");
  ASSERT_TRUE(DropOnPlaylist({Url("album")}));
  EXPECT_EQ(Entries(player_->Lst()), paths);
  EXPECT_EQ(Entries(player_->LstPlay()), names);
}

TEST_F(Drop, NothingLocalIsRefusedAndAddsNothing) {
  EXPECT_FALSE(DropOnPlaylist({QUrl(QStringLiteral("https://example.org/a.mp3"))}));
  // A drop of local files that holds nothing playable is taken and adds nothing.
  EXPECT_TRUE(DropOnPlaylist({Url("readme.txt"), Url("missing.mp3")}));
  EXPECT_EQ(Entries(player_->Lst()), Texts{"/m/first.mp3"});
  EXPECT_EQ(player_->LstPlay().count(), 1);
}

TEST_F(Drop, PathsNamedFromTheCurrentFolderBecomeFullPaths) {
  // As the command line names them ("melvora album/c.mp3").
  const fs::path previous = fs::current_path();
  fs::current_path(root_);
  const int added = player_->AddPaths({"album/c.mp3", "./lista.m3u"});
  fs::current_path(previous);
  EXPECT_EQ(added, 3);
  EXPECT_EQ(Entries(player_->Lst()),
            (Texts{"/m/first.mp3", root_ + "/album/c.mp3", "/p/x.mp3", "/p/y.mp3"}));
}

// Every kind the engine plays, and the lists other players write, come in by drop; what does
// not is said once, with how many and why.
TEST_F(Drop, TheAddedKindsAndListsComeInAndWhatIsLeftOutIsSaidOnce) {
  fs::create_directories(root_ + "/more");
  for (const char* name : {"a.flac", "b.OPUS", "c.mkv", "more/d.ogg", "more/e.m4a",
                           "more/cover.jpg", "more/f.webm", "notes.doc"})
    Write(name, "x");
  Write("radio.pls", "[playlist]\nFile1=a.flac\nTitle1=Faixa A\nFile2=http://radio.example/x\n");
  Write("l.xspf", "<playlist><trackList><track><location>more/d.ogg</location>"
                  "<title>Dê</title></track></trackList></playlist>");
  std::vector<QString> said;
  player_->SetMessageBoxHook([&](QMessageBox& box) { said.push_back(box.text()); });
  ASSERT_TRUE(DropOnPlaylist({Url("a.flac"), Url("b.OPUS"), Url("readme.txt"), Url("c.mkv"),
                              Url("more"), Url("radio.pls"), Url("l.xspf"), Url("gone.aac"),
                              Url("notes.doc")}));
  EXPECT_EQ(Entries(player_->Lst()),
            (Texts{"/m/first.mp3", root_ + "/a.flac", root_ + "/b.OPUS", root_ + "/c.mkv",
                   root_ + "/more/d.ogg", root_ + "/more/e.m4a", root_ + "/more/f.webm",
                   root_ + "/a.flac", "http://radio.example/x", root_ + "/more/d.ogg"}));
  EXPECT_EQ(Entries(player_->LstPlay()),
            (Texts{"first.mp3", "a.flac", "b.OPUS", "c.mkv", "d.ogg", "e.m4a", "f.webm", "a.flac",
                   "x", "d.ogg"}));
  // The lists' titles go with their entries; the address is greyed with its reason.
  EXPECT_EQ(EntryTitle(player_->LstPlay(), 7), "Faixa A");
  EXPECT_EQ(player_->EntryTitle(9), "Dê");
  EXPECT_EQ(ToolTipOf(player_->LstPlay(), 7), QStringLiteral("Faixa A"));
  EXPECT_EQ(EntryTitle(player_->LstPlay(), 1), "");
  EXPECT_FALSE(EntryRefusal(player_->LstPlay(), 8).empty());
  EXPECT_EQ(ToolTipOf(player_->LstPlay(), 8).toStdString(), EntryRefusal(player_->LstPlay(), 8));
  EXPECT_TRUE(EntryRefusal(player_->LstPlay(), 7).empty());
  // One message for the three left out (the folder's picture is no loss), with the reasons.
  ASSERT_EQ(said.size(), 1u);
  const QString text = said.front();
  EXPECT_TRUE(text.startsWith(QStringLiteral("3 itens não foram adicionados"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("2 não são arquivos de áudio, de vídeo ou listas")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("readme.txt"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1 não foi encontrado (gone.aac)"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("cover"))) << text.toStdString();

  // A drop that leaves nothing out says nothing.
  ASSERT_TRUE(DropOnPlaylist({Url("a.flac")}));
  EXPECT_EQ(said.size(), 1u);

  // Played, the address keeps its reason (this media service answers every command).
  const std::string reason = EntryRefusal(player_->LstPlay(), 8);
  player_->SelectIndex(8);
  player_->Transport().PlayAction(0);
  EXPECT_EQ(EntryRefusal(player_->LstPlay(), 8), reason);
}

TEST_F(Drop, TheCommandLineTakesTheAddedKindsAndListsNamedFromAnotherFolder) {
  fs::create_directories(root_ + "/lists");
  fs::create_directories(root_ + "/work");
  Write("a.flac", "x");
  Write("lists/mix.m3u", "#EXTM3U\r\n#EXTINF:4,Um\r\n../a.flac\r\n..\\one.mp3\r\n");
  Write("lists/mix.pls", "[playlist]\r\nFile1=../Two.WAV\r\n");
  const fs::path previous = fs::current_path();
  fs::current_path(root_ + "/work");
  const int added = player_->AddPaths({"../a.flac", "../lists/mix.m3u", "../lists/mix.pls"});
  fs::current_path(previous);
  EXPECT_EQ(added, 4);
  EXPECT_EQ(Entries(player_->Lst()), (Texts{"/m/first.mp3", root_ + "/a.flac", root_ + "/a.flac",
                                            root_ + "/one.mp3", root_ + "/Two.WAV"}));
  EXPECT_EQ(player_->EntryTitle(2), "Um");
  EXPECT_EQ(player_->EntryTitle(3), "");
}

TEST_F(Drop, FilesWhoseNamesHoldALineBreakAreLeftOutAndCounted) {
  Write("cr\r.mp3", "x");
  Write("album/lf\n.mp3", "x");
  std::vector<QString> messages;
  player_->SetMessageBoxHook([&](QMessageBox& box) { messages.push_back(box.text()); });
  ASSERT_TRUE(DropOnPlaylist({Url("cr\r.mp3"), Url("one.mp3"), Url("album")}));
  EXPECT_EQ(Entries(player_->Lst()),
            (Texts{"/m/first.mp3", root_ + "/one.mp3", root_ + "/album/a.wma",
                   root_ + "/album/B.Mp3", root_ + "/album/c.mp3"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("2 itens não foram adicionados")))
      << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("2 têm quebras de linha no nome")))
      << messages[0].toStdString();
  // Saved and read again, the list is the one shown: nothing split.
  const std::string saved = root_ + "/saved.m3u";
  ASSERT_TRUE(SavePlaylist(saved, player_->Lst()));
  std::vector<std::string> paths, names;
  LoadPlaylist(saved, paths, names);
  EXPECT_EQ(paths, Entries(player_->Lst()));
  // A drop with nothing left out says nothing.
  ASSERT_TRUE(DropOnPlaylist({Url("Two.WAV")}));
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
}  // namespace melvora
