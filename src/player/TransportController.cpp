#include "player/TransportController.h"

#include <QElapsedTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/media/media_control.h"
#include "player/SliderScale.h"
#include "player/TimeText.h"

namespace melvora {
namespace {

constexpr uint32_t kLengthReplySize = 128;
// The longest one advance tick goes on stepping over entries that cannot be opened.
constexpr qint64 kStepOverSliceMs = 10;

uint32_t PlatformChannel(const std::string& command, char* reply, uint32_t replyLength) {
  // The whole text, NUL bytes included: the service refuses a command that holds one, where a
  // C string would cut it into another command.
  return platform::mciSendStringA(std::string_view(command), reply, replyLength);
}

}  // namespace

TransportController::TransportController(MediaChannel channel, PlaylistSelection& playlist,
                                         QObject* parent)
    : QObject(parent),
      channel_(channel ? std::move(channel) : MediaChannel(&PlatformChannel)),
      playlist_(playlist) {
  timer1_.setInterval(10);
  connect(&timer1_, &QTimer::timeout, this, &TransportController::PositionTick);
  playNxt_.setInterval(1);
  connect(&playNxt_, &QTimer::timeout, this, &TransportController::AdvanceTick);
}

uint32_t TransportController::Send(const std::string& command, char* reply, uint32_t replyLength) {
  return channel_(command, reply, replyLength);
}

void TransportController::RebuildOperand() {
  const std::string_view path(currentPath_);
  const size_t first = path.find_first_not_of(' ');
  const std::string_view trimmed =
      first == std::string_view::npos
          ? std::string_view()
          : path.substr(first, path.find_last_not_of(' ') - first + 1);
  // The position tick rebuilds the operand every 10 ms, while the path changes only with an
  // opening: an operand that already quotes it stays, and so do the tick's texts made from it.
  if (deviceOperand_.size() == trimmed.size() + 2 &&
      std::string_view(deviceOperand_).substr(1, trimmed.size()) == trimmed)
    return;
  deviceOperand_ = "\"" + std::string(trimmed) + "\"";
  const std::string& op = deviceOperand_;
  tickCommands_ = {"set " + op + " time format milliseconds",
                   "status " + op + " position",
                   "set " + op + " time format ms",
                   "status " + op + " length",
                   "set " + op + " time format frames"};
}

void TransportController::EnableTimer1() {
  // Enabling a running timer leaves its rhythm alone.
  if (!timer1_.isActive() && !ticksStopped_) timer1_.start();
}

void TransportController::lbltxt(std::string text) {
  lbltxt_ = std::move(text);
  emit LbltxtChanged(lbltxt_);
}

// ---- transport ----------------------------------------------------------------------------

void TransportController::PlayAction(int16_t code) {
  switch (code) {
    case 0:
      if (paused_) {
        paused_ = false;
        Send("play " + deviceOperand_);
        EnableTimer1();
        emit ActionDone(code);
        return;
      }
      {
        const int index = playlist_.SelectedIndex();
        lbltxt(playlist_.EntryPath(index));
        currentPath_ = lbltxt_;
        Send("close " + deviceOperand_);
        RebuildOperand();
        // A device already open under that name is open all the same.
        const uint32_t opened = Send("open " + deviceOperand_);
        deviceOpen_ = opened == platform::MCI_NO_ERROR || opened == platform::MCIERR_DEVICE_OPEN;
        closedShown_ = false;
        Send("play " + deviceOperand_);
        EnableTimer1();
        emit Opened(currentPath_);
        emit EntryOpened(index, deviceOpen_ ? platform::MCI_NO_ERROR : opened);
        emit ActionDone(code);
        return;
      }
    case 1:
      if (paused_) {
        paused_ = false;
        Send("play " + deviceOperand_);
        emit ActionDone(code);
        return;
      }
      paused_ = true;
      RebuildOperand();
      Send("Stop " + deviceOperand_);
      positionSeconds_ = 0;
      lengthSeconds_ = 1;
      emit ActionDone(code);
      return;
    case 2:
      RebuildOperand();
      deviceOpen_ = false;
      Send("close " + deviceOperand_);
      emit ActionDone(code);
      return;
    default:
      return;
  }
}

void TransportController::Avancar() {
  positionSeconds_ = lengthSeconds_;
  endReached_ = true;
  WakeAdvance();
}

void TransportController::Retroceder() {
  int index = playlist_.SelectedIndex();
  if (index <= 0) return;
  playlist_.SelectIndex(index - 1);
  PlayAction(0);
}

// ---- position display and seek ------------------------------------------------------------

std::string TransportController::GetPositionText() {
  RebuildOperand();
  const TickCommands& c = tickCommands_;
  Send(c.setMilliseconds);
  // The engine closes a device by itself too (a video window's close box): the service then
  // no longer knows the name.
  if (Send(c.position, positionReply_.data(), uint32_t(positionReply_.size())) ==
      platform::MCIERR_INVALID_DEVICE_NAME)
    deviceOpen_ = false;
  return ReadPosition();
}

std::string TransportController::ReadPosition() {
  double number = 0;
  double s = 0;
  positionMs_ = 0;
  if (ReadReplyNumber(positionReply_.data(), positionReply_.size(), number)) {
    s = RoundHalfEven(number / 1000.0);
    positionMs_ = number;
  }
  s = std::clamp(s, double(INT32_MIN), double(INT32_MAX));
  positionSeconds_ = static_cast<int32_t>(s);
  return ElapsedText(positionSeconds_);
}

std::string TransportController::GetLengthText() {
  RebuildOperand();
  std::array<char, kLengthReplySize> reply{};
  const TickCommands& c = tickCommands_;
  Send(c.setMs, reply.data(), kLengthReplySize);
  Send(c.length, reply.data(), kLengthReplySize);
  Send(c.setFrames);
  int32_t ms = ReadLeadingDigits(reply.data(), reply.size());
  lengthMs_ = ms;
  lengthSeconds_ = static_cast<int32_t>(RoundHalfEven(double(ms) / 1000.0));
  emit LengthRead();
  return melvora::FormatDuration(ms);
}

std::string TransportController::FormatDuration(int32_t ms) { return melvora::FormatDuration(ms); }

std::string TransportController::DeviceMode() {
  // A reply buffer of its own, so a failed query reads as no device rather than as the last
  // answer.
  std::array<char, 30> reply{};
  if (Send("status " + deviceOperand_ + " mode", reply.data(), uint32_t(reply.size())) != 0)
    return {};
  return std::string(reply.data(), strnlen(reply.data(), reply.size()));
}

bool TransportController::IsPlaying() {
  Send("status " + deviceOperand_ + " mode", modeReply_.data(), uint32_t(modeReply_.size()));
  return std::strncmp(modeReply_.data(), "playing", 7) == 0;
}

void TransportController::SeekTo(int64_t seconds) { SeekToMs(seconds * 1000); }

void TransportController::SeekToMs(int64_t ms) {
  RebuildOperand();
  const std::string target = std::to_string(ms);
  Send("set " + deviceOperand_ + " time format milliseconds");
  if (IsPlaying())
    Send("play " + deviceOperand_ + " from " + target);
  else
    Send("seek " + deviceOperand_ + " to " + target);
  emit Sought(ms);
}

void TransportController::SeekToPlace(double sliderLeft) {
  // The bar's offset from the window's edge is not taken off: the slider's own left edge,
  // divided by the scale, is the target.
  if (unitsPerSecond_ != 0) SeekTo(static_cast<int64_t>(std::floor(sliderLeft / unitsPerSecond_)));
}

void TransportController::PositionTick() {
  if (!deviceOpen_) {
    if (closedShown_) return;
    // What the failed queries of a closed device give, without sending them.
    closedShown_ = true;
    lengthMs_ = 0;
    lengthSeconds_ = 0;
    ShowTimes(ReadPosition() + " / " + melvora::FormatDuration(0));
    return;
  }
  std::string text = GetPositionText();
  text += " / ";
  text += GetLengthText();
  ShowTimes(std::move(text));
}

void TransportController::ShowTimes(std::string text) {
  endReached_ = lengthMs_ > 0 && positionMs_ >= double(lengthMs_);
  if (text != timeText_) {  // changes once a second
    timeText_ = std::move(text);
    emit TimeTextChanged(QString::fromStdString(timeText_));
  }
  if (lengthSeconds_ != 0) {
    unitsPerSecond_ = static_cast<int16_t>(RoundHalfEven(kSliderTravel / lengthSeconds_));
    // Placed also while the user drags the slider.
    emit SliderPlaced(double(unitsPerSecond_) * double(positionSeconds_) + kSliderStart);
  }
  WakeAdvance();
}

// ---- track advance ------------------------------------------------------------------------

bool TransportController::AdvanceDue() const {
  // The whole-second comparison, held off until the device has played the entry to its end:
  // alone, it fired while up to half a second of the entry was still to be heard, and the
  // close that follows cut that off.
  if (playlist_.EntryCount() < 1) return false;
  return stepOver_ ||
         (positionSeconds_ == lengthSeconds_ && positionSeconds_ > 0 && endReached_);
}

void TransportController::StepOver() {
  stepOver_ = true;
  WakeAdvance();
}

void TransportController::WakeAdvance() {
  if (playNxtEnabled_ && !ticksStopped_ && !playNxt_.isActive() && AdvanceDue()) playNxt_.start();
}

void TransportController::PlayNxtEnabled(bool enabled) {
  playNxtEnabled_ = enabled;
  if (enabled) {
    // The first tick after the load comes as the free-running timer's would.
    if (!ticksStopped_) playNxt_.start();
  } else {
    playNxt_.stop();
  }
}

void TransportController::StopTicks() {
  ticksStopped_ = true;
  timer1_.stop();
  PlayNxtEnabled(false);
}

void TransportController::AdvanceTick() {
  if (!AdvanceDue()) {
    playNxt_.stop();  // sleeps until a value it reads changes
    stepOver_ = false;  // a list emptied since has nothing to step to
    return;
  }
  // Entries that cannot be opened are stepped over one after another within one tick, for as
  // long as kStepOverSliceMs allows: a list of thousands of missing files (a disk that is not
  // there) is gone through in seconds rather than at one entry a tick, and the window still
  // answers between the slices.
  QElapsedTimer slice;
  slice.start();
  do {
    // An entry started below that cannot be opened asks again.
    stepOver_ = false;
    advancing_ = true;
    PlayAction(2);
    int index = playlist_.SelectedIndex();
    if (index == playlist_.EntryCount() - 1) {
      playlist_.SelectIndex(0);
      PlayAction(0);
    } else {
      playlist_.SelectIndex(index + 1);
    }
    PlayAction(0);
    advancing_ = false;
  } while (stepOver_ && playlist_.EntryCount() >= 1 && slice.elapsed() < kStepOverSliceMs);
  // The two values still hold the ended entry's equal pair until the next position tick; this
  // timer runs ten times as often, so without this it would skip entry after entry. The pair
  // that the pause uses holds the advance off until the tick reads the new entry.
  positionSeconds_ = 0;
  lengthSeconds_ = 1;
  playNxt_.stop();
  WakeAdvance();  // for a step over asked for by the entry just started
}

}  // namespace melvora
