// The oscilloscope's capture: start, the block loop, the drawing of a block and the stop.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <cmath>

#include "platform/drawing/picture_box.h"
#include "scope/Base.h"

namespace melvora {

using namespace platform;

void Base::StartButtonClick() {
  if (device_ != 0) return;
  format_ = WAVEFORMATEX{};
  format_.wFormatTag = WAVE_FORMAT_PCM;
  format_.nChannels = 2;
  format_.nSamplesPerSec = kSampleRate;
  format_.nAvgBytesPerSec = 2 * kSampleRate;
  format_.nBlockAlign = 2;
  format_.wBitsPerSample = 8;
  format_.cbSize = 0;

  HWAVEIN handle = 0;
  const int position = devicesBox_->currentIndex();
  if (position >= 0 && static_cast<std::size_t>(position) < listedDevices_.size()) {
    waveInOpen(&handle, listedDevices_[position], &format_, 0, 0, CALLBACK_NULL);
  }
  if (handle == 0) {
    Message(this, QMessageBox::Warning, QStringLiteral("Wave input device didn't open!"));
    return;
  }
  device_ = handle;
  stopRequested_ = false;
  waveInStart(device_);
  captureStarted_ = true;
  stopButton_->setEnabled(true);
  startButton_->setEnabled(false);
  QueueBlock();
}

void Base::QueueBlock() {
  // The flags start clear on every pass, so a block the device refuses (it went away) is
  // never taken for full because of the done mark of the block before it: the wait then ends
  // by its time limit.
  header_ = WAVEHDR{};
  header_.lpData = reinterpret_cast<char*>(capture_.data());
  header_.dwBufferLength = kBlockBytes;
  waveInPrepareHeader(device_, &header_, sizeof header_);
  if (waveInAddBuffer(device_, &header_, sizeof header_) == MMSYSERR_NODRIVER) {
    // The device went away (its source, or the sound server): nothing will fill the block, so
    // the input stops at once as "Desliga" stops it.
    StopInput();
    return;
  }
  blockQueued_.start();
  // No block fills before it has lasted its time; the looks start then.
  poll_.start(kBlockMs);
}

void Base::CaptureLoop() {
  if (device_ == 0) {
    poll_.stop();
    return;
  }
  if (!(WaveHeaderFlags(header_) & WHDR_DONE)) {
    if (blockQueued_.hasExpired(kBlockTimeoutMs)) {
      StopInput();
    } else if (poll_.interval() != kPollIntervalMs) {
      poll_.setInterval(kPollIntervalMs);
    }
    return;
  }
  waveInUnprepareHeader(device_, &header_, sizeof header_);
  if (header_.dwBytesRecorded < kBlockBytes) {
    // Only a device that went away hands a block back before it is full: the part it holds is
    // not drawn over the last whole block, and the input stops as "Desliga" stops it.
    StopInput();
    return;
  }
  block_ = capture_;
  ++blocksCaptured_;
  ClearScopes();
  DrawScopes();
  if (stopRequested_) {
    StopInput();
    return;
  }
  QueueBlock();
}

void Base::StopButtonClick() {
  if (device_ == 0) return;
  // The block in progress is still drawn; the device stops after it (CaptureLoop), or when
  // the block's time runs out.
  stopRequested_ = true;
  stopButton_->setEnabled(false);
}

void Base::StopInput() {
  if (device_ == 0) return;
  poll_.stop();
  stopRequested_ = false;
  // Reset hands the queued block back, so the device writes into it no more before it closes.
  waveInReset(device_);
  waveInUnprepareHeader(device_, &header_, sizeof header_);
  waveInClose(device_);
  device_ = 0;
  stopButton_->setEnabled(false);
  startButton_->setEnabled(true);
}

void Base::ShowNow(PictureBox& box) {
  // Off-screen, the image reaches the screen with the next paint; on screen, every drawing is
  // shown as it is made.
  if (!offScreen_) box.Refresh();
}

void Base::ClearScopes() {
  for (PictureBox* box : scope_) {
    box->Surface().Cls();
    ShowNow(*box);
  }
}

void Base::DrawScopes() {
  // Each trace starts at the middle of the left edge; both use the left box's height.
  const double middle = std::floor(std::nearbyint(Scope(0).ScaleHeight()) / 2);
  for (int channel = 0; channel < 2; ++channel) {
    PictureBox& box = Scope(channel);
    PictureSurface& surface = box.Surface();
    surface.CurrentX(-1);
    surface.CurrentY(middle);
    // The box schedules one repaint for all 256 lines of the handler.
    for (int k = 0; k < 256; ++k) surface.Line(k, block_[2 * k + channel]);
    ShowNow(box);
  }
}

void Base::FlickerClick() {
  ClearScopes();
  offScreen_ = flicker_->isChecked();
}

}  // namespace melvora
