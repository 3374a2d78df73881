// 60 seconds of 44.1 kHz stereo input in blocks of 10240 bytes through EncoderWAV into PCM
// (identity), IMA ADPCM and MPEG Layer-3 (128 kbit/s), and the ffmpeg command line doing the
// same conversions from a WAV file of the same input, in the same run. Wall-clock time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/acm/acm_formats.h"
#include "wavout/EncoderWAV.h"

namespace {

using namespace melvora;

constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr int kBlock = 10240;

// Built once on first use and shared by every benchmark: 44100 * 60 frames of 4 bytes, 10,584,000
// bytes in all. The sines of each channel peak at 12000 (left) and 9000 (right) at most, so the
// casts to int16_t never overflow.
const std::vector<uint8_t>& Input() {
  static const std::vector<uint8_t> input = [] {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(kRate) * kSeconds * 4);
    for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const auto l = static_cast<int16_t>(std::lrint(9000 * std::sin(2 * std::numbers::pi * 440 * t) +
                                                     3000 * std::sin(2 * std::numbers::pi * 3150 * t)));
      const auto r = static_cast<int16_t>(std::lrint(7000 * std::sin(2 * std::numbers::pi * 660 * t) +
                                                     2000 * std::sin(2 * std::numbers::pi * 5300 * t)));
      // Samples go in low byte first, left before right. The cast to uint16_t makes the shift work
      // on the plain bit pattern: -2 is 0xFFFE and is stored as FE FF.
      bytes[i * 4] = static_cast<uint8_t>(l);
      bytes[i * 4 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(l) >> 8);
      bytes[i * 4 + 2] = static_cast<uint8_t>(r);
      bytes[i * 4 + 3] = static_cast<uint8_t>(static_cast<uint16_t>(r) >> 8);
    }
    return bytes;
  }();
  return input;
}

// The folder is made on the first call and reused for the whole process, so every benchmark writes
// beside the others under its own file name. mkdtemp overwrites the X's in place, which is why the
// template is a mutable string.
std::string Scratch(const std::string& name) {
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "melvora_bench_XXXXXX").string();
    return std::string(mkdtemp(tmpl.data()));
  }();
  return dir + "/" + name;
}

// The input as a WAV file for the command line, written by the identity encoder.
const std::string& InputWav() {
  static const std::string path = [] {
    const std::string p = Scratch("input.wav");
    EncoderWAV e;
    e.EncoderInit(kRate, 2, p);
    int32_t used = 0;
    for (std::size_t at = 0; at < Input().size(); at += kBlock) {
      e.Encode(Input().data() + at, kBlock, used);
    }
    e.EncoderClose();
    return p;
  }();
  return path;
}

// Must run before EncoderInit. param is the bit rate in kbit/s for MPEG Layer-3 and 16 for the
// other two tags.
void ChooseFormat(EncoderWAV& e, uint16_t tag) {
  const uint32_t param = tag == platform::WAVE_FORMAT_MPEGLAYER3 ? 128 : 16;
  const auto rec = platform::MakeDestinationRecord(tag, kRate, 2, param);
  e.SetFormat(rec->data(), static_cast<int32_t>(rec->size()), "bench", "bench");
}

void BM_EncoderWAV(benchmark::State& state) {
  const auto tag = static_cast<uint16_t>(state.range(0));
  // Fetched before the timing loop, so generating the sines is not measured.
  const auto& input = Input();
  const std::string out = Scratch("encoder.wav");
  // Each iteration makes a new encoder, so the time covers choosing the format, opening the output
  // and closing it as well as encoding, much as each ffmpeg run starts from nothing.
  for (auto _ : state) {
    EncoderWAV e;
    ChooseFormat(e, tag);
    if (e.EncoderInit(kRate, 2, out) != 0) {
      state.SkipWithError("EncoderInit failed");
      return;
    }
    // Block codecs consume whole codec blocks only; the rest goes again at the head of the
    // next block, so every format encodes the whole input, as the command line does.
    std::vector<uint8_t> block(kBlock);
    // Bytes at the front of block that the encoder has not taken yet.
    std::size_t held = 0;
    int32_t used = 0;
    for (std::size_t at = 0; at < input.size();) {
      // Fills only the room left behind the held bytes, and never reads past the end of the input.
      const std::size_t add = std::min<std::size_t>(kBlock - held, input.size() - at);
      std::memcpy(block.data() + held, input.data() + at, add);
      at += add;
      held += add;
      if (e.Encode(block.data(), static_cast<int32_t>(held), used) != 0) {
        state.SkipWithError("Encode failed");
        return;
      }
      // The two ranges can overlap, hence memmove. If 10240 bytes were held and the encoder used
      // 8192, the last 2048 move to the front and the next round adds 8192 new ones.
      std::memmove(block.data(), block.data() + used, held - static_cast<std::size_t>(used));
      held -= static_cast<std::size_t>(used);
    }
    e.EncoderClose();
  }
  // Counts input bytes, not encoded ones, so the throughput figures of different formats and of
  // the two benchmarks can be compared.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

void BM_FfmpegCommandLine(benchmark::State& state) {
  const auto tag = static_cast<uint16_t>(state.range(0));
  const char* codec = tag == platform::WAVE_FORMAT_PCM         ? "-c:a pcm_s16le"
                      : tag == platform::WAVE_FORMAT_IMA_ADPCM ? "-c:a adpcm_ima_wav -block_size 2048"
                                                               : "-c:a libmp3lame -b:a 128k";
  // InputWav writes its file while this string is built, before timing starts.
  const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + InputWav() + "' " +
                          codec + " '" + Scratch("ffmpeg.wav") + "'";
  // The measured time includes starting the shell and the ffmpeg process, and ffmpeg's reading of
  // the input file.
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Input().size()));
}

void Formats(benchmark::internal::Benchmark* b) {
  b->ArgName("tag");
  for (int tag : {platform::WAVE_FORMAT_PCM, platform::WAVE_FORMAT_IMA_ADPCM, platform::WAVE_FORMAT_MPEGLAYER3}) {
    b->Arg(tag);
  }
  // Wall-clock time is needed because ffmpeg works in a child process, whose CPU time would not
  // show up in this process's own.
  b->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(BM_EncoderWAV)->Apply(Formats);
BENCHMARK(BM_FfmpegCommandLine)->Apply(Formats);

}  // namespace

BENCHMARK_MAIN();
