#pragma once
// The player's transport: the play action, the device operand, the position and length
// queries, the position tick (Timer1), the track advance (PlayNxt) and seeking. It holds no
// widget: it reads and selects entries through a PlaylistSelection, sends every command through
// its MediaChannel, and tells whoever shows it about the time text, the slider's place and the
// selected entry's path through its signals. Tests drive it alone.
//
// Every member runs on the user-interface thread (callers, both timers, the signals, which are
// emitted synchronously). The transport refers to its playlist and never owns it: the playlist
// outlives the transport.
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "player/PlaylistSelection.h"

namespace melvora {

class TransportController : public QObject {
  Q_OBJECT
 public:
  // One command to the media service: command text, reply buffer (may be null when replyLength
  // is 0), reply length counting the NUL. Returns the service's result code, which the
  // transport never examines.
  using MediaChannel =
      std::function<uint32_t(const std::string& command, char* reply, uint32_t replyLength)>;

  // An empty channel sends to the platform's media control service.
  TransportController(MediaChannel channel, PlaylistSelection& playlist, QObject* parent = nullptr);

  TransportController(const TransportController&) = delete;
  TransportController& operator=(const TransportController&) = delete;

  // 0 play, 1 pause or resume, 2 close. Other codes do nothing. Every step is attempted even
  // when the one before it failed.
  void PlayAction(int16_t code);
  // "Avançar": the position becomes the length, so the advance moves on at its next tick when
  // that comes before the next position tick.
  void Avancar();
  // "Retroceder": plays the entry before the selected one; nothing on the first entry or with
  // nothing selected.
  void Retroceder();

  // Position display and seek.
  std::string GetPositionText();
  std::string GetLengthText();
  static std::string FormatDuration(int32_t ms);
  bool IsPlaying();
  void SeekTo(int64_t seconds);
  // The same to a place in milliseconds (the session bus seeks finer than whole seconds).
  void SeekToMs(int64_t ms);
  // Seeks to the place of a slider whose left edge stands at sliderLeft (layout units from the
  // window's edge): floor(sliderLeft / UnitsPerSecond) seconds. Does nothing while
  // UnitsPerSecond is 0.
  void SeekToPlace(double sliderLeft);

  // The two timers' work, one tick each.
  // Timer1. While no device is open (the open failed, or the entry was closed by "Parar", by
  // the engine or by the advance) the tick sends nothing: the first such tick shows what the
  // failed queries would give (the last position read, the total "00:00", LengthSeconds 0, the
  // slider where it is), and the ticks after it do nothing until a device opens.
  void PositionTick();
  void AdvanceTick();   // PlayNxt
  // Wakes the advance timer when the values its tick reads can advance; the owner calls it when
  // the number of entries grows.
  void WakeAdvance();
  // Asks the advance to move on to the next entry at its next tick, whatever the position and
  // the length read: the entry just started could not be opened. That tick ends the request,
  // also when the list has been emptied since and there is nothing to step to.
  void StepOver();
  bool StepOverDue() const { return stepOver_; }
  // True while the advance tick runs: a play that starts now is the advance's, not the user's.
  bool Advancing() const { return advancing_; }
  // Stops both timers for good: nothing starts them again. Part of the window's orderly end.
  void StopTicks();

  // State.
  bool Paused() const { return paused_; }
  int32_t PositionSeconds() const { return positionSeconds_; }
  // A value set from outside is taken as it stands: the advance goes by it alone, as after
  // "Avançar".
  void PositionSeconds(int32_t value) {
    positionSeconds_ = value;
    endReached_ = true;
    WakeAdvance();
  }
  // The position and length replies of the last position tick, in milliseconds (0 before it).
  double PositionMilliseconds() const { return positionMs_; }
  int32_t LengthMilliseconds() const { return lengthMs_; }
  // The device's mode as it answers now ("playing", "paused", "stopped", ...); the empty text
  // when no device is open for the current entry. Sends one status query.
  std::string DeviceMode();
  int32_t LengthSeconds() const { return lengthSeconds_; }
  void LengthSeconds(int32_t value) {
    lengthSeconds_ = value;
    endReached_ = true;
    WakeAdvance();
  }
  // Whether the advance may act on an equal pair: after a position tick, only when the device
  // reported its entry played to its end (its position reply reads the length); otherwise
  // (after "Avançar" or a value set from outside) always.
  bool EndReached() const { return endReached_; }
  int16_t UnitsPerSecond() const { return unitsPerSecond_; }
  // The full path of the selected entry, the hand-over from selection to play.
  const std::string& lbltxt() const { return lbltxt_; }
  void lbltxt(std::string text);
  const std::string& CurrentPath() const { return currentPath_; }
  const std::string& DeviceOperand() const { return deviceOperand_; }
  // Whether the last open succeeded and no close (ours or the engine's) has come since.
  bool DeviceOpen() const { return deviceOpen_; }

  // The position timer (10 ms), off until the first play, never stopped before the end (its
  // ticks rest while no device is open).
  QTimer& Timer1() { return timer1_; }
  // The advance timer (1 ms). It is enabled from the window's load for the window's whole life,
  // but sleeps while its condition cannot hold: it wakes whenever a value its tick reads
  // changes to a pair that can advance, and goes back to sleep after a tick. Every tick that
  // could act therefore comes within the millisecond a free-running 1 ms timer's would, and the
  // thousand empty ticks a second cost nothing. Tests that run the ticks themselves disable it.
  QTimer& PlayNxt() { return playNxt_; }
  bool PlayNxtEnabled() const { return playNxtEnabled_; }
  void PlayNxtEnabled(bool enabled);

 signals:
  // lbltxt changed to text.
  void LbltxtChanged(const std::string& text);
  // PlayAction(0) opened path afresh and asked it to play (a resume is no new opening).
  void Opened(const std::string& path);
  // The same opening, told by the entry it was for: index is the selected index the path was
  // taken from (-1 for nothing selected), result the open command's result code (0 success,
  // platform::MCIERR_FILE_NOT_FOUND, MCIERR_INVALID_FILE, ...).
  void EntryOpened(int index, uint32_t result);
  // PlayAction ran with code 0, 1 or 2; whatever shows the device's state may look again.
  void ActionDone(int16_t code);
  // The position tick's text, elapsed + " / " + total; emitted when it differs from the last.
  void TimeTextChanged(const QString& text);
  // A seek was sent to ms milliseconds from the entry's start (the seek bar's, or the bus's).
  void Sought(int64_t ms);
  // The position tick has read the open entry's length (LengthMilliseconds).
  void LengthRead();
  // The position tick placed the slider's left edge at left (layout units from the window's
  // edge); not emitted while the length reads 0.
  void SliderPlaced(double left);

 private:
  uint32_t Send(const std::string& command, char* reply = nullptr, uint32_t replyLength = 0);
  // The quoted, trimmed CurrentPath as the commands' operand, and the tick's texts made from it.
  void RebuildOperand();
  // The texts of the position and length queries for the current operand, made again only when
  // the operand changes: the tick sends them every 10 ms.
  struct TickCommands {
    std::string setMilliseconds, position, setMs, length, setFrames;
  };
  void EnableTimer1();
  // The tick's work once its two texts are known.
  void ShowTimes(std::string text);
  // The elapsed text and PositionSeconds from the last position reply.
  std::string ReadPosition();
  bool AdvanceDue() const;

  MediaChannel channel_;
  PlaylistSelection& playlist_;

  QTimer timer1_;
  QTimer playNxt_;
  bool playNxtEnabled_ = false;
  bool ticksStopped_ = false;

  std::string lbltxt_;
  std::string currentPath_;
  std::string deviceOperand_;
  TickCommands tickCommands_;
  bool deviceOpen_ = false;
  bool closedShown_ = false;  // a tick has shown the closed device since it closed
  bool paused_ = false;
  int32_t positionSeconds_ = 0;
  int32_t lengthSeconds_ = 0;
  int16_t unitsPerSecond_ = 0;
  // The position and length replies of the last queries, in milliseconds, and what the last
  // position tick made of them. The whole seconds equal from up to half a second before the
  // end; the device's own end comes when the last of the sound has been played.
  double positionMs_ = 0;
  int32_t lengthMs_ = 0;
  bool endReached_ = false;
  bool stepOver_ = false;  // StepOver asked for, the advance tick not yet run
  bool advancing_ = false;
  std::string timeText_;  // the last text TimeTextChanged carried
  // Reply buffers of the position and mode queries: live as long as the transport, never
  // cleared, so a failed query repeats the previous reply.
  std::array<char, 30> positionReply_{};
  std::array<char, 30> modeReply_{};
};

}  // namespace melvora
