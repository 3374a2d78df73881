// Fuzz target: the wave-format records of the WAV writer, against the real compression manager.
//
// An input is read front to back (fuzz_support.h; zeros once it runs out):
//   u8   flags: 1 headerless output, 2 a null record pointer
//   u16  record length, taken as signed (negative lengths included)
//   ...  the record bytes (zeros past the end of the input)
//   u32  sample rate and u16 channel count for EncoderInit, both taken as signed
//   then up to four Encode calls, each a u16 length selector (0xffff: one whole source buffer,
//   0xfffe: one byte more than that, 0xfffd: -1) followed by the block's bytes.
// SetFormat, EncoderInit, the Encode calls and EncoderClose run in that order. Checks:
//  - an EncoderInit that fails leaves no file behind;
//  - Encode reports whole source frames consumed, never more than it was given;
//  - the file written has a header whose sizes agree with its length (RIFF size = length - 8,
//    fmt size = the record's length, the record stored as given, data size = the rest) and
//    its data is a whole number of the destination's blocks.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/temp_folder.h"
#include "platform/core/bytes.h"
#include "platform/core/wave_format.h"
#include "wavout/EncoderWAV.h"

namespace {

using melvora::EncoderWAV;
using melvora::fuzz::Input;
using melvora::fuzz::ReadAll;
namespace platform = melvora::platform;

const std::string& OutputPath() {
  static const melvora::fuzz::TempFolder folder("wave", {"out.wav"});
  return folder.file(0);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void CheckFile(const EncoderWAV& enc, bool header) {
  const std::vector<uint8_t> f = ReadAll(OutputPath());
  const std::size_t size = f.size();
  const auto recordLength = static_cast<std::size_t>(enc.FormatLength());
  const platform::WAVEFORMATEX record = platform::LoadWaveFormat(enc.FormatBuffer().data());
  const std::string what = std::to_string(size) + "-byte file, record of " +
                           std::to_string(recordLength) + " bytes, tag " +
                           std::to_string(record.wFormatTag) + ", block " +
                           std::to_string(record.nBlockAlign);
  std::size_t data = size;
  if (header) {
    const std::size_t head = 28 + recordLength;
    FUZZ_CHECK(size >= head, what + ": shorter than its header");
    FUZZ_CHECK(
        std::memcmp(f.data(), "RIFF", 4) == 0 && std::memcmp(f.data() + 8, "WAVEfmt ", 8) == 0,
        what + ": no RIFF/WAVE/fmt marks");
    FUZZ_CHECK(platform::LoadLE32(f.data() + 4) == size - 8,
               what + ": RIFF size " + std::to_string(platform::LoadLE32(f.data() + 4)));
    FUZZ_CHECK(platform::LoadLE32(f.data() + 16) == recordLength,
               what + ": fmt size " + std::to_string(platform::LoadLE32(f.data() + 16)));
    FUZZ_CHECK(std::memcmp(f.data() + 20, enc.FormatBuffer().data(), recordLength) == 0,
               what + ": the fmt chunk is not the record");
    FUZZ_CHECK(std::memcmp(f.data() + 20 + recordLength, "data", 4) == 0, what + ": no data mark");
    data = size - head;
    FUZZ_CHECK(
        platform::LoadLE32(f.data() + 24 + recordLength) == data,
        what + ": data size " + std::to_string(platform::LoadLE32(f.data() + 24 + recordLength)));
  }
  if (record.nBlockAlign > 0)
    FUZZ_CHECK(data % record.nBlockAlign == 0, what + ": " + std::to_string(data) + " data bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input in(data, size);
  const uint8_t flags = in.u8();
  const bool header = (flags & 1) == 0;
  const auto recordLength = static_cast<int16_t>(in.u16());
  const std::vector<uint8_t> record =
      in.bytes(recordLength > 0 ? static_cast<std::size_t>(recordLength) : 0);
  const auto rate = static_cast<int32_t>(in.u32());
  const auto channels = static_cast<int16_t>(in.u16());

  std::remove(OutputPath().c_str());
  EncoderWAV enc;
  enc.WriteHeader(header);
  enc.SetFormat((flags & 2) != 0 ? nullptr : record.data(), recordLength, "fuzz", "fuzz");
  const int32_t init = enc.EncoderInit(rate, channels, OutputPath());
  if (init != melvora::kEncoderOk) {
    FUZZ_CHECK(!Exists(OutputPath()),
               "EncoderInit gave " + std::to_string(init) + " and left a file");
    return 0;
  }
  FUZZ_CHECK(Exists(OutputPath()), "EncoderInit succeeded without a file");

  const int32_t whole = enc.EncoderMetrics(1);  // bytes of one source buffer
  const int32_t frame = enc.EncoderMetrics(0);
  for (int call = 0; call < 4 && !in.empty(); ++call) {
    const uint16_t selector = in.u16();
    int32_t length = selector;
    if (selector == 0xffff) length = whole;
    if (selector == 0xfffe) length = whole + 1;
    if (selector == 0xfffd) length = -1;
    // The block holds what the input has left, repeated; never more than the encoder may read.
    std::vector<uint8_t> block(static_cast<std::size_t>(length < 0       ? 0
                                                        : length > whole ? whole
                                                                         : length));
    const std::vector<uint8_t> tail = in.bytes(in.remaining() < 4096 ? in.remaining() : 4096);
    for (std::size_t i = 0; i < block.size(); ++i)
      block[i] = tail.empty() ? uint8_t(i * 37) : tail[i % tail.size()];
    int32_t used = -7;
    const int32_t result = enc.Encode(block.data(), length, used);
    const std::string what = "Encode of " + std::to_string(length) + " bytes gave " +
                             std::to_string(result) + ", used " + std::to_string(used);
    if (result == melvora::kEncoderBlockTooLarge) {
      FUZZ_CHECK(used == -7 && (length < 0 || length > whole), what);
    } else if (result == melvora::kEncoderOk || result == melvora::kEncoderWriteError) {
      FUZZ_CHECK(used >= 0 && used <= length && frame > 0 && used % frame == 0, what);
    }
  }
  FUZZ_CHECK(enc.EncoderClose() == melvora::kEncoderOk, "EncoderClose of an open encoding");
  CheckFile(enc, header);
  return 0;
}
