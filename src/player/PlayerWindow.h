#pragma once
// The startup window: playlist, transport, time display and seek bar, track advance.
//
// Every member runs on the user-interface thread (handlers, the timers Timer1 and PlayNxt).
// The window reaches the media control service only through its MediaChannel, so every command
// text it sends can be seen by whoever installs the channel.
//
// Places and sizes are kept in layout units (1/1440 inch, 15 to a pixel); the seek slider's left
// edge in particular is held in units and shown at the nearest pixel.
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QFrame;

namespace melvora {

class HoverButton;

class PlayerWindow : public QWidget {
  Q_OBJECT
 public:
  // One command to the media service: command text, reply buffer (may be null when replyLength
  // is 0), reply length counting the NUL. Returns the service's result code, which the player
  // never examines.
  using MediaChannel =
      std::function<uint32_t(const std::string& command, char* reply, uint32_t replyLength)>;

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
  // Answers an information box instead of showing it: gets title and text.
  using MessageBoxHook = std::function<void(const QString& title, const QString& text)>;

  // The program folder is the executable's folder; commands go to the platform's service.
  explicit PlayerWindow(QWidget* parent = nullptr);
  // programFolder holds "musica.m3u" and the "Playlists" folder; channel carries the commands.
  PlayerWindow(std::string programFolder, MediaChannel channel, QWidget* parent = nullptr);
  ~PlayerWindow() override;

  PlayerWindow(const PlayerWindow&) = delete;
  PlayerWindow& operator=(const PlayerWindow&) = delete;

  // Transport: 0 play, 1 pause or resume, 2 close. Other codes do nothing.
  void PlayAction(int16_t code);

  // Position display and seek.
  std::string GetPositionText();
  std::string GetLengthText();
  static std::string FormatDuration(int32_t ms);
  bool IsPlaying();
  void SeekTo(int64_t seconds);

  // The two timers' work, one tick each.
  void PositionTick();  // Timer1
  void AdvanceTick();   // PlayNxt

  // The orderly end of the window (devices closed, later windows unloaded, the add-files window
  // included), without saving the playlist; only "Sair" saves. Runs once; closing the window or
  // destroying it runs it too.
  void OrderlyEnd();

  // State.
  bool Paused() const { return paused_; }
  int32_t PositionSeconds() const { return positionSeconds_; }
  void PositionSeconds(int32_t value) {
    positionSeconds_ = value;
    WakeAdvance();
  }
  int32_t LengthSeconds() const { return lengthSeconds_; }
  void LengthSeconds(int32_t value) {
    lengthSeconds_ = value;
    WakeAdvance();
  }
  int16_t UnitsPerSecond() const { return unitsPerSecond_; }
  bool SliderDragging() const { return sliderDragging_; }
  int16_t DragStartX() const { return dragStartX_; }
  const std::string& lbltxt() const { return lbltxt_; }
  const std::string& CurrentPath() const { return currentPath_; }
  const std::string& DeviceOperand() const { return deviceOperand_; }
  // The slider's left edge in layout units, from the client area's left edge.
  double SliderLeft() const { return sliderLeft_; }

  // The playlist: full paths (hidden) and display names (shown), always of equal length.
  QListWidget& Lst() { return *lst_; }
  QListWidget& LstPlay() { return *lstPlay_; }
  // LstPlay's selected index, -1 when nothing is selected.
  int SelectedIndex() const;
  void SelectIndex(int index);

  QTimer& Timer1() { return timer1_; }
  // The advance timer (1 ms). It is enabled from the load for the window's whole life, but
  // sleeps while its condition cannot hold: it wakes whenever a value its tick reads changes
  // to a pair that can advance, and goes back to sleep after a tick. Every tick that could act
  // therefore comes within the millisecond a free-running 1 ms timer's would, and the thousand
  // empty ticks a second cost nothing. Tests that run the ticks themselves disable it.
  QTimer& PlayNxt() { return playNxt_; }
  bool PlayNxtEnabled() const { return playNxtEnabled_; }
  void PlayNxtEnabled(bool enabled);

  const std::string& ProgramFolder() const { return programFolder_; }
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

  // Layout units to pixels, rounded.
  static int Px(double units);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BuildWindow();
  HoverButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                          int top, int width, int height, bool redWhenHovered);

  uint32_t Send(const std::string& command, char* reply = nullptr, uint32_t replyLength = 0);
  void RebuildOperand();
  void EnableTimer1();
  bool AdvanceDue() const;
  void WakeAdvance();
  void SetLbltxt(const std::string& text);

  // Handlers.
  void OnAvanca();
  void OnRetrocede();
  void OnListClick();
  void OnListDoubleClick();
  void OnDeletar();
  void OnDeleteKey();
  void OnLimpa();
  void OnGravaLista();
  void OnSair();
  void OnSobre();
  void OnSliderDown(double x);
  void OnSliderMove(double x);
  void OnSliderUp(double x);
  void OnTrackDown(double x);

  void ClampSliderLeft();
  void PlaceSlider(double left);
  void SliderColour(const QColor& colour);

  void FitOuterSize();
  void ShowAddFiles(bool playlistMode);
  // Loads the window into slot unless it is shown (one the user closed is loaded afresh).
  // False when there is no factory or it made no window.
  bool LoadLater(std::unique_ptr<QWidget>& slot, const WindowFactory& factory);
  void ShowLater(std::unique_ptr<QWidget>& slot, const WindowFactory& factory);
  static void BringForward(QWidget& window);
  static void Unload(std::unique_ptr<QWidget>& slot);

  std::string programFolder_;
  MediaChannel channel_;

  // Controls (children of this window; Qt's parent-child tree owns them).
  QLabel* image1_ = nullptr;
  bool image1DoubleClicked_ = false;  // a double-click's second press came; its release follows
  QLabel* elaspTime_ = nullptr;
  QListWidget* lstPlay_ = nullptr;
  QListWidget* lst_ = nullptr;
  QLineEdit* lbltxtField_ = nullptr;  // shows lbltxt_
  QFrame* posTrack_ = nullptr;
  QPushButton* posSlider_ = nullptr;

  QTimer timer1_;
  QTimer playNxt_;

  // Transport and position state.
  std::string lbltxt_;  // full path of the selected entry, the hand-over from selection to play
  std::string currentPath_;
  std::string deviceOperand_;
  bool paused_ = false;
  int32_t positionSeconds_ = 0;
  int32_t lengthSeconds_ = 0;
  int16_t unitsPerSecond_ = 0;
  bool sliderDragging_ = false;
  int16_t dragStartX_ = 0;
  double sliderLeft_ = 120;
  // Reply buffers of the position and mode queries: live as long as the window, never cleared,
  // so a failed query repeats the previous reply.
  std::array<char, 30> positionReply_{};
  std::array<char, 30> modeReply_{};

  bool playNxtEnabled_ = false;
  bool ended_ = false;

  WindowFactory addFilesFactory_;
  AddFilesMode addFilesMode_;
  WindowFactory recorderFactory_;
  WindowFactory scopeFactory_;
  std::unique_ptr<QWidget> addFiles_;
  std::unique_ptr<QWidget> recorder_;
  std::unique_ptr<QWidget> scope_;

  InputBoxHook inputBoxHook_;
  MessageBoxHook messageBoxHook_;
};

}  // namespace melvora
