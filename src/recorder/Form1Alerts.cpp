// The recorder window's warnings while a recording runs: the clip lamp beside the level
// meters and the status-bar panel with the recording time left on the disk.
#include <QLabel>
#include <QPalette>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>

#include "platform/drawing/picture_box.h"
#include "recorder/Form1.h"
#include "recorder/StatusText.h"

namespace melvora {

void Form1::ShowFreeSpace(const std::filesystem::path& file) {
  std::error_code error;
  const auto space = std::filesystem::space(file, error);
  // The file grows at the destination format's rate (a codec writes less than it takes in).
  const uint32_t rate = session_->FileBytesPerSecond();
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

void Form1::DrawClipLamp() {
  PictureSurface& lamp = picClip_->Surface();
  const int32_t colour = session_->ClipLit() ? kClipLit : kClipDark;
  if (lamp.BackColor() == colour) return;
  lamp.BackColor(colour);
  lamp.Cls();
}

}  // namespace melvora
