#pragma once
// Recording: one recording session of the recorder window, from the start to the stop. It owns
// the capture engine (clsRecorder), the effects processor (clsEffects), the encoder
// (clsEncoder) with the feed that hands it every captured byte, the last processed block
// (CurrentBlock), the recorded time and the clip state. Every captured buffer arrives at
// GotData, is copied, run through the ticked effects, timed, looked at for clipping and
// encoded; the window only reads the results for its displays and status bar.
//
// Contract:
//  - Everything runs on the user-interface thread: Start, Stop, GotData (raised by the engine)
//    and the readers. No Qt here: the window turns the results into captions and messages.
//  - The session creates its engine, encoder and effects processor when it is constructed and
//    keeps them until Release (the window's unload) or its destruction, which stop a running
//    recording first and finish its file. clsRecorder and clsEncoder are null after Release.
//  - A recording that ends by itself (the disk full, the device gone) calls Ended once, after
//    the file is finished; the handler may start the next recording.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/WaveInRecorder.h"
#include "dsp/clsDSP.h"
#include "recorder/StartFailure.h"
#include "wavout/EncoderFeed.h"
#include "wavout/EncoderWAV.h"

namespace melvora {

class Recording {
 public:
  // How a start attempt ended.
  enum class Start { Started, EncoderRefused, CaptureRefused };
  // Why a recording ended by itself.
  enum class End { WriteError, DeviceLost };

  // A block lights the clip lamp for this long of recorded time after it.
  static constexpr int32_t kClipMs = 1000;
  // The rates the effects processor takes; the rate box admits more.
  static constexpr int32_t kMinRate = 1;
  static constexpr int32_t kMaxRate = 96000;

  Recording();
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  WaveInRecorder* clsRecorder() const { return clsRecorder_.get(); }
  EncoderWAV* clsEncoder() const { return clsEncoder_.get(); }
  clsDSP& clsEffects() { return *clsEffects_; }
  const clsDSP& clsEffects() const { return *clsEffects_; }
  // The last captured block after the effects: 1024 zeros until the first block.
  const std::vector<int16_t>& CurrentBlock() const { return CurrentBlock_; }
  // Milliseconds of input recorded so far; 0 when idle.
  int32_t RecordedMs() const { return RecordedMs_; }
  // Input bytes per second of the current recording; set at each start attempt, 0 after a stop.
  int32_t BytesPerSecond() const { return BytesPerSecond_; }
  bool IsRecording() const { return clsRecorder_ && clsRecorder_->IsRecording(); }
  // True while the last full-scale sample is less than kClipMs of recorded time behind.
  bool ClipLit() const { return ClipUntilMs_ >= 0 && RecordedMs_ < ClipUntilMs_; }
  // The bytes per second the file grows by: the destination format's rate, or the input's
  // when the destination does not say.
  uint32_t FileBytesPerSecond() const;

  // True when rate is one the effects processor takes.
  static bool RateAccepted(int32_t rate) { return rate >= kMinRate && rate <= kMaxRate; }

  // The start sequence after the window's own checks (a file named, a device chosen): the
  // input rate noted, the rate checked, the encoder started on output, the effects told the
  // rate and channel count, the feed readied and the capture started. A refused rate touches
  // no file; a refused encoder leaves no encoding open, and Refusal says why; a capture that
  // does not start closes the encoding again (its file keeps a valid, empty header).
  Start StartRecording(int32_t rate, int16_t channels, const std::string& output);
  // What refused the last start that gave EncoderRefused.
  const StartRefusal& Refusal() const { return refusal_; }
  // The stop sequence: capture stopped, the last partial codec block and the header written,
  // the time and rate back to 0, the lamp off. Nothing happens when not recording.
  void StopRecording();
  // Every captured buffer: intBuffer is the engine's whole buffer, lngLen the bytes recorded.
  void GotData(std::vector<int16_t>& intBuffer, int32_t lngLen);
  // The window's unload: a running recording is stopped, then the engine and the encoder are
  // released (the encoder's destruction closes any encoding still open).
  void Release();

  std::function<void(End)> Ended;

  // True when one of the first count samples of block is 32767 or -32768.
  static bool HoldsFullScale(const std::vector<int16_t>& block, std::size_t count);

 private:
  void DeviceLost();
  // Forgets a lit lamp (a new recording, a stop). A lamp whose time is up needs nothing: the
  // recorded time only grows while a recording runs, so it stays dark until the next
  // full-scale block.
  void ClipOff() { ClipUntilMs_ = -1; }

  std::unique_ptr<WaveInRecorder> clsRecorder_;
  std::unique_ptr<EncoderWAV> clsEncoder_;
  std::unique_ptr<clsDSP> clsEffects_;
  // The encoder's input beyond what it consumed, carried to the next block (block codecs).
  EncoderFeed feed_;
  std::vector<int16_t> CurrentBlock_;
  int32_t RecordedMs_ = 0;
  int32_t BytesPerSecond_ = 0;
  int64_t ClipUntilMs_ = -1;  // RecordedMs up to which the clip lamp is lit; -1: dark
  StartRefusal refusal_;
};

}  // namespace melvora
