// Writes the seed inputs of the wave-format target (layout in wave_format_fuzz.cpp): one per
// destination record the compression manager offers for a few captures, each followed by a
// short block of a tone, plus a record taken whole from each WAV fixture. Run by hand when the
// catalogue changes:  fuzz_make_wave_seeds OUT_DIR FIXTURE.wav...
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/acm/acm_formats.h"
#include "platform/core/bytes.h"

namespace p = melvora::platform;

namespace {

void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void Write(const std::string& path, const std::vector<uint8_t>& record, uint32_t rate,
           uint16_t channels) {
  std::vector<uint8_t> b;
  b.push_back(0);  // flags: header, record given
  Put16(b, static_cast<uint16_t>(record.size()));
  b.insert(b.end(), record.begin(), record.end());
  Put16(b, static_cast<uint16_t>(rate));
  Put16(b, static_cast<uint16_t>(rate >> 16));
  Put16(b, channels);
  Put16(b, 1024);  // one Encode of 1024 bytes of a tone
  for (int i = 0; i < 512; ++i)
    Put16(b, static_cast<uint16_t>(std::lround(8000.0 * std::sin(i * 0.07))));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  struct Capture {
    uint32_t rate;
    uint16_t channels;
  };
  for (const Capture c : {Capture{44100, 2}, Capture{8000, 1}}) {
    const p::WAVEFORMATEX source =
        p::MakePCMFormat(static_cast<int32_t>(c.rate), static_cast<int16_t>(c.channels), 16);
    for (const p::AcmFormatTag& tag : p::ConvertibleFormats(source)) {
      // The first and last format of each tag keep the corpus small.
      for (std::size_t i : {std::size_t{0}, tag.formats.size() - 1}) {
        const std::string name = dir + "/tag" + std::to_string(tag.tag) + "-" +
                                 std::to_string(c.rate) + "-" + std::to_string(c.channels) + "-" +
                                 std::to_string(i);
        Write(name, tag.formats[i].record, c.rate, c.channels);
        if (tag.formats.size() == 1) break;
      }
    }
  }
  // The fmt chunk of each fixture, as another program wrote it.
  for (int a = 2; a < argc; ++a) {
    std::ifstream in(argv[a], std::ios::binary);
    const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    if (f.size() < 44) continue;
    const uint32_t fmt = p::LoadLE32(f.data() + 16);
    if (fmt < 16 || f.size() < 20 + fmt) continue;
    // A 16-byte chunk (the older record without cbSize) is kept as it stands, and also with
    // cbSize 0 added, the form this writer takes.
    std::vector<uint8_t> record(f.begin() + 20, f.begin() + 20 + fmt);
    std::string base = argv[a];
    base = base.substr(base.rfind('/') + 1);
    record.resize(std::max<std::size_t>(record.size(), 18), 0);
    const p::WAVEFORMATEX w = p::LoadWaveFormat(record.data());
    record.resize(fmt);
    Write(dir + "/fixture-" + base, record, w.nSamplesPerSec, w.nChannels);
    if (fmt == 16) {
      record.resize(18, 0);
      Write(dir + "/fixture-18-" + base, record, w.nSamplesPerSec, w.nChannels);
    }
  }
  return 0;
}
