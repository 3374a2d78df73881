// Runs a fuzz target's entry point where libFuzzer is not built in: over every file of its seed
// corpus, then over inputs made from them by a seeded generator (bytes changed, runs inserted,
// removed or repeated, two seeds spliced, and plain random bytes). The same seed gives the same
// inputs, so a failure here reproduces; the failing input is left in the working folder as
// <program>-last-input (one file per target, so targets run side by side keep their own).
//
//   fuzz_<name> CORPUS_DIR [RUNS [SEED]]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// Kept on disk at path before each run, so an input that aborts the program can be replayed.
void Remember(const std::string& path, const Bytes& input) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(input.data()),
            static_cast<std::streamsize>(input.size()));
}

// Bytes that the targets' formats give a meaning: separators, quotes, NUL, line ends, digits.
constexpr uint8_t kTelling[] = {0,   ' ', '\t', '"',  '\r', '\n', '/',
                                '0', '1', '9',  0x7f, 0x80, 0xff};

Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937& rng) {
  auto below = [&](std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  Bytes b;
  if (seeds.empty() || below(16) == 0) {
    b.resize(below(512));
    for (uint8_t& x : b) x = static_cast<uint8_t>(below(256));
    return b;
  }
  b = seeds[below(seeds.size())];
  const std::size_t steps = 1 + below(4);
  for (std::size_t s = 0; s < steps; ++s) {
    switch (below(6)) {
      case 0:  // one byte anything
        if (!b.empty()) b[below(b.size())] = static_cast<uint8_t>(below(256));
        break;
      case 1:  // one byte with a meaning
        if (!b.empty()) b[below(b.size())] = kTelling[below(sizeof kTelling)];
        break;
      case 2: {  // a run inserted
        const std::size_t at = below(b.size() + 1);
        Bytes run(1 + below(8));
        for (uint8_t& x : run)
          x = below(2) ? kTelling[below(sizeof kTelling)] : static_cast<uint8_t>(below(256));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        break;
      }
      case 3: {  // a run removed
        if (b.empty()) break;
        const std::size_t at = below(b.size());
        const std::size_t n = std::min(b.size() - at, 1 + below(16));
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                b.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      case 4: {  // a run repeated
        if (b.empty()) break;
        const std::size_t at = below(b.size());
        const std::size_t n = std::min(b.size() - at, 1 + below(64));
        const Bytes run(b.begin() + static_cast<std::ptrdiff_t>(at),
                        b.begin() + static_cast<std::ptrdiff_t>(at + n));
        for (std::size_t k = 1 + below(4); k > 0; --k)
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        break;
      }
      default: {  // the head of this one, the tail of another
        const Bytes& other = seeds[below(seeds.size())];
        b.resize(below(b.size() + 1));
        const std::size_t from = below(other.size() + 1);
        b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        break;
      }
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [RUNS [SEED]]\n", argv[0]);
    return 2;
  }
  const long runs = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 2000;
  const unsigned long seed = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1;

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<Bytes> seeds;
  for (const auto& f : files) seeds.push_back(melvora::fuzz::ReadAll(f.string()));
  if (seeds.empty()) {
    std::fprintf(stderr, "%s: no seed in %s\n", argv[0], argv[1]);
    return 2;
  }

  const std::string last = std::filesystem::path(argv[0]).filename().string() + "-last-input";
  for (const Bytes& s : seeds) {
    Remember(last, s);
    LLVMFuzzerTestOneInput(s.data(), s.size());
  }
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  for (long i = 0; i < runs; ++i) {
    const Bytes input = Mutate(seeds, rng);
    Remember(last, input);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%zu seeds and %ld generated inputs (seed %lu): every check held\n", seeds.size(),
              runs, seed);
  std::error_code ec;  // nothing failed: there is no input to replay
  std::filesystem::remove(last, ec);
  return 0;
}
