#pragma once
// The add-files window "Adiciona arquivos": browse volumes and folders, collect media files or
// the entries of playlist files, and hand the collected entries to the player's playlist.
//
// User-interface thread only. The window is a top-level widget without a parent; whoever makes
// it owns and destroys it (the player, through its add-files factory). Closing it is its
// unload: the collected entries are dropped, and a window loaded again starts empty. It never
// blocks the player: it is shown beside it, and the player's "Carregar" and "Carrega" only
// change its mode and bring it forward while it is open.
//
// Places and sizes are in layout units of 1/1440 inch, 15 to a pixel.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/MessageShow.h"

class QLabel;
class QMessageBox;

namespace melvora {

class DriveList;
class EntryListView;
class FileList;
class FolderMemory;
class FolderList;
class WrappingHoverButton;

class adiciona : public QWidget {
  Q_OBJECT
 public:
  // File1's pattern in media mode (also at load) and in playlist mode.
  static const QString kMediaPattern;
  static const QString kPlaylistPattern;

  // Starts at the process's current folder, in media mode; hands over to nothing until told
  // the player's lists.
  explicit adiciona(QWidget* parent = nullptr);
  ~adiciona() override;

  adiciona(const adiciona&) = delete;
  adiciona& operator=(const adiciona&) = delete;

  // The lists "Adiciona o arquivo selecionado" appends to: the player's full paths and display
  // names. They belong to the player; one destroyed before this window is skipped.
  void SetPlayerLists(EntryListView& lst, EntryListView& lstPlay);
  // The folder that holds "Playlists"; the executable's folder unless told.
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  const std::string& ProgramFolder() const { return programFolder_; }
  // Where the window was in each mode on earlier runs (FolderMemory.h). With one, each mode
  // opens at its own last folder (media mode: Drive1, Dir1 and File1; playlist mode: File1, as
  // the "Playlists" folder does), and a folder chosen is remembered for the mode shown. Without
  // one the window starts at the process's current folder and playlist mode at "Playlists".
  void SetFolderMemory(std::shared_ptr<FolderMemory> memory);
  // The program picture shown at the top left and as the window's icon.
  void SetPicture(const QIcon& icon);

  // The player's two ways in. Media mode sets File1's pattern to the media files. Playlist mode
  // sets it to "*.m3u" and File1's folder to the program's "Playlists" folder; a missing folder
  // leaves File1 where it is. Drive1 and Dir1 stay where the user left them.
  void SetMode(bool playlistMode);

  DriveList& Drive1() { return *drive1_; }
  FolderList& Dir1() { return *dir1_; }
  FileList& File1() { return *file1_; }
  EntryListView& LstFiles() { return *lstFiles_; }  // display names collected
  EntryListView& LstOrg() { return *lstOrg_; }      // full paths collected, parallel to LstFiles

  // Answers a message box instead of showing it (the files left out of an addition).
  using MessageBoxHook = melvora::MessageBoxHook;
  void SetMessageBoxHook(MessageBoxHook hook) { messageBoxHook_ = std::move(hook); }

  // The handlers, as the controls run them. A media file whose full path holds a line break is
  // not collected (a playlist line cannot hold it); a message says how many were left out.
  void AddChosenFile();      // double-click (or Enter) in File1
  void AddAllFiles();        // "Adiciona todos os arquivos"
  void HandOver();           // "Adiciona o arquivo selecionado": every entry, then unload
  void DeleteChosenEntry();  // Delete key in LstFiles

  // Dragging the window by its title label; DragX and DragY in layout units.
  bool Dragging() const { return dragging_; }
  int16_t DragX() const { return dragX_; }
  int16_t DragY() const { return dragY_; }

  static int Px(double units);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWindow();
  WrappingHoverButton* MakeButton(const char* name, const QString& caption, int left,
                                  double points);
  bool TitleMouse(QEvent* event);
  void FitOuterSize();
  void OnDriveChosen();
  // Collects File1's item index, staged in LstOrg and LstFiles until their Commit; false when
  // it was left out for a line break in its path.
  bool AddFile(int index);
  void CommitCollected();
  void TellLeftOut(int count);

  std::string programFolder_;
  std::shared_ptr<FolderMemory> memory_;
  QPointer<EntryListView> playerLst_;
  QPointer<EntryListView> playerLstPlay_;

  // Controls: children of this window, owned by Qt's parent-child tree.
  QLabel* image1_ = nullptr;
  QLabel* titleb_ = nullptr;
  DriveList* drive1_ = nullptr;
  FolderList* dir1_ = nullptr;
  FileList* file1_ = nullptr;
  EntryListView* lstFiles_ = nullptr;
  EntryListView* lstOrg_ = nullptr;

  MessageBoxHook messageBoxHook_;
  // The last message about files left out: not modal, so the window stays usable.
  std::unique_ptr<QMessageBox> leftOutBox_;

  bool dragging_ = false;
  int16_t dragX_ = 0;
  int16_t dragY_ = 0;
};

}  // namespace melvora
