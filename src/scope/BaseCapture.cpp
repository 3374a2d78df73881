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
  poll_.start(kFirstLookMs);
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
}

bool Base::TakeBlock() {
  if (device_ == 0 || !(WaveHeaderFlags(header_) & WHDR_DONE)) return false;
  waveInUnprepareHeader(device_, &header_, sizeof header_);
  if (header_.dwBytesRecorded < kBlockBytes) {
    // Only a device that went away hands a block back before it is full: the part it holds is
    // not drawn over the last whole block, and the input stops as "Desliga" stops it.
    StopInput();
    return false;
  }
  block_ = capture_;
  ++blocksCaptured_;
  return true;
}

void Base::CaptureLoop() {
  if (device_ == 0) {
    poll_.stop();
    return;
  }
  // The device keeps the sound that finds no queued block (the sound server holds seconds of
  // it), and a block queued while sound waits is full at once. So every block that is there
  // is taken now, one after another, and only the newest drawn: however late this look came
  // (a busy machine holds timers back), the trace is back with the sound after it, and a
  // backlog never builds up. The loop ends at the first block not yet full; it cannot run
  // away, since each pass takes a block of what the device already holds.
  bool taken = false;
  while (TakeBlock()) {
    taken = true;
    if (stopRequested_) break;
    QueueBlock();
  }
  if (!taken) {
    if (blockQueued_.hasExpired(kBlockTimeoutMs)) StopInput();
    else if (poll_.interval() != kPollIntervalMs) poll_.setInterval(kPollIntervalMs);
    return;
  }
  // The device holds nothing more, so the next block is made of sound still to come and cannot
  // be full for most of its length: the looks start again then.
  poll_.setInterval(kFirstLookMs);
  // The clear and the trace reach the screen together: a cleared box shown on its own for the
  // fraction of a millisecond the trace takes is no picture the eye can see (a screen shows
  // one every 16 ms), only a flicker, and on a real display every paint costs a round trip
  // to the display server.
  for (PictureBox* box : scope_) box->Surface().Cls();
  DrawScopes();
  // "Desliga": the block in progress is drawn, and what the device holds after it goes.
  if (stopRequested_) StopInput();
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

void Base::ShowNow() {
  // Off-screen, the image reaches the screen with the next paint; on screen, every drawing is
  // shown as soon as it is made. Both boxes are shown in one paint: on a real display every
  // paint costs a round trip to the display server, and the two boxes change together.
  if (offScreen_) return;
  // The repaint paints every widget marked for one, the left box with it.
  Scope(0).update();
  Scope(1).Refresh();
}

void Base::ClearScopes() {
  for (PictureBox* box : scope_) box->Surface().Cls();
  ShowNow();
}

void Base::DrawScopes() {
  // Each trace starts at the middle of the left edge; both use the left box's height.
  const double middle = std::floor(std::nearbyint(Scope(0).ScaleHeight()) / 2);
  for (int channel = 0; channel < 2; ++channel) {
    PictureSurface& surface = Scope(channel).Surface();
    surface.CurrentX(-1);
    surface.CurrentY(middle);
    for (int k = 0; k < 256; ++k) surface.Line(k, block_[2 * k + channel]);
  }
  ShowNow();
}

void Base::FlickerClick() {
  ClearScopes();
  offScreen_ = flicker_->isChecked();
}

}  // namespace melvora
