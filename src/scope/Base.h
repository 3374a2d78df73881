#pragma once
// The oscilloscope window "Osciloscópio": the live input of a capture device, 8-bit stereo at
// 11025 Hz in blocks of 512 bytes, drawn as two traces, the left channel in Scope(0) and the
// right one in Scope(1).
//
// Contract:
//  - User-interface thread only. A default-constructible top-level window; closing it is its
//    unload (the device is stopped), its owner destroys it. Construction is the load: the
//    capable devices are listed, the minimum size computed and its procedure installed.
//  - When no device can capture 11025 Hz stereo 8-bit the load shows "Voce não tem
//    dispositivo de audio!" and the window counts as closed at once: it never becomes visible
//    and waits for its owner to destroy it. Nothing else of the program is touched. When the
//    sound server did not answer (none running, or one stopped or busy) the message says that
//    instead, "O servidor de som não responde! Tente de novo em instantes.", and the window
//    closes the same way; the next opening asks the server again. When no server can be
//    reached at all (none running, nothing listening at its address) it says so and names
//    the package to install (ui/CaptureServerText.h).
//  - Capture is a loop of blocks driven by a poll timer on the user-interface thread, which
//    never waits: one block is queued, each tick looks at its done mark, and takes every block
//    that is full, queueing the next one after each; of those taken in one tick only the
//    newest is drawn. Sound that piled up while the thread was held up is thus taken in one
//    go, and the trace stays within a block and a tick of the sound. Between ticks the thread
//    is back in the event loop, so clicks, painting and the closing of this window or the
//    whole program are handled as they come. A block that does not fill within 2 s stops the
//    input as "Desliga" does, and so does a device that goes away (its source unloaded, the
//    sound server gone): at once, the part of a block it handed back not drawn.
//  - "Desliga" ends capture after the block in progress: that block is still drawn, then the
//    device is stopped. Closing the window stops the device at once; destroying it during a
//    capture is safe at any moment (the timer dies with it).
//  - The window owns its wave-input device and shares nothing with the recorder.
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/wavein/wave_in.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;

namespace melvora {

class MinMaxProc;
class PictureBox;

class Base : public QWidget {
  Q_OBJECT
 public:
  // Answers a message box instead of showing it (tests): icon, title, text. Set before the
  // window is made, since the load may already show one. Empty: real boxes.
  using MessageBoxHook =
      std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)>;
  static void SetMessageBoxHook(MessageBoxHook hook);

  // Capture format and block.
  static constexpr uint32_t kSampleRate = 11025;
  static constexpr std::size_t kBlockBytes = 512;
  // How long the loop waits for the device to fill one block before it stops the input.
  static constexpr int kBlockTimeoutMs = 2000;
  // How often the loop looks at the block in progress. The device gives no news of its own (it
  // is opened without notification), and a block (512 bytes at 22050 bytes a second) lasts
  // 23 ms. Once the blocks that were there are taken, the next one needs new sound, which
  // comes from the server every 20 ms or so: the first look comes after 15 ms, the next ones
  // every 5 ms, so a block is taken within a fifth of its length and the thread sleeps in
  // between. A late look loses nothing: it takes what piled up.
  static constexpr int kFirstLookMs = 15;
  static constexpr int kPollIntervalMs = 5;

  Base();
  ~Base() override;
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;

  // The window's minimum outer size in pixels, computed at load.
  int32_t MinWidth = 0;
  int32_t MinHeight = 0;

  QComboBox& DevicesBox() const { return *devicesBox_; }
  PictureBox& Scope(int index) const { return *scope_[index == 0 ? 0 : 1]; }
  QPushButton& StartButton() const { return *startButton_; }
  QPushButton& StopButton() const { return *stopButton_; }
  QCheckBox& Flicker() const { return *flicker_; }
  QPushButton& Command1() const { return *command1_; }

  // The device index behind each list position of DevicesBox.
  const std::vector<platform::UINT>& ListedDevices() const { return listedDevices_; }
  // True while a device is open, that is while the capture loop runs.
  bool Capturing() const { return device_ != 0; }
  // The last block captured (each frame a left byte, then a right byte; 128 is silence).
  const std::array<uint8_t, kBlockBytes>& Block() const { return block_; }
  // Full blocks drawn since the load.
  uint64_t BlocksCaptured() const { return blocksCaptured_; }
  // True when the load found no capable device (the window is then closed for good).
  bool LoadFailed() const { return loadFailed_; }
  // True while the boxes draw through their off-screen image ("Ajustar" ticked): a drawing
  // reaches the screen with the next paint. False: a drawing is shown at once as it is made,
  // a block's clear together with its trace.
  bool DrawsOffScreen() const { return offScreen_; }

  // A window whose load failed refuses to be shown.
  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void InitDevices();
  void ComputeMinimumSize();
  void FitInitialOuterSize();
  void Layout();

  // BaseCapture.cpp
  void StartButtonClick();
  void StopButtonClick();
  void StopInput();
  void QueueBlock();
  // Takes the block in progress when the device has filled it: it becomes Block().
  bool TakeBlock();
  void CaptureLoop();
  void ClearScopes();
  void DrawScopes();
  void FlickerClick();
  // Shows the drawing of both boxes on screen at once when they draw straight onto the screen.
  void ShowNow();

  static void Message(QWidget* parent, QMessageBox::Icon icon, const QString& text);

  QComboBox* devicesBox_ = nullptr;
  std::array<PictureBox*, 2> scope_{};
  QFrame* stuff_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QCheckBox* flicker_ = nullptr;
  QPushButton* command1_ = nullptr;
  QFrame* shape_ = nullptr;

  std::vector<platform::UINT> listedDevices_;
  platform::HWND window_ = 0;
  std::unique_ptr<MinMaxProc> minMaxProc_;

  // Capture state. The device handle is 0 when idle; the loop runs while it is not 0.
  platform::HWAVEIN device_ = 0;
  bool captureStarted_ = false;
  // "Desliga" was pressed: the device stops once the block in progress is drawn.
  bool stopRequested_ = false;
  uint64_t blocksCaptured_ = 0;
  // The loop: its ticks, and the time since the block in progress was queued.
  QTimer poll_;
  QElapsedTimer blockQueued_;
  platform::WAVEFORMATEX format_{};
  // The device fills capture_; a full block is copied to block_, which the traces and a resize
  // draw, so a block cut short by a stop never replaces the one on screen.
  platform::WAVEHDR header_{};
  std::array<uint8_t, kBlockBytes> capture_{};
  std::array<uint8_t, kBlockBytes> block_{};
  // Drawing through a persistent off-screen image ("Ajustar" ticked) or straight on screen.
  bool offScreen_ = false;

  bool loadFailed_ = false;
  bool initialSizeFitted_ = false;
  bool redrawPending_ = false;
};

}  // namespace melvora
