// The recording road of the recorder window: the start and stop sequences, every captured
// block (GotData), the end of a run whose device went away, and the display tick.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/drawing/picture_box.h"
#include "recorder/Form1.h"
#include "recorder/StatusText.h"
#include "recorder/modDraw.h"

namespace melvora {
namespace {

std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int32_t RoundToInt32(double v) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace

void Form1::cmdDo_Click() {
  if (!clsRecorder_) return;
  if (clsRecorder_->IsRecording())
    StopRecording();
  else
    StartRecording();
}

void Form1::StartRecording() {
  // 1.
  if (txtFile_->text().isEmpty()) {
    ShowMessage(QStringLiteral("Não há arquivo de saída!"));
    return;
  }
  // 2.
  if (cboDev_->currentIndex() == -1) {
    ShowMessage(QStringLiteral("Dispositivo não selecionado!"));
    return;
  }
  const int32_t rate = SampleRate();
  const int16_t channels = ChannelCount();
  // 3.
  BytesPerSecond_ = rate * (channels * 2);
  // 4. A rate the effects processor refuses (above 96000, or an empty text read as 0) is
  // refused here as well: the encoder may have opened, so it is closed again, which leaves its
  // file with a valid, empty header.
  const bool rateAccepted = RateAccepted();
  if (clsEncoder_->EncoderInit(rate, channels, Utf8(txtFile_->text())) != kEncoderOk ||
      !rateAccepted) {
    clsEncoder_->EncoderClose();
    ShowMessage(QStringLiteral("Não poderia iniciar o codificador!"));
    return;
  }
  // 5.
  clsEffects_->samplerate(rate);
  clsEffects_->Channels(channels);
  feed_.Begin(*clsEncoder_,
              CodecBlockBytes(clsEncoder_->FormatBuffer().data(),
                              static_cast<std::size_t>(clsEncoder_->FormatLength()), channels * 2),
              clsRecorder_->BufferSize());
  // 6. A capture that does not start leaves no encoding open: the file gets its header.
  if (!clsRecorder_->StartRecord(rate, channels)) {
    feed_.Finish();
    clsEncoder_->EncoderClose();
    ShowMessage(QStringLiteral("Não podia começar gravar!"));
    return;
  }
  panel3_->hide();  // a new recording has lost nothing yet
  ClipLampOff();
  // 7.
  cmdDo_->setText(QStringLiteral("Pára gravação"));
  EnableSettings(false);
}

void Form1::StopRecording() {
  // 1.
  clsRecorder_->StopRecord();
  ShowLost();  // what was lost since the last tick; the panel stays until the next start
  // 2. The last partial codec block, padded with silence, then the header's final sizes.
  feed_.Finish();
  clsEncoder_->EncoderClose();
  // 3.
  RecordedMs_ = 0;
  BytesPerSecond_ = 0;
  panel4_->hide();  // the room left means something only while recording
  ClipLampOff();
  // 4.
  cmdDo_->setText(QStringLiteral("Inicia gravação"));
  EnableSettings(true);
}

void Form1::GotData(std::vector<int16_t>& intBuffer, int32_t lngLen) {
  // 1. The whole buffer, whatever lngLen says; the storage is reused from block to block.
  CurrentBlock_.assign(intBuffer.begin(), intBuffer.end());
  // 2.
  clsEffects_->ProcessSamples(CurrentBlock_);
  // 3.
  if (!clsRecorder_ || !clsRecorder_->IsRecording()) return;
  // 4.
  if (BytesPerSecond_ > 0)
    RecordedMs_ = RoundToInt32(static_cast<double>(lngLen) / BytesPerSecond_ * 1000.0 + RecordedMs_);
  // The recorded part of the block: what the lamp looks at and what is encoded.
  const std::size_t bytes =
      std::min(static_cast<std::size_t>(std::max<int32_t>(lngLen, 0)), CurrentBlock_.size() * 2);
  // The lamp sees every block, also those that come between two ticks.
  if (HoldsFullScale(CurrentBlock_, bytes / 2)) ClipUntilMs_ = int64_t{RecordedMs_} + kClipMs;
  // 5.
  if (!clsEncoder_) return;
  // 6. Bytes a block codec leaves unconsumed wait in the feed for the next block.
  const int32_t result = feed_.Feed(reinterpret_cast<const uint8_t*>(CurrentBlock_.data()), bytes);
  if (result == kEncoderWriteError) {
    cmdDo_Click();
    ShowMessage(QStringLiteral("Write error (no disk space left?)!"));
  }
}

void Form1::DeviceLost() {
  // The engine has already stopped; the rest of the stop sequence finishes the file.
  StopRecording();
  ShowMessage(QStringLiteral("Dispositivo de entrada perdido! A gravação foi salva."));
}

void Form1::VisTick() {
  // 1.
  if (!clsRecorder_ || !clsRecorder_->IsRecording()) {
    panel1_->setText(QStringLiteral("Tamando do arquivo: 0 Bytes"));
    panel2_->setText(QStringLiteral("Duração: 0:00"));
    return;
  }
  // 2.
  clsVis_->DrawAmplitudes(CurrentBlock_, *picAmpl_);
  clsVis_->DrawFrequencies(CurrentBlock_, *picFreq_);
  // 3.
  int32_t left = 0;
  int32_t right = 0;
  if (chkStereo_->isChecked()) {
    left = PeakOf(CurrentBlock_, 0, 2);
    right = PeakOf(CurrentBlock_, 1, 2);
  } else {
    left = right = PeakOf(CurrentBlock_, 0, 1);
  }
  if (left == 0) left = 1;
  if (right == 0) right = 1;
  // 4.
  clsSmoothL_->SmoothAdd(static_cast<float>(left));
  clsSmoothR_->SmoothAdd(static_cast<float>(right));
  DrawMeter(*picVUL_, clsSmoothL_->SmoothGetMax() / 32768.0f);
  DrawMeter(*picVUR_, clsSmoothR_->SmoothGetMax() / 32768.0f);
  // 5. The size as the file system has it now, header placeholder included. A recording that
  // went on in further files counts them all and names the one being written.
  const bool continued = clsEncoder_ && clsEncoder_->FileCount() > 1;
  const std::filesystem::path file(continued ? clsEncoder_->CurrentPath() : Utf8(txtFile_->text()));
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  const double bytes =
      error ? -1.0 : static_cast<double>(size + (continued ? clsEncoder_->FinishedBytes() : 0));
  QString sizeText = QStringLiteral("Tamando do arquivo: ") +
                     QString::fromStdString(SizeText(bytes, Utf8(QLocale().decimalPoint())));
  if (continued)
    sizeText += QStringLiteral(" (") + QString::fromStdString(file.filename().string()) + QStringLiteral(")");
  panel1_->setText(sizeText);
  // 6.
  panel2_->setText(QStringLiteral("Duração: ") + QString::fromStdString(DurationText(RecordedMs_)));
  ShowLost();
  ShowFreeSpace(file);
  DrawClipLamp();
}

void Form1::ShowLost() {
  const uint64_t lost = clsRecorder_ ? clsRecorder_->LostMilliseconds() : 0;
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
