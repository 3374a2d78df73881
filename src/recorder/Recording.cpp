#include "recorder/Recording.h"

#include <algorithm>
#include <cmath>

namespace melvora {
namespace {

int32_t RoundToInt32(double v) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace

Recording::Recording()
    : clsRecorder_(std::make_unique<WaveInRecorder>()),
      clsEncoder_(std::make_unique<EncoderWAV>()),
      clsEffects_(std::make_unique<clsDSP>()),
      CurrentBlock_(1024, 0) {
  clsRecorder_->GotData = [this](std::vector<int16_t>& intBuffer, int32_t lngLen) {
    GotData(intBuffer, lngLen);
  };
  clsRecorder_->DeviceLost = [this] { DeviceLost(); };
}

Recording::~Recording() { Release(); }

void Recording::Release() {
  if (IsRecording()) StopRecording();
  // The engine's destruction stops any capture; the encoder's closes any open encoding with
  // a complete header.
  clsRecorder_.reset();
  feed_.Finish();
  clsEncoder_.reset();
}

uint32_t Recording::FileBytesPerSecond() const {
  const uint32_t rate = clsEncoder_ ? clsEncoder_->OutputBytesPerSecond() : 0;
  return rate != 0 ? rate : static_cast<uint32_t>(std::max<int32_t>(BytesPerSecond_, 0));
}

Recording::Start Recording::StartRecording(int32_t rate, int16_t channels, const std::string& output) {
  if (!clsRecorder_ || !clsEncoder_) return Start::EncoderRefused;
  // The input's bytes per second, which times every block.
  BytesPerSecond_ = rate * (channels * 2);
  refusal_ = StartRefusal{};
  // A rate the effects processor refuses (above 96000, or an empty text read as 0) is refused
  // before the encoder creates, and so empties, the file.
  if (!RateAccepted(rate)) {
    refusal_.rateRefused = true;
    return Start::EncoderRefused;
  }
  // The encoder: conversion stream opened, file created, header written.
  const int32_t init = clsEncoder_->EncoderInit(rate, channels, output);
  if (init != kEncoderOk) {
    refusal_.encoderResult = init;
    refusal_.fileError = clsEncoder_->FileError();
    return Start::EncoderRefused;
  }
  // The effects work at the recording's rate and channel count.
  clsEffects_->samplerate(rate);
  clsEffects_->Channels(channels);
  feed_.Begin(*clsEncoder_, clsEncoder_->CodecBlockBytes(channels * 2), clsRecorder_->BufferSize());
  // A capture that does not start leaves no encoding open: the file gets its header.
  if (!clsRecorder_->StartRecord(rate, channels)) {
    feed_.Finish();
    clsEncoder_->EncoderClose();
    return Start::CaptureRefused;
  }
  ClipOff();
  return Start::Started;
}

void Recording::StopRecording() {
  if (clsRecorder_) clsRecorder_->StopRecord();
  // The last partial codec block, padded with silence, then the header's final sizes.
  feed_.Finish();
  if (clsEncoder_) clsEncoder_->EncoderClose();
  RecordedMs_ = 0;
  BytesPerSecond_ = 0;
  ClipOff();
}

void Recording::GotData(std::vector<int16_t>& intBuffer, int32_t lngLen) {
  // The whole buffer, whatever lngLen says; the storage is reused from block to block.
  CurrentBlock_.assign(intBuffer.begin(), intBuffer.end());
  // The ticked effects change the copy in place, also when not recording.
  clsEffects_->ProcessSamples(CurrentBlock_);
  if (!IsRecording()) return;
  // The block's duration, the sum rounded to whole milliseconds each time (halves to even).
  if (BytesPerSecond_ > 0)
    RecordedMs_ = RoundToInt32(static_cast<double>(lngLen) / BytesPerSecond_ * 1000.0 + RecordedMs_);
  // The recorded part of the block: what the lamp looks at and what is encoded.
  const std::size_t bytes =
      std::min(static_cast<std::size_t>(std::max<int32_t>(lngLen, 0)), CurrentBlock_.size() * 2);
  // The lamp sees every block, also those that come between two of the window's ticks.
  if (HoldsFullScale(CurrentBlock_, bytes / 2)) ClipUntilMs_ = int64_t{RecordedMs_} + kClipMs;
  if (!clsEncoder_) return;
  // Bytes a block codec leaves unconsumed wait in the feed for the next block.
  const int32_t result = feed_.Feed(reinterpret_cast<const uint8_t*>(CurrentBlock_.data()), bytes);
  if (result == kEncoderWriteError) {
    // The disk is full: the recording ends here, with the file's header for what it holds.
    StopRecording();
    if (Ended) Ended(End::WriteError);
  }
}

void Recording::DeviceLost() {
  // The engine has already stopped; the rest of the stop sequence finishes the file.
  StopRecording();
  if (Ended) Ended(End::DeviceLost);
}

bool Recording::HoldsFullScale(const std::vector<int16_t>& block, std::size_t count) {
  const std::size_t n = std::min(count, block.size());
  for (std::size_t i = 0; i < n; ++i)
    if (block[i] == 32767 || block[i] == -32768) return true;
  return false;
}

}  // namespace melvora
