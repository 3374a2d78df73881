// The recorder window's warnings while a recording runs: the clip lamp beside the level
// meters and the status-bar panel with the recording time left on the disk.
#include <QLabel>
#include <QPalette>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>

#include "platform/core/wave_format.h"
#include "platform/drawing/picture_box.h"
#include "recorder/Form1.h"
#include "recorder/StatusText.h"

namespace melvora {

void Form1::ShowFreeSpace(const std::filesystem::path& file) {
  std::error_code error;
  const auto space = std::filesystem::space(file, error);
  // The file grows at the destination format's rate (a codec writes less than it takes in).
  uint32_t rate = 0;
  if (clsEncoder_ && clsEncoder_->FormatLength() >= static_cast<int32_t>(platform::kWaveFormatSize))
    rate = platform::LoadWaveFormat(clsEncoder_->FormatBuffer().data()).nAvgBytesPerSec;
  if (rate == 0) rate = static_cast<uint32_t>(std::max<int32_t>(BytesPerSecond_, 0));
  if (error || rate == 0 || space.available == static_cast<std::uintmax_t>(-1)) {
    panel4_->hide();
    return;
  }
  const uint64_t seconds = SecondsOfRoom(space.available, rate);
  if (seconds >= kRoomShownSeconds) {
    panel4_->hide();
    return;
  }
  panel4_->setText(QStringLiteral("Espaço livre: ") + QString::fromStdString(TimeLeftText(seconds)));
  QPalette colours = sbar_->palette();
  if (seconds < kRoomRedSeconds) colours.setColor(QPalette::WindowText, Qt::red);
  panel4_->setPalette(colours);
  panel4_->show();
}

bool Form1::HoldsFullScale(const std::vector<int16_t>& block, std::size_t count) {
  const std::size_t n = std::min(count, block.size());
  for (std::size_t i = 0; i < n; ++i)
    if (block[i] == 32767 || block[i] == -32768) return true;
  return false;
}

void Form1::DrawClipLamp() {
  if (!ClipLit()) ClipUntilMs_ = -1;
  PictureSurface& lamp = picClip_->Surface();
  const int32_t colour = ClipLit() ? kClipLit : kClipDark;
  if (lamp.BackColor() == colour) return;
  lamp.BackColor(colour);
  lamp.Cls();
}

void Form1::ClipLampOff() {
  ClipUntilMs_ = -1;
  DrawClipLamp();
}

}  // namespace melvora
