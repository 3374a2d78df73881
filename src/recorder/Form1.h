#pragma once
// Form1, "Wave Recorder": the window of the recorder. The recording itself (capture, effects,
// encoding, recorded time, clip state) is the session's work (Recording); the window holds
// the controls, hands their settings to the session, and shows what the session holds: the
// last block in the live displays, which the 25 ms timer redraws while a recording runs, and
// the file's size and the recorded time in the status bar.
//
// Contract:
//  - A default-constructible top-level window. Constructing it is its load (the owner shows
//    it); closing it is its unload, which stops a running recording and finishes the file;
//    destroying it unloads it first when nobody closed it. The owner destroys it.
//  - Everything runs on the user-interface thread: control events, the timer and GotData.
//  - The window owns its session, drawing and smoothing objects from load to its destruction;
//    the session releases its engine and encoder at the unload. Controls are children of the
//    window (Qt owns them).
//  - Every message is a box with an exclamation icon, OK and the application's title; the one
//    question (replacing a file that holds something) has "Sim" and "Não". Tests answer boxes,
//    the question and the file dialog through the hooks here, the effects settings window
//    through its own.
//  - The effects settings window opens from the hidden "Settings" button, from the effects
//    frame's context menu ("Ajustes dos efeitos...") and with Ctrl+E, modally over the whole
//    program, on this window's effects processor; a recording goes on meanwhile, each slider
//    change reaching the blocks that follow it.
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recorder/Recording.h"
#include "recorder/clsDraw.h"
#include "recorder/clsSmooth.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QStatusBar;
class QTimer;

namespace melvora {

class PictureBox;
class frmFXOpts;

class Form1 : public QWidget {
  Q_OBJECT

 public:
  // Shows a message instead of the box: text and caption.
  using MessageBoxHook = std::function<void(const QString& text, const QString& title)>;
  // Answers a yes/no question instead of the box: text and caption; true is "Sim".
  using QuestionHook = std::function<bool(const QString& text, const QString& title)>;
  // Answers the output file dialog instead of running it: the hook gets the prepared dialog
  // and accepts it with a file selected, or leaves it (cancel).
  using FileDialogHook = std::function<void(QFileDialog& dialog)>;

  static constexpr int32_t kVolumeMax = 65535;
  static constexpr int kTimerMs = 25;

  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // The recording session: engine, encoder, effects, the current block and the time.
  Recording& Session() { return *session_; }
  const Recording& Session() const { return *session_; }
  // The window's displays.
  clsDraw& clsVis() { return *clsVis_; }
  clsSmooth& clsSmoothL() { return *clsSmoothL_; }
  clsSmooth& clsSmoothR() { return *clsSmoothR_; }
  bool Loaded() const { return Loaded_; }
  bool Unloaded() const { return unloaded_; }
  QTimer& tmrVis() { return *tmrVis_; }

  void SetMessageBoxHook(MessageBoxHook hook) { messageBoxHook_ = std::move(hook); }
  void SetQuestionHook(QuestionHook hook) { questionHook_ = std::move(hook); }
  void SetFileDialogHook(FileDialogHook hook) { fileDialogHook_ = std::move(hook); }

  // One tick of tmrVis (tests run it themselves instead of waiting).
  void VisTick();
  // Shows the lost time of the current or last recording in the third panel once it is above 0.
  void ShowLost();

  // While recording, the fourth panel shows the recording time left on the file system of
  // file, the output file ("Espaço livre: 9:41"), once it is below kRoomShownSeconds at the destination
  // format's data rate, in red below kRoomRedSeconds; otherwise it is hidden.
  static constexpr uint64_t kRoomShownSeconds = 600;
  static constexpr uint64_t kRoomRedSeconds = 60;
  void ShowFreeSpace(const std::filesystem::path& file);

  // The clip lamp picClip is lit while the session's clip state is (for Recording::kClipMs of
  // recorded time after a block that, after the effects, holds a sample at full scale); the
  // tick draws it.
  static constexpr int32_t kClipLit = 255;             // red
  static constexpr int32_t kClipDark = 72 + 256 * 24 + 65536 * 24;  // dim red: at rest

  // The device list follows the devices that come and go: tmrDev reads them again every
  // kDevicesMs from load to unload (DevicesTick, Form1Devices.cpp), so a device that comes is
  // listed well within a second. A reading that finds the list unchanged changes nothing.
  static constexpr int kDevicesMs = 500;
  QTimer& tmrDev() { return *tmrDev_; }
  void DevicesTick();

  // The largest |block(i)| for i = first, first + step, ... (|-32768| is 32768); 0 for an
  // empty range or a step below 1.
  static int32_t PeakOf(const std::vector<int16_t>& block, int32_t first, int32_t step);
  // A level meter: the picture cleared, then a bar of the gradient colour (green, orange, red)
  // from the left over level x the picture's outer width.
  static void DrawMeter(PictureBox& picture, float level);

  // The text as the window reads a number from it: its leading digits (0 when none).
  static int32_t NumberOf(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWindow();
  void BuildInput();
  void BuildOutput();
  void BuildEffectsAndDisplays();
  // The settings button, the effects frame's menu and Ctrl+E (Form1Settings.cpp).
  void BuildSettingsAccess();

  // Load and unload.
  void Load();
  void Unload();

  // Handlers.
  void cboDev_Click();
  // Says in the device list's place whether a sound server for capture is reachable.
  void ShowCaptureService();
  void cboRecLine_Click();
  void VolumeUpdate();
  // lblVolPer from the slider: its value as a whole percentage of the range.
  void ShowVolume();
  void cboSamplerate_Click();
  void chkStereo_Click();
  void chkFX_Click(int index);
  void cmdFXOpts_Click();
  void cmdBrowse_Click();
  void cmdSelFmt_Click();
  // Opens the format chooser for the window's rate and channels. After a rate or stereo
  // change it opens on 16-bit PCM at them, so that Enter records what the window shows; from
  // the "..." button, on the format chosen now.
  void ChooseFormat(EncoderWAV::ChooserStart start);
  void cmdDo_Click();
  void StartRecording();
  void StopRecording();
  // "Não poderia iniciar o codificador!" with the reason on a second line.
  void ShowStartRefusal(const StartRefusal& refusal);
  // The controls after any stop: the button's caption, the settings enabled again.
  void ShowStopped();
  // A recording that ended by itself: the controls show the stop, then the reason.
  void RecordingEnded(Recording::End why);
  // True when the Samplerate text's number is a rate the effects processor takes.
  bool RateAccepted() const;

  // Private procedures.
  void EnableSettings(bool enabled);
  void ShowFormat();
  void ListDevices();
  void BuildDeviceWatch();
  void ListMixerLines();
  void ShowMessage(const QString& text);
  // A question with "Sim" and "Não" ("Não" the default); true for "Sim". False as well when
  // the window was unloaded while the question was open.
  bool Ask(const QString& text);
  // Before output is replaced: true when it holds nothing (or does not exist), or when the
  // user says "Sim" to replacing it.
  bool MayReplace(const QString& output);
  void DrawClipLamp();
  int32_t SampleRate() const;
  int16_t ChannelCount() const;
  // The session's capture engine, which the device and line lists work on: null before the
  // load and from the unload on.
  WaveInRecorder* clsRecorder() const { return session_ ? session_->clsRecorder() : nullptr; }

  // Controls (children of the window).
  QGroupBox* frmInp_ = nullptr;
  QComboBox* cboDev_ = nullptr;
  QComboBox* cboRecLine_ = nullptr;
  QSlider* sldVol_ = nullptr;
  QLabel* lblVolPer_ = nullptr;
  QGroupBox* frmOut_ = nullptr;
  QLineEdit* txtFile_ = nullptr;
  QPushButton* cmdBrowse_ = nullptr;
  QComboBox* cboSamplerate_ = nullptr;
  QCheckBox* chkStereo_ = nullptr;
  QLineEdit* txtWAVFmt_ = nullptr;
  QPushButton* cmdSelFmt_ = nullptr;
  QGroupBox* frmEffects_ = nullptr;
  QCheckBox* chkFX_[4] = {};
  QPushButton* cmdFXOpts_ = nullptr;
  QPushButton* cmdDo_ = nullptr;
  PictureBox* picFreq_ = nullptr;
  PictureBox* picAmpl_ = nullptr;
  PictureBox* picVUL_ = nullptr;
  PictureBox* picVUR_ = nullptr;
  QStatusBar* sbar_ = nullptr;
  QLabel* panel1_ = nullptr;
  QLabel* panel2_ = nullptr;
  QLabel* panel3_ = nullptr;  // the lost sound of the current or last recording
  QLabel* panel4_ = nullptr;  // the recording time left on the disk, when it runs short
  PictureBox* picClip_ = nullptr;
  QTimer* tmrVis_ = nullptr;
  QAction* fxSettings_ = nullptr;  // "Ajustes dos efeitos...", Ctrl+E
  QMenu* fxMenu_ = nullptr;        // the effects frame's context menu

  // Window state.
  std::unique_ptr<clsSmooth> clsSmoothL_;
  std::unique_ptr<clsSmooth> clsSmoothR_;
  std::unique_ptr<Recording> session_;
  std::unique_ptr<clsDraw> clsVis_;
  bool Loaded_ = false;
  bool unloaded_ = false;
  // The effects settings window while it is open (it lives in cmdFXOpts_Click's frame).
  frmFXOpts* settings_ = nullptr;

  // The devices as cboDev lists them, in its order: what the next reading is compared with.
  struct ListedDevice {
    std::string name;
    std::string identity;
    bool operator==(const ListedDevice&) const = default;
  };
  std::vector<ListedDevice> ReadDevices() const;
  void ShowDevices(std::vector<ListedDevice> devices, int32_t current);
  std::vector<ListedDevice> listed_;
  QTimer* tmrDev_ = nullptr;

  // The file the user agreed to replace when choosing it in the file dialog; the start does
  // not ask again about it. Cleared by every start, so the next take onto it asks.
  QString replaceAgreed_;

  MessageBoxHook messageBoxHook_;
  QuestionHook questionHook_;
  FileDialogHook fileDialogHook_;
};

}  // namespace melvora
