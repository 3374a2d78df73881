#include "wavout/EncoderFeed.h"

#include <algorithm>

namespace melvora {

void EncoderFeed::Begin(Encoder& encoder, int32_t codecBlockBytes, int32_t typicalBlock) {
  encoder_ = &encoder;
  codecBlock_ = static_cast<std::size_t>(std::max<int32_t>(0, codecBlockBytes));
  pending_.clear();
  // Pending bytes never reach a codec block, and a block is appended to them at most once.
  pending_.reserve(codecBlock_ + static_cast<std::size_t>(std::max<int32_t>(0, typicalBlock)));
}

std::size_t EncoderFeed::EncodeRun(const uint8_t* src, std::size_t n, int32_t& result) {
  result = kEncoderOk;
  const int32_t largest = encoder_->EncoderMetrics(1);
  if (largest <= 0) return 0;  // no encoding open: nothing can be taken
  std::size_t offset = 0;
  while (offset < n) {
    const std::size_t chunk = std::min(n - offset, static_cast<std::size_t>(largest));
    int32_t used = 0;
    const int32_t r = encoder_->Encode(src + offset, static_cast<int32_t>(chunk), used);
    const std::size_t taken = std::clamp<int32_t>(used, 0, static_cast<int32_t>(chunk));
    if (r != kEncoderOk && result == kEncoderOk) result = r;
    if (r == kEncoderWriteError) {
      offset += taken;  // the file is full: the caller ends the recording
      break;
    }
    if (r != kEncoderOk && taken == 0) {
      // A block the conversion refused outright cannot be taken later either.
      offset += chunk;
      continue;
    }
    offset += taken;
    // The rest of the last piece is less than a codec block: it waits for more input.
    if (taken == 0 || (taken < chunk && offset + (chunk - taken) == n)) break;
  }
  return offset;
}

int32_t EncoderFeed::Feed(const uint8_t* data, std::size_t len) {
  if (encoder_ == nullptr) return kEncoderOk;
  int32_t result = kEncoderOk;
  if (pending_.empty()) {
    const std::size_t taken = EncodeRun(data, len, result);
    pending_.assign(data + taken, data + len);
  } else {
    pending_.insert(pending_.end(), data, data + len);
    const std::size_t taken = EncodeRun(pending_.data(), pending_.size(), result);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
  }
  // A codec block longer than the encoder takes at once (a block codec at a rate of a few
  // hundred hertz) can never be encoded; holding its bytes would only grow without end.
  const int32_t largest = encoder_->EncoderMetrics(1);
  if (largest > 0 && pending_.size() >= static_cast<std::size_t>(largest)) pending_.clear();
  return result;
}

int32_t EncoderFeed::Finish() {
  if (encoder_ == nullptr) return kEncoderOk;
  int32_t result = kEncoderOk;
  if (!pending_.empty()) {
    if (codecBlock_ > pending_.size()) pending_.resize(codecBlock_, 0);  // silence
    EncodeRun(pending_.data(), pending_.size(), result);
  }
  pending_.clear();
  encoder_ = nullptr;
  return result;
}

}  // namespace melvora
