#pragma once
// What every fuzz target shares: a failed check that libFuzzer keeps as a crash (and that fails
// the corpus driver's test), a reader that takes typed values from the front of an input, and
// the bytes of a whole file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace melvora::fuzz {

// Says which check failed and on what, then aborts: the input that led here is the finding.
[[noreturn]] inline void Fail(const char* check, const char* file, int line,
                              const std::string& detail) {
  std::fprintf(stderr, "\n==== fuzz check failed: %s\n     at %s:%d\n     %s\n", check, file, line,
               detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// Every byte of a file; none when it cannot be read.
inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An input read front to back. Once it runs out every read gives zeros, so any byte string is
// a complete input.
class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t remaining() const { return size_ - pos_; }
  bool empty() const { return pos_ >= size_; }

  uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
  uint32_t u32() { return u16() | (static_cast<uint32_t>(u16()) << 16); }
  // count bytes, zero-filled past the end of the input.
  std::vector<uint8_t> bytes(std::size_t count) {
    std::vector<uint8_t> out(count, 0);
    const std::size_t n = count < remaining() ? count : remaining();
    if (n > 0) std::memcpy(out.data(), data_ + pos_, n);
    pos_ += n;
    return out;
  }
  // One of a table's entries.
  template <typename T, std::size_t N>
  T pick(const T (&table)[N]) {
    return table[u8() % N];
  }
  // A whole number in [low, high].
  int32_t in(int32_t low, int32_t high) {
    const uint64_t span = static_cast<uint64_t>(int64_t{high} - low) + 1;
    return static_cast<int32_t>(low + static_cast<int64_t>(u32() % span));
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace melvora::fuzz

#define FUZZ_CHECK(condition, detail)                                                \
  do {                                                                               \
    if (!(condition)) ::melvora::fuzz::Fail(#condition, __FILE__, __LINE__, detail); \
  } while (0)
