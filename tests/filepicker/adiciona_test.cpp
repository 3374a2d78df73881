// The add-files window on a temporary folder tree, on its own and opened by the player window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStorageInfo>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "filepicker/DriveList.h"
#include "filepicker/FileList.h"
#include "filepicker/FolderList.h"
#include "filepicker/InstallAddFiles.h"
#include "filepicker/adiciona.h"
#include "player/PlayerWindow.h"
#include "player/entry_texts.h"
#include "support/temp_folder.h"
#include "ui/HoverButton.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

namespace fs = std::filesystem;

// The tool tip a list shows for row.
QString ToolTipOf(const QAbstractItemView& list, int row) {
  // Reading through the model lets one helper serve list and tree views alike, and a row without a
  // tool tip gives an empty string.
  return list.model()->index(row, 0).data(Qt::ToolTipRole).toString();
}
using testing::Entries;
using testing::Texts;

// The tree:
//   musica.m3u                 the player's default playlist, one entry
//   music/  A.MP3 b.Wav c.mp3 notes.txt .hidden.mp3 d.mp3.part sub/ x.mp3  (the current folder)
//   Playlists/  b.m3u A.M3U c.m3u other.txt
class AddFiles : public ::testing::Test {
 protected:
  // Builds the tree first and enters music/ last, after saving the old working folder, because the
  // add-files window takes the process's current folder as its start. The names mix upper and
  // lower case to exercise the matching and sorting. musica.m3u gives the player its first entry,
  // /m/first.mp3, which the hand-over tests expect ahead of anything added.
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    root_ = dir_.path().string();
    music_ = root_ + "/music";
    lists_ = root_ + "/Playlists";
    fs::create_directories(music_ + "/sub");
    fs::create_directories(lists_);
    for (const char* name : {"A.MP3", "b.Wav", "c.mp3", "notes.txt", ".hidden.mp3", "d.mp3.part"})
      Write(music_ + "/" + name, "x");
    Write(music_ + "/sub/x.mp3", "x");
    Write(lists_ + "/b.m3u", "/p/b1.mp3\r\n/p/b2.mp3\r\n");
    Write(lists_ + "/A.M3U", "/p/a1.mp3\r\n");
    Write(lists_ + "/c.m3u", "/p/c1.mp3\r\n");
    Write(lists_ + "/other.txt", "/p/no.mp3\r\n");
    Write(root_ + "/musica.m3u", "/m/first.mp3\r\n");
    previous_ = fs::current_path();
    fs::current_path(music_);
  }
  // The player goes first, while its folder is still the current one. The working folder belongs
  // to the whole process, so it is put back before dir_ is destroyed and before another test
  // starts.
  void TearDown() override {
    player_.reset();
    fs::current_path(previous_);
  }

  // Binary mode keeps the \r\n bytes of the playlists as given. The stream is a temporary, so the
  // file is closed and complete when the call returns.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // A player over no media service, with the add-files window installed as the program does.
  PlayerWindow& Player() {
    // Built on first use, so a test can write further files or playlists before the player starts,
    // and tests of the window alone never create one. The callback answers 0 to every call.
    if (!player_) {
      player_ = std::make_unique<PlayerWindow>(
          root_, [](const std::string&, char*, uint32_t) { return 0u; });
      player_->Transport().PlayNxtEnabled(false);
      InstallAddFiles(*player_);
    }
    return *player_;
  }
  // The first press also builds the player through Player(). click() runs the button's handlers
  // before it returns, so the effects can be checked on the next line. ASSERT_NE leaves only this
  // helper, not the test that called it.
  void Press(const char* button) {
    auto* b = Player().findChild<HoverButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }
  // The add-files window the player has loaded; fails the test when there is none.
  adiciona& Window() {
    // The cast gives null both when no window is loaded and when the widget is of another class.
    // This helper only looks the window up, so a button that loads it has to be pressed first.
    // EXPECT_NE is used because the ASSERT forms return void and do not compile in a function that
    // returns a reference.
    auto* window = qobject_cast<adiciona*>(Player().AddFilesWindow());
    EXPECT_NE(window, nullptr);
    return *window;
  }

  // A user's double-click on item index of a list.
  static void DoubleClick(QAbstractItemView& view, const QModelIndex& index) {
    // visualRect is only meaningful once the view has been laid out, so the window is shown and
    // the layout forced before the click position is computed.
    view.window()->show();
    view.doItemsLayout();
    const QPoint on = view.visualRect(index).center();
    // A plain click comes first, as from a user, and makes the item current before the
    // double-click arrives. Both go to the viewport because visualRect is given in viewport
    // coordinates.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, on);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, on);
  }
  static void DoubleClickFile(adiciona& w, int row) {
    DoubleClick(w.File1(), w.File1().model()->index(row, 0));
  }
  // Sends real mouse events to the middle of the button, where Press calls click() directly. It
  // takes the add-files window, while Press searches the player.
  static void ClickButton(adiciona& w, const char* name) {
    auto* b = w.findChild<HoverButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }

  // Declared first and so destroyed last: the folder outlives every other member, player_
  // included.
  testing::TempFolder dir_{"filepicker_adiciona_test"};
  std::string root_, music_, lists_;
  fs::path previous_;
  std::unique_ptr<PlayerWindow> player_;
};

TEST_F(AddFiles, ControlsStandAtTheirPlacesWithTheirCaptionsFontsAndColours) {
  adiciona w;
  EXPECT_EQ(w.objectName(), QStringLiteral("adiciona"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Adiciona arquivos"));
  EXPECT_EQ(w.size(), QSize(353, 466));
  // Equal minimum and maximum sizes mean the user cannot resize the window.
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  const Qt::WindowFlags flags = w.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  // Positions and sizes are in units of fifteen to a pixel, divided out in the loop below. Titleb
  // at 720, 120 with size 4410 by 465 must stand at pixel 48, 8 and measure 294 by 31. A null
  // caption or a default colour means that this property is not checked for the control.
  const struct {
    const char* name;
    int left, top, width, height;
    const char* caption;
    QColor background;
  } controls[] = {
      {"Image1", 240, 120, 480, 480, nullptr, {}},
      {"Titleb", 720, 120, 4410, 465, "Adiciona arquivos", {}},
      {"Drive1", 480, 840, 3375, 315, nullptr, QColor(255, 128, 128)},
      {"Dir1", 480, 1200, 4335, 1665, nullptr, QColor(128, 255, 255)},
      {"File1", 480, 2880, 4335, 1395, nullptr, QColor(128, 255, 128)},
      {"LstFiles", 480, 4320, 4335, 1395, nullptr, QColor(255, 255, 128)},
      {"arquivos_sel", 120, 5880, 1695, 975, "Adiciona o arquivo selecionado", {}},
      {"adiciona_arq", 1800, 5880, 1695, 975, "Adiciona todos os arquivos", {}},
      {"cancela", 3480, 5880, 1695, 975, "Cancela", {}},
  };
  for (const auto& c : controls) {
    auto* control = w.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15))
        << c.name;
    if (c.caption) {
      QString text;
      // Only buttons and labels carry a caption. A control of any other kind leaves text empty,
      // and the comparison then fails.
      if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
      if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
      EXPECT_EQ(text, QString::fromUtf8(c.caption)) << c.name;
    }
    // A default-constructed QColor is invalid, which is how rows without a background skip this
    // check.
    if (c.background.isValid()) {
      EXPECT_EQ(control->palette().color(QPalette::Base), c.background) << c.name;
    }
  }
  // The window is never shown here, so isVisible() would be false for every control. isHidden() is
  // true only for a control hidden explicitly, which is what has to be proved.
  EXPECT_TRUE(w.LstOrg().isHidden());
  EXPECT_EQ(w.File1().Pattern(),
            QStringLiteral("*.mp3;*.mp2;*.mp1;*.wma;*.wav;*.wmv;*.avi;*.ogg;*.oga;*.opus;*.flac;"
                           "*.m4a;*.aac;*.mka;*.webm;*.mkv;*.mp4"));

  // The designed faces resolve to their installed metric-compatible families.
  const struct {
    const char* name;
    const char* family;
    double points;
  } fonts[] = {{"Titleb", "Liberation Mono", 20.25},
               {"arquivos_sel", "Liberation Serif", 9.75},
               {"adiciona_arq", "Liberation Serif", 9.75},
               {"cancela", "Liberation Serif", 12}};
  for (const auto& f : fonts) {
    const QFont font = w.findChild<QWidget*>(QString::fromLatin1(f.name))->font();
    // QFontInfo reports the family actually used after font matching, while QFont::family() would
    // only repeat the requested name. The check therefore needs the Liberation fonts on the
    // machine.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(f.family)) << f.name;
    EXPECT_DOUBLE_EQ(font.pointSizeF(), f.points) << f.name;
    EXPECT_TRUE(font.bold()) << f.name;
  }
  auto* title = w.findChild<QLabel*>(QStringLiteral("Titleb"));
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(title->alignment(), Qt::AlignCenter);
  for (const char* name : {"arquivos_sel", "adiciona_arq", "cancela"})
    EXPECT_EQ(w.findChild<HoverButton*>(QString::fromLatin1(name))->HoverForeColor(),
              QColor(255, 0, 0))
        << name;
  EXPECT_EQ(w.findChild<HoverButton*>(QStringLiteral("cancela"))->HoverBackColor(),
            QColor(255, 255, 0));
  EXPECT_FALSE(w.findChild<HoverButton*>(QStringLiteral("arquivos_sel"))->HoverBackColor());
}

TEST_F(AddFiles, StartsAtTheCurrentFolderShowingMediaFilesWhateverTheCaseOfTheirNames) {
  adiciona w;
  EXPECT_EQ(w.Dir1().Path(), music_);
  EXPECT_EQ(w.File1().Path(), music_);
  // The pattern is in lower case, yet A.MP3 and b.Wav match. notes.txt, the dot file .hidden.mp3
  // and d.mp3.part, whose last extension is not a media one, stay out, and so does the file inside
  // sub/.
  EXPECT_EQ(Entries(w.File1()), (Texts{"A.MP3", "b.Wav", "c.mp3"}));
  // The volume list starts at the volume that holds the current folder.
  EXPECT_EQ(w.Drive1().Drive(),
            QStorageInfo(QString::fromStdString(music_)).rootPath().toStdString());
  EXPECT_EQ(w.LstOrg().count(), 0);
  EXPECT_EQ(w.LstFiles().count(), 0);

  // A file added since shows once the list is read again.
  Write(music_ + "/e.WMA", "x");
  // false selects the media pattern, and the call also reads the folder again. e.WMA matches *.wma
  // in spite of its case.
  w.SetMode(false);
  EXPECT_EQ(Entries(w.File1()), (Texts{"A.MP3", "b.Wav", "c.mp3", "e.WMA"}));
}

TEST_F(AddFiles, FoldersAreOpenedInTheFolderListAndTheFileListFollows) {
  adiciona w;
  ASSERT_TRUE(w.Dir1().SetPath(root_));
  // The chain down from the volume's root ends at the current folder, whose folders follow.
  QTreeWidgetItem* current = w.Dir1().currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(FolderList::FolderOf(current), root_);
  // Folders only: musica.m3u lies beside these two but gets no item. music before Playlists shows
  // that the order ignores case, since in byte order the capital P would come first.
  ASSERT_EQ(current->childCount(), 2);
  EXPECT_EQ(current->child(0)->text(0), QStringLiteral("music"));
  EXPECT_EQ(current->child(1)->text(0), QStringLiteral("Playlists"));
  EXPECT_EQ(FolderList::FolderOf(w.Dir1().topLevelItem(0)), w.Dir1().Root());
  EXPECT_EQ(w.File1().Path(), root_);
  // musica.m3u is in this folder, but the media pattern does not include playlists.
  EXPECT_EQ(w.File1().count(), 0);

  // The item pointer is not used past this double-click. The next step asks for currentItem()
  // again, which is then music, with sub as its first child.
  DoubleClick(w.Dir1(), w.Dir1().indexFromItem(current->child(0)));
  EXPECT_EQ(w.Dir1().Path(), music_);
  EXPECT_EQ(w.File1().Path(), music_);
  EXPECT_EQ(Entries(w.File1()), (Texts{"A.MP3", "b.Wav", "c.mp3"}));

  // Enter opens the chosen folder as a double-click does.
  w.Dir1().setCurrentItem(w.Dir1().currentItem()->child(0));
  QTest::keyClick(&w.Dir1(), Qt::Key_Return);
  EXPECT_EQ(w.Dir1().Path(), music_ + "/sub");
  EXPECT_EQ(Entries(w.File1()), (Texts{"x.mp3"}));
  ASSERT_TRUE(w.Dir1().SetPath(music_));

  // A folder that cannot be listed changes nothing.
  EXPECT_FALSE(w.Dir1().SetPath(root_ + "/missing"));
  // c.mp3 exists but is a file, so it is refused just like the missing folder above, and both
  // lists keep their paths.
  EXPECT_FALSE(w.File1().SetPath(music_ + "/c.mp3"));
  EXPECT_EQ(w.Dir1().Path(), music_);
  EXPECT_EQ(w.File1().Path(), music_);
}

TEST_F(AddFiles, ChoosingTheRootVolumeShowsTheRootFolderWithoutADoubledSeparator) {
  adiciona w;
  ASSERT_GT(w.Drive1().count(), 0);
  // One choice has to travel the whole chain: the volume list moves the folder list, and the file
  // list follows that.
  w.Drive1().Choose(0);  // the root file system comes first
  EXPECT_EQ(w.Drive1().Drive(), "/");
  EXPECT_EQ(w.Dir1().Path(), "/");
  EXPECT_EQ(w.Dir1().Root(), "/");
  EXPECT_EQ(w.File1().Path(), "/");

  // A folder text that already ends in a separator gets no second one.
  ASSERT_TRUE(w.File1().SetPath(music_ + "/"));
  // The path is kept exactly as given, trailing separator included, so joining it to a file name
  // has to look at its last character: music/ and A.MP3 give music/A.MP3, with one separator.
  EXPECT_EQ(w.File1().Path(), music_ + "/");
  w.File1().setCurrentRow(0);
  w.AddChosenFile();
  EXPECT_EQ(Entries(w.LstOrg()), (Texts{music_ + "/A.MP3"}));
  EXPECT_EQ(Entries(w.LstFiles()), (Texts{"A.MP3"}));
}

TEST_F(AddFiles, DoubleClickingAFileTwiceCollectsItTwiceWithItsExactName) {
  // The byte e9 alone is not valid UTF-8, so a name converted through UTF-8 text would no longer
  // match the file on disk. The entry must hold the raw bytes.
  Write(music_ + "/caf\xe9.mp3", "x");  // a name from another code page
  adiciona w;
  // The rows are A.MP3, b.Wav, c.mp3 and the new name, because a full stop sorts before the letter
  // a. Row 3 is therefore the file with the odd byte.
  ASSERT_EQ(w.File1().count(), 4);
  DoubleClickFile(w, 1);
  DoubleClickFile(w, 1);
  DoubleClickFile(w, 3);
  EXPECT_EQ(Entries(w.LstOrg()),
            (Texts{music_ + "/b.Wav", music_ + "/b.Wav", music_ + "/caf\xe9.mp3"}));
  EXPECT_EQ(Entries(w.LstFiles()), (Texts{"b.Wav", "b.Wav", "caf\xe9.mp3"}));

  // Enter adds the chosen file as a double-click does.
  w.File1().setCurrentRow(0);
  // Key_Enter is the keypad key; the folder test sends Key_Return.
  QTest::keyClick(&w.File1(), Qt::Key_Enter);
  EXPECT_EQ(EntryText(w.LstOrg(), 3), music_ + "/A.MP3");
  EXPECT_EQ(w.LstOrg().count(), 4);

  // Nothing chosen adds nothing (no entry naming the bare folder).
  w.File1().clearSelection();
  w.AddChosenFile();
  EXPECT_EQ(w.LstOrg().count(), 4);
}

TEST_F(AddFiles, AddingAllMediaFilesTakesThemInListOrder) {
  adiciona w;
  // Nothing is filtered as a duplicate: two presses on three files give six entries, the second
  // run following the first in the same order.
  ClickButton(w, "adiciona_arq");
  ClickButton(w, "adiciona_arq");
  const Texts once{music_ + "/A.MP3", music_ + "/b.Wav", music_ + "/c.mp3"};
  Texts twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(Entries(w.LstOrg()), twice);
  EXPECT_EQ(Entries(w.LstFiles()), (Texts{"A.MP3", "b.Wav", "c.mp3", "A.MP3", "b.Wav", "c.mp3"}));
}

TEST_F(AddFiles, CarregaOpensThePlaylistsFolderAndAddingAllExpandsEveryPlaylistInOrder) {
  Press("carrega_lista");
  adiciona& w = Window();
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.isModal());
  EXPECT_EQ(w.File1().Pattern(), QStringLiteral("*.m3u;*.m3u8;*.pls;*.xspf"));
  // Only the file list moves to the playlists folder.
  EXPECT_EQ(w.File1().Path(), lists_);
  EXPECT_EQ(Entries(w.File1()), (Texts{"A.M3U", "b.m3u", "c.m3u"}));
  EXPECT_EQ(w.Dir1().Path(), music_);  // the folder list stays where it was

  ClickButton(w, "adiciona_arq");
  // In playlist mode the entries are the lines inside the lists, not the paths of the lists. A.M3U
  // gives one, b.m3u two and c.m3u one, in list order, and other.txt is never read. LstFiles shows
  // the last part of each path.
  EXPECT_EQ(Entries(w.LstOrg()), (Texts{"/p/a1.mp3", "/p/b1.mp3", "/p/b2.mp3", "/p/c1.mp3"}));
  EXPECT_EQ(Entries(w.LstFiles()), (Texts{"a1.mp3", "b1.mp3", "b2.mp3", "c1.mp3"}));

  // "Carregar" on the open window changes its pattern only; what it collected stays.
  Press("carrega");
  // The same address proves that the window was kept and not loaded again, so the reference w
  // remains good.
  EXPECT_EQ(&Window(), &w);
  EXPECT_EQ(w.File1().Pattern(), adiciona::kMediaPattern);
  EXPECT_EQ(w.File1().Path(), lists_);
  // The path is still the playlists folder, which holds no media files, so the list is empty
  // although four entries remain collected.
  EXPECT_EQ(w.File1().count(), 0);
  EXPECT_EQ(w.LstOrg().count(), 4);
  // And "Carrega" again brings the playlists back, still keeping them.
  Press("carrega_lista");
  EXPECT_EQ(&Window(), &w);
  EXPECT_EQ(w.File1().count(), 3);
  EXPECT_EQ(w.LstOrg().count(), 4);
}

TEST_F(AddFiles, CarregaWithoutAPlaylistsFolderStillShowsTheWindowInPlaylistMode) {
  Player();  // its start makes the folder; it has gone since
  fs::remove_all(lists_);
  Press("carrega_lista");
  adiciona& w = Window();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.File1().Pattern(), QStringLiteral("*.m3u;*.m3u8;*.pls;*.xspf"));
  // With no playlists folder to go to, the file list stays at the current folder. Only the pattern
  // changes, and nothing there matches it.
  EXPECT_EQ(w.File1().Path(), music_);
  EXPECT_EQ(w.File1().count(), 0);
}

TEST_F(AddFiles, HandOverAppendsEveryCollectedEntryToThePlayerEvenWithNoneSelected) {
  Press("carrega");
  adiciona& w = Window();
  EXPECT_EQ(w.File1().Pattern(), adiciona::kMediaPattern);
  // Beside the player, not over it.
  EXPECT_GE(w.frameGeometry().left(), Player().frameGeometry().right());
  // Row 2 before row 0, so that the hand-over is seen to keep the order of collecting, c.mp3 and
  // then A.MP3, and not the order of the file list.
  DoubleClickFile(w, 2);
  DoubleClickFile(w, 0);
  w.LstFiles().clearSelection();
  ClickButton(w, "arquivos_sel");

  // The collected entries go behind the one already there: LstOrg supplies the full paths for Lst,
  // and LstFiles the names for LstPlay.
  EXPECT_EQ(Entries(Player().Lst()), (Texts{"/m/first.mp3", music_ + "/c.mp3", music_ + "/A.MP3"}));
  EXPECT_EQ(Entries(Player().LstPlay()), (Texts{"first.mp3", "c.mp3", "A.MP3"}));
  EXPECT_FALSE(w.isVisible());

  // The next press loads the window afresh, empty.
  Press("carrega");
  // Window() is asked again here, since the press may have made a new object and w should not be
  // relied on after the hand-over.
  EXPECT_TRUE(Window().isVisible());
  EXPECT_EQ(Window().LstOrg().count(), 0);
  EXPECT_EQ(Window().LstFiles().count(), 0);
}

TEST_F(AddFiles, CarregaListsEveryListFormAndHandsOverTheirTitles) {
  Write(music_ + "/e.flac", "x");
  // The relative path counts from the folder of the list itself, not from the current folder:
  // Playlists/../music/e.flac must arrive as music/e.flac, with the dots resolved.
  Write(lists_ + "/d.pls", "[playlist]\r\nFile1=../music/e.flac\r\nTitle1=Faixa E\r\n");
  Write(lists_ + "/e.XSPF", "<playlist><trackList><track><location>../music/A.MP3</location>"
                            "<title>Faixa A</title></track></trackList></playlist>");
  Write(lists_ + "/f.m3u8", "#EXTM3U\n#EXTINF:2,Faixa C\nhttp://radio.example/c\n");
  Press("carrega_lista");
  adiciona& w = Window();
  EXPECT_EQ(Entries(w.File1()), (Texts{"A.M3U", "b.m3u", "c.m3u", "d.pls", "e.XSPF", "f.m3u8"}));
  // Rows 3, 4 and 5 are d.pls, e.XSPF and f.m3u8, one of each further list form.
  for (int row : {3, 4, 5}) DoubleClickFile(w, row);
  ClickButton(w, "arquivos_sel");
  EXPECT_EQ(Entries(Player().Lst()),
            (Texts{"/m/first.mp3", music_ + "/e.flac", music_ + "/A.MP3", "http://radio.example/c"}));
  EXPECT_EQ(Entries(Player().LstPlay()), (Texts{"first.mp3", "e.flac", "A.MP3", "c"}));
  // Index 0 is first.mp3 from the default playlist, so the titles start at 1. A title travels
  // beside the entry, while the visible text stays the file name.
  EXPECT_EQ(Player().EntryTitle(1), "Faixa E");
  EXPECT_EQ(Player().EntryTitle(2), "Faixa A");
  EXPECT_EQ(ToolTipOf(Player().LstPlay(), 2), QStringLiteral("Faixa A"));
  // The address came over refused, its reason shown.
  EXPECT_EQ(Player().EntryTitle(3), "Faixa C");
  // A refused address still takes a row and keeps its title, but its tool tip gives the reason for
  // the refusal where row 2 shows the title.
  EXPECT_FALSE(EntryRefusal(Player().LstPlay(), 3).empty());
  EXPECT_EQ(ToolTipOf(Player().LstPlay(), 3).toStdString(), EntryRefusal(Player().LstPlay(), 3));

  // "Carregar" lists the added media kinds.
  Press("carrega");
  EXPECT_EQ(Entries(Window().File1()), (Texts{"A.MP3", "b.Wav", "c.mp3", "e.flac"}));
}

TEST_F(AddFiles, AnEmptyHandOverOnlyClosesAndCancelDropsWhatWasCollected) {
  Press("carrega");
  // Window() is called afresh at each step, because every press after a close loads the window
  // again.
  ClickButton(Window(), "arquivos_sel");
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(Entries(Player().Lst()), (Texts{"/m/first.mp3"}));
  EXPECT_EQ(Entries(Player().LstPlay()), (Texts{"first.mp3"}));

  Press("carrega");
  ClickButton(Window(), "adiciona_arq");
  // Proves that there was something to drop, so the unchanged counts after the cancel mean
  // something.
  EXPECT_EQ(Window().LstOrg().count(), 3);
  ClickButton(Window(), "cancela");
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(Player().Lst().count(), 1);
  EXPECT_EQ(Player().LstPlay().count(), 1);
}

TEST_F(AddFiles, DeleteKeyRemovesTheSelectedEntryFromBothLists) {
  adiciona w;
  w.show();
  ClickButton(w, "adiciona_arq");
  EntryListView& names = w.LstFiles();

  names.clearSelection();
  QTest::keyClick(&names, Qt::Key_Delete);  // nothing selected: nothing removed
  EXPECT_EQ(names.count(), 3);

  // Making row 1 current also selects it, which the Delete key needs.
  names.setCurrentRow(1);
  QTest::keyClick(&names, Qt::Key_Backspace);  // other keys do nothing
  EXPECT_EQ(names.count(), 3);
  QTest::keyClick(&names, Qt::Key_Delete);
  // The row must go from both lists at once. They are matched by position, so removing it from one
  // alone would pair later names with the wrong paths.
  EXPECT_EQ(Entries(w.LstOrg()), (Texts{music_ + "/A.MP3", music_ + "/c.mp3"}));
  EXPECT_EQ(Entries(names), (Texts{"A.MP3", "c.mp3"}));
  // No neighbour is selected in its place, so pressing Delete again would not remove a further
  // entry by accident.
  EXPECT_EQ(names.SelectedRow(), -1);
}

TEST_F(AddFiles, TheTitleLabelDragsTheWindow) {
  adiciona w;
  w.move(100, 100);
  w.show();
  auto* title = w.findChild<QLabel*>(QStringLiteral("Titleb"));
  // Builds events as Qt delivers them: a move names no button but reports the left one as held,
  // and a release names the left button with none held. The global position is worked out at each
  // call, so it follows the window as it moves.
  auto mouse = [&](QEvent::Type type, QPointF at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease
                                      ? Qt::MouseButtons()
                                      : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, title->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(title, &event);
  };
  const QPoint start = w.pos();
  mouse(QEvent::MouseButtonPress, QPointF(10, 12));
  EXPECT_TRUE(w.Dragging());
  // The drag start is kept in the same units of fifteen to a pixel: 10 * 15 = 150 and 12 * 15 =
  // 180.
  EXPECT_EQ(w.DragX(), 150);
  EXPECT_EQ(w.DragY(), 180);
  mouse(QEvent::MouseMove, QPointF(40, 27));
  // The window moves by the distance from the press point: 40 - 10 = 30 across and 27 - 12 = 15
  // down.
  EXPECT_EQ(w.pos(), start + QPoint(30, 15));
  // The release moves the window too. Positions are relative to the label, which has already moved
  // along, so 12 - 10 = 2 across and 12 - 12 = 0 down are added to the 30 and 15.
  mouse(QEvent::MouseButtonRelease, QPointF(12, 12));
  EXPECT_EQ(w.pos(), start + QPoint(32, 15));
  EXPECT_FALSE(w.Dragging());
  // The helper reports the left button as held for every move, so it is the ended drag, with
  // Dragging() false, that keeps the window in place.
  mouse(QEvent::MouseMove, QPointF(50, 50));  // no button down: no move
  EXPECT_EQ(w.pos(), start + QPoint(32, 15));
}

TEST_F(AddFiles, FilesWhoseNamesHoldALineBreakAreLeftOutWithAMessage) {
  Write(music_ + "/cr\r.mp3", "x");
  Write(music_ + "/lf\nname.mp3", "x");
  adiciona w;
  std::vector<QString> messages;
  // Records the text of each message box, so the number and the order of messages can be checked.
  w.SetMessageBoxHook([&](QMessageBox& box) { messages.push_back(box.text()); });
  w.File1().Refresh();
  // The three ordinary media files and the two with a line break: such names are listed and only
  // refused when added.
  ASSERT_EQ(w.File1().count(), 5);
  w.AddAllFiles();
  EXPECT_EQ(Entries(w.LstOrg()),
            (Texts{music_ + "/A.MP3", music_ + "/b.Wav", music_ + "/c.mp3"}));
  EXPECT_EQ(Entries(w.LstFiles()), (Texts{"A.MP3", "b.Wav", "c.mp3"}));
  ASSERT_EQ(messages.size(), 1u);  // one message for the whole addition
  EXPECT_EQ(messages[0], LineBreakLeftOutText(2));
  EXPECT_EQ(w.File1().ChosenIndex(), 4);  // each chosen in turn: the last stays chosen

  // A double-click on one of them: left out, told as one.
  for (int row = 0; row < w.File1().count(); ++row)
    if (HoldsLineBreak(w.File1().FileName(row))) {
      // The row is searched for and not assumed. One file is enough, so the loop stops, and
      // exactly one more message is expected.
      DoubleClickFile(w, row);
      break;
    }
  EXPECT_EQ(w.LstOrg().count(), 3);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].startsWith(QStringLiteral("1 arquivo foi deixado de fora")));
}

}  // namespace
}  // namespace melvora
