#pragma once
// One conversion engine behind a stream handle. Each destination family has its own engine
// (byte copy, PCM resampler, libavcodec encoder); the stream table in acm_stream.cpp owns them.
//
// Contract: called by one thread at a time; Convert never allocates on our side (the encoders'
// packets are libavcodec's own buffers). Sizes are bytes.
#include <cstdint>
#include <memory>

#include "platform/acm/acm.h"

namespace melvora::platform {

class AcmConverter {
 public:
  virtual ~AcmConverter() = default;
  // A destination size that holds everything one Convert of srcBytes produces, and the flush.
  virtual uint32_t DestSizeFor(uint32_t srcBytes) const = 0;
  // The source bytes whose conversion always fits in dstBytes.
  virtual uint32_t SourceSizeFor(uint32_t dstBytes) const = 0;
  // Converts whole source blocks of src[0..srcLen) into whole destination blocks at dst, or
  // flushes the engine when end is true (src then is ignored unless srcLen > 0). On return
  // used / produced hold the bytes consumed and written, also when an error is returned
  // part way.
  virtual MMRESULT Convert(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen,
                           bool end, uint32_t& used, uint32_t& produced) = 0;
};

// src and dst are full records (18 + cbSize bytes). Returns null with err set when the pair is
// not convertible (ACMERR_NOTPOSSIBLE) or the codec cannot be set up.
std::unique_ptr<AcmConverter> MakePcmConverter(const WAVEFORMATEX& src, const WAVEFORMATEX& dst,
                                               MMRESULT& err);
std::unique_ptr<AcmConverter> MakeCodecConverter(const WAVEFORMATEX& src, const uint8_t* dst,
                                                 MMRESULT& err);

}  // namespace melvora::platform
