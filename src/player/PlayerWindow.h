#pragma once
// The startup window: its layout, the playlist operations, the later windows it opens, and the
// wiring of its controls to the transport (TransportController) and the seek bar (SeekBar).
//
// Every member runs on the user-interface thread (handlers, the transport's timers).
// Commands reach the media control service only through the MediaChannel handed to the
// transport, so every command text the window causes can be seen by whoever installs it.
//
// Places and sizes are kept in layout units (1/1440 inch, 15 to a pixel; see ui/LayoutUnits.h).
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/EntryFailures.h"
#include "ui/EntryListView.h"
#include "ui/MessageShow.h"
#include "player/PlaylistSelection.h"
#include "player/TransportController.h"
#include "player/VideoPlacement.h"

class QLabel;
class QLineEdit;
class QMessageBox;

namespace melvora {

class SeekBar;

// The window answers the transport's playlist questions from its two lists: paths from `Lst`,
// the entry count and the selection from `LstPlay`.
class PlayerWindow : public QWidget, public PlaylistSelection {
  Q_OBJECT
 public:
  // One command to the media service (see TransportController::MediaChannel).
  using MediaChannel = TransportController::MediaChannel;
  // A later window (recorder, oscilloscope, add-files) made on demand: a top-level window
  // without a parent and without Qt::WA_DeleteOnClose. The player owns what the factory
  // returns; the window's close event is its unload, which it gets once, either from the user
  // or from the player, and the player destroys it afterwards.
  using WindowFactory = std::function<std::unique_ptr<QWidget>(PlayerWindow& player)>;
  // Puts the loaded add-files window into playlist mode (true: playlist files of the
  // "Playlists" folder) or media mode (false), before it is shown or brought forward.
  using AddFilesMode = std::function<void(QWidget& window, bool playlistMode)>;

  // Answers the input box instead of showing it: gets prompt and title, returns the text typed
  // (std::nullopt for cancel).
  using InputBoxHook =
      std::function<std::optional<QString>(const QString& prompt, const QString& title)>;
  // Answers a message box instead of showing it: gets the box as it would have been shown
  // ("Sobre", and the message of a save that failed).
  using MessageBoxHook = melvora::MessageBoxHook;

  // The program folder is the executable's folder; commands go to the platform's service.
  explicit PlayerWindow(QWidget* parent = nullptr);
  // programFolder holds "musica.m3u" and the "Playlists" folder when it can be written; when it
  // cannot (an installed copy) they live in the user's data folder, and the first start there
  // takes programFolder's "musica.m3u" as its starting list (ListsHome.h). channel carries the
  // commands.
  PlayerWindow(std::string programFolder, MediaChannel channel, QWidget* parent = nullptr);
  ~PlayerWindow() override;

  PlayerWindow(const PlayerWindow&) = delete;
  PlayerWindow& operator=(const PlayerWindow&) = delete;

  // "Sair": closes the device, saves the default playlist, unloads the oscilloscope, the
  // recorder and the add-files window, then closes this window. Every orderly end the user or
  // the session asks for runs it: a close request from the window manager (closing the window
  // runs it too), a logout, a termination signal. Runs once; later calls do nothing.
  void Sair();
  // The program is about to end (the orderly end is closing the open dialogs first): what a
  // dialog of this window answers from now on is that cancel, not the user's choice, and is
  // not acted on. Sair follows.
  void EndRequested() { endRequested_ = true; }

  // The transport that the window's controls drive.
  TransportController& Transport() { return transport_; }
  // The position bar and its slider.
  SeekBar& PositionBar() { return *seekBar_; }

  // The playlist: full paths (hidden) and display names (shown), always of equal length.
  EntryListView& Lst() { return *lst_; }
  EntryListView& LstPlay() { return *lstPlay_; }
  // LstPlay's entries and selected index (-1 when nothing is selected), Lst's paths.
  int EntryCount() const override;
  int SelectedIndex() const override;
  void SelectIndex(int index) override;
  std::string EntryPath(int index) const override;
  // The title the entry's list file gave it (UTF-8); empty when it gave none.
  std::string EntryTitle(int index) const;

  // Adds what files, folders and playlist files handed over from outside (a drop on the
  // playlist, the command line) stand for, at the end of the playlist, in the order given
  // (ui/DroppedFiles.h). What was left out (media files whose paths hold a line break among
  // them) is said once, in a message box, with how many and why. Returns the number of
  // entries added.
  int AddPaths(const std::vector<std::string>& paths);

  const std::string& ProgramFolder() const { return programFolder_; }
  // The folder of "musica.m3u" and "Playlists": the program folder or the user's data folder.
  const std::string& ListsFolder() const { return listsFolder_; }
  std::string DefaultPlaylistFile() const;
  std::string NamedPlaylistFile(const std::string& name) const;

  // Seams for the later windows. Without a factory their buttons do nothing. The add-files
  // window stays loaded across presses of "Carrega" and "Carregar", which only change its mode
  // and bring it forward, so the entries it has collected stay.
  void AddFilesFactory(WindowFactory factory, AddFilesMode mode);
  void RecorderFactory(WindowFactory factory);
  void ScopeFactory(WindowFactory factory);
  QWidget* RecorderWindow() const { return recorder_.get(); }
  QWidget* ScopeWindow() const { return scope_.get(); }
  QWidget* AddFilesWindow() const { return addFiles_.get(); }

  void SetInputBoxHook(InputBoxHook hook) { inputBoxHook_ = std::move(hook); }
  void SetMessageBoxHook(MessageBoxHook hook) { messageBoxHook_ = std::move(hook); }

  // Layout units to pixels, rounded (the same as melvora::Px).
  static int Px(double units);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // Outer size of the window in layout units.
  static constexpr int kOuterWidth = 5085;
  static constexpr int kOuterHeight = 7860;

  // Makes the controls (PlayerLayout.cpp).
  void BuildWindow();
  // Everything "Sair" does but closing this window, the save only when asked: destroying a
  // window that was never closed ends it without saving (its owner discards it). False when the
  // window had already ended.
  bool End(bool savePlaylist);

  // The playlist's keys and drops (PlaylistInput.cpp); true when the event was taken.
  bool PlaylistEvent(QObject* watched, QEvent* event);
  // Tab goes through the buttons from top left to bottom right (PlaylistInput.cpp).
  void ChainTabOrder();

  // Handlers.
  void OnListClick();
  void OnListDoubleClick();
  void OnDeletar();
  void OnDeleteKey();
  void OnLimpa();
  void OnGravaLista();
  void OnSobre();
  // Saves Lst to path; a save that fails is told in a message box.
  void SaveList(const std::string& path);
  // An entry that could not be opened is shown greyed with the reason as its tool tip, until
  // it opens again.
  void MarkEntry(int index, const QString& reason);
  void UnmarkEntry(int index);
  // Whether entry index is an address its list file gave, refused with its reason shown: the
  // media service's later answers leave that mark as it is.
  bool RefusedByItsList(int index) const;

  void FitOuterSize();
  void ShowAddFiles(bool playlistMode);
  // Loads the window into slot unless it is shown (one the user closed is loaded afresh).
  // False when there is no factory or it made no window.
  bool LoadLater(std::unique_ptr<QWidget>& slot, const WindowFactory& factory);
  void ShowLater(std::unique_ptr<QWidget>& slot, const WindowFactory& factory);
  // Moves a later window that is about to open where it covers neither this window nor the
  // other open ones (WindowPlacement.h).
  void PlaceLater(QWidget& window);
  static void BringForward(QWidget& window);
  static void Unload(std::unique_ptr<QWidget>& slot);

  std::string programFolder_;
  std::string listsFolder_;

  // Controls (children of this window; Qt's parent-child tree owns them).
  QLabel* image1_ = nullptr;
  bool image1DoubleClicked_ = false;  // a double-click's second press came; its release follows
  QLabel* elaspTime_ = nullptr;
  EntryListView* lstPlay_ = nullptr;
  EntryListView* lst_ = nullptr;
  QLineEdit* lbltxtField_ = nullptr;  // shows the transport's lbltxt

  // Refers to this window as its playlist; asks it nothing before the controls exist.
  TransportController transport_;
  // Steps over entries that cannot be opened; stops when the whole list failed.
  EntryFailures failures_{transport_, *this};
  VideoPlacement videoPlacement_{*this};  // a video opens beside the window, not over it
  // Made with the controls, destroyed before them.
  std::unique_ptr<SeekBar> seekBar_;

  bool ended_ = false;
  bool endRequested_ = false;  // EndRequested: the orderly end is under way

  WindowFactory addFilesFactory_;
  AddFilesMode addFilesMode_;
  WindowFactory recorderFactory_;
  WindowFactory scopeFactory_;
  std::unique_ptr<QWidget> addFiles_;
  std::unique_ptr<QWidget> recorder_;
  std::unique_ptr<QWidget> scope_;

  InputBoxHook inputBoxHook_;
  MessageBoxHook messageBoxHook_;
  // The message of the last save that failed. Without a parent and not modal: the save at the
  // end comes as the window closes, and a box waiting for its answer there would hold up an
  // end the session asked for. Shown, it keeps the program running until the user has read
  // it; an end that closes every window closes it too.
  std::unique_ptr<QMessageBox> saveFailureBox_;
  // Tells, once, that an entry plays without sound because no sound output is reachable (no
  // sound server): the clock alone would run on in silence. Told again only after an entry
  // played with sound since. Shown like the save's message (heap, no parent, not modal), but
  // not brought forward.
  void TellIfSoundless();
  bool soundlessTold_ = false;
  std::unique_ptr<QMessageBox> soundlessBox_;
  // The message that no entry of the list could be played, shown the same way.
  std::unique_ptr<QMessageBox> roundFailureBox_;
  // The message that files were left out of a drop, shown the same way.
  std::unique_ptr<QMessageBox> leftOutBox_;
};

}  // namespace melvora
