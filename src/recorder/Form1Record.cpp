// The recorder window's side of the recording road: the checks before a start, the controls
// during and after a recording, a recording that ended by itself (the disk full, the device
// gone), and the display tick. The session (Recording.cpp) does the recording itself.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/drawing/picture_box.h"
#include "recorder/Form1.h"
#include "recorder/StartFailure.h"
#include "recorder/StatusText.h"
#include "recorder/modDraw.h"

namespace melvora {
namespace {

int32_t RoundToInt32(double v) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace

void Form1::cmdDo_Click() {
  if (!clsRecorder()) return;
  if (session_->IsRecording())
    StopRecording();
  else
    StartRecording();
}

void Form1::StartRecording() {
  // The window's own checks come first: a file to write, a device to record from.
  if (txtFile_->text().isEmpty()) {
    ShowMessage(QStringLiteral("Não há arquivo de saída!"));
    return;
  }
  if (cboDev_->currentIndex() == -1) {
    ShowMessage(QStringLiteral("Dispositivo não selecionado!"));
    return;
  }
  const QString output = txtFile_->text();
  // A rate the effects processor refuses is told before any question about the file: the
  // start would not touch it.
  if (!RateAccepted()) {
    ShowStartRefusal(StartRefusal{.rateRefused = true});
    return;
  }
  // A file that holds something is replaced only with a yes, given here or in the dialog
  // that chose it.
  if (output != replaceAgreed_) {
    if (!MayReplace(output)) return;
    replaceAgreed_ = output;
  }
  // The session starts the encoder, tells the effects the rate and channel count, and starts
  // the capture.
  switch (session_->StartRecording(SampleRate(), ChannelCount(), output.toStdString())) {
    case Recording::Start::EncoderRefused:
      ShowStartRefusal(session_->Refusal());
      return;
    case Recording::Start::CaptureRefused:
      ShowMessage(QStringLiteral("Não podia começar gravar!"));
      return;
    case Recording::Start::Started:
      break;
  }
  // The file now holds this take: the next start onto it asks again.
  replaceAgreed_.clear();
  panel3_->hide();  // a new recording has lost nothing yet
  DrawClipLamp();
  // Recording: the button stops it, and device, line, rate, format and file stay as they are.
  cmdDo_->setText(QStringLiteral("Pára gravação"));
  EnableSettings(false);
}

void Form1::ShowStartRefusal(const StartRefusal& refusal) {
  ShowMessage(QStringLiteral("Não poderia iniciar o codificador!\n") +
              QString::fromStdString(StartFailureReason(refusal, txtFile_->text().toStdString())));
}

void Form1::StopRecording() {
  session_->StopRecording();
  ShowStopped();
}

void Form1::ShowStopped() {
  ShowLost();  // what was lost since the last tick; the panel stays until the next start
  panel4_->hide();  // the room left means something only while recording
  DrawClipLamp();
  // Idle again: the button starts the next recording, and the settings can change.
  cmdDo_->setText(QStringLiteral("Inicia gravação"));
  EnableSettings(true);
}

void Form1::RecordingEnded(Recording::End why) {
  // The session has already stopped and finished the file.
  ShowStopped();
  const QString text = why == Recording::End::WriteError
                           ? QStringLiteral("Write error (no disk space left?)!")
                           : QStringLiteral("Dispositivo de entrada perdido! A gravação foi salva.");
  // This runs inside the engine's delivery of a block or of the device's loss. The box waits
  // for the event loop: its own nested loop could otherwise see the program end and the
  // window, with the engine, destroyed under that delivery. Qt drops the call with the window.
  QMetaObject::invokeMethod(
      this, [this, text] { ShowMessage(text); }, Qt::QueuedConnection);
}

void Form1::VisTick() {
  // Idle: the status bar reads nothing recorded, and the displays keep their last picture.
  if (!session_->IsRecording()) {
    panel1_->setText(QStringLiteral("Tamando do arquivo: 0 Bytes"));
    panel2_->setText(QStringLiteral("Duração: 0:00"));
    return;
  }
  const std::vector<int16_t>& block = session_->CurrentBlock();
  // The amplitude trace and the spectrum of the last block.
  clsVis_->DrawAmplitudes(block, *picAmpl_);
  clsVis_->DrawFrequencies(block, *picFreq_);
  // The peaks of each channel (both the one channel's in mono); silence reads as 1.
  int32_t left = 0;
  int32_t right = 0;
  if (chkStereo_->isChecked()) {
    left = PeakOf(block, 0, 2);
    right = PeakOf(block, 1, 2);
  } else {
    left = right = PeakOf(block, 0, 1);
  }
  if (left == 0) left = 1;
  if (right == 0) right = 1;
  // The meters show the mean of the last three peaks, left first.
  clsSmoothL_->SmoothAdd(static_cast<float>(left));
  clsSmoothR_->SmoothAdd(static_cast<float>(right));
  DrawMeter(*picVUL_, clsSmoothL_->SmoothGetMax() / 32768.0f);
  DrawMeter(*picVUR_, clsSmoothR_->SmoothGetMax() / 32768.0f);
  // The size as the file system has it now, header placeholder included. While a recording
  // runs its encoder is open on the file being written: the one named in txtFile, or a
  // continuation of it. A recording that went on in further files counts them all (the files
  // before the current one are 0 bytes for the first) and names the one being written.
  const EncoderWAV& encoder = *session_->clsEncoder();
  const bool continued = encoder.FileCount() > 1;
  const std::filesystem::path file(encoder.CurrentPath());
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  const double bytes = error ? -1.0 : static_cast<double>(size + encoder.FinishedBytes());
  QString sizeText =
      QStringLiteral("Tamando do arquivo: ") + QString::fromStdString(SizeText(bytes, kDecimalComma));
  if (continued)
    sizeText += QStringLiteral(" (") + QString::fromStdString(file.filename().string()) + QStringLiteral(")");
  panel1_->setText(sizeText);
  // The recorded time.
  panel2_->setText(QStringLiteral("Duração: ") +
                   QString::fromStdString(DurationText(session_->RecordedMs())));
  ShowLost();
  ShowFreeSpace(file);
  DrawClipLamp();
}

void Form1::ShowLost() {
  const uint64_t lost = clsRecorder() ? clsRecorder()->LostMilliseconds() : 0;
  if (lost == 0) return;
  panel3_->setText(QStringLiteral("Perdido: ") + QString::fromStdString(LostText(lost)));
  panel3_->show();
}

int32_t Form1::PeakOf(const std::vector<int16_t>& block, int32_t first, int32_t step) {
  if (first < 0 || step < 1) return 0;
  int32_t peak = 0;
  for (std::size_t i = static_cast<std::size_t>(first); i < block.size(); i += static_cast<std::size_t>(step))
    peak = std::max(peak, std::abs(static_cast<int32_t>(block[i])));
  return peak;
}

void Form1::DrawMeter(PictureBox& picture, float level) {
  const int32_t colour = GradientColor(1.0f, level, 65280, 2271457, 255);
  PictureSurface& pic = picture.Surface();
  pic.Cls();
  // The outer size: a full level covers the whole picture, border included.
  const float right = static_cast<float>(picture.width()) * level;
  clsDraw::DrawRect(pic, 0, 0, RoundToInt32(right), picture.height(), colour);
}

}  // namespace melvora
