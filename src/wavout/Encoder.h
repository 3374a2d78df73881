#pragma once
// What a recorder needs from an encoder: EncoderInit, any number of Encode calls, then
// EncoderClose. All calls on the caller's (user-interface) thread.
#include <cstdint>
#include <string>

namespace melvora {

// Result codes of the encoder operations.
constexpr int32_t kEncoderOk = 0;
constexpr int32_t kEncoderFileError = 2;      // file not creatable / no encoding open
constexpr int32_t kEncoderStreamError = 7;    // bad rate or channels, or stream refused
constexpr int32_t kEncoderBlockTooLarge = 8;  // block larger than the source buffer
constexpr int32_t kEncoderConvertError = 9;   // conversion failed, nothing consumed
constexpr int32_t kEncoderWriteError = 10;    // the file took fewer bytes than produced
constexpr int32_t kEncoderChoiceFailed = 11;  // format choice cancelled or failed

class Encoder {
 public:
  virtual ~Encoder() = default;
  virtual std::string Description() const = 0;
  virtual std::string Extension() const = 0;
  virtual int32_t EncoderInit(int32_t samplerate, int16_t Channels, const std::string& output) = 0;
  // Reads buffer_len bytes at buffer_ptr; buffer_used receives the bytes consumed (left
  // untouched when the block is refused with 8). Bytes not consumed are not kept: a caller
  // that wants them encoded passes them again at the head of its next block.
  virtual int32_t Encode(const void* buffer_ptr, int32_t buffer_len, int32_t& buffer_used) = 0;
  virtual int32_t EncoderClose() = 0;
  virtual int32_t EncoderMetrics(int32_t info) const = 0;
};

}  // namespace melvora
