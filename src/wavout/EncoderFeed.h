#pragma once
// EncoderFeed: hands the recorder's blocks to an encoder so that every captured byte reaches
// the file. Block codecs (IMA and Microsoft ADPCM, GSM 6.10) consume whole codec blocks only;
// the bytes an Encode call leaves unconsumed are kept and passed again at the head of the next
// block, and at the end of a recording the last partial codec block is padded with silence to a
// whole block and encoded. A block larger than the encoder takes at once (one second of input,
// EncoderMetrics(1)) is passed in pieces, so low sample rates lose nothing either.
//
// Contract: one recording is Begin, any number of Feed calls, then Finish, all on the thread
// that owns the encoder (the user-interface thread); the encoder outlives the feed's use of it.
// After Begin no allocation happens while the blocks keep their size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wavout/Encoder.h"

namespace melvora {

class EncoderFeed {
 public:
  // Starts a recording into encoder (already initialised). codecBlockBytes: the input bytes of
  // one codec block, 0 for formats that consume every whole frame (EncoderWAV::CodecBlockBytes
  // gives it); typicalBlock is the caller's usual block length, reserved in advance.
  void Begin(Encoder& encoder, int32_t codecBlockBytes, int32_t typicalBlock);
  // Encodes len bytes after what is pending. Returns the first result other than 0 that the
  // encoder gave (10 is a write error), 0 when every call succeeded.
  int32_t Feed(const uint8_t* data, std::size_t len);
  // Pads what is pending to a whole codec block and encodes it; the feed is idle afterwards.
  // Returns the encoder's result (0 when nothing was pending).
  int32_t Finish();

  bool Active() const { return encoder_ != nullptr; }
  std::size_t Pending() const { return pending_.size(); }

 private:
  // Encodes src[0..n) in pieces of at most the encoder's largest block; returns the bytes
  // consumed and the first failing result in result.
  std::size_t EncodeRun(const uint8_t* src, std::size_t n, int32_t& result);

  Encoder* encoder_ = nullptr;
  std::size_t codecBlock_ = 0;
  std::vector<uint8_t> pending_;
};

}  // namespace melvora
