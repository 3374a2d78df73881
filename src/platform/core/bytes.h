#pragma once
// Little-endian byte order: how the wave-format record, the extra bytes after it and the RIFF
// sizes are stored, whatever the host's own order. `at` points at the first of 2 or 4 bytes the
// caller owns; the Append forms grow a record held in a byte vector.
#include <cstdint>
#include <vector>

namespace melvora::platform {

inline void StoreLE16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>(v >> 8);
}

inline void StoreLE32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

inline uint16_t LoadLE16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t LoadLE32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
         (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

inline void AppendLE16(std::vector<uint8_t>& bytes, uint16_t v) {
  bytes.resize(bytes.size() + 2);
  StoreLE16(bytes.data() + bytes.size() - 2, v);
}

inline void AppendLE32(std::vector<uint8_t>& bytes, uint32_t v) {
  bytes.resize(bytes.size() + 4);
  StoreLE32(bytes.data() + bytes.size() - 4, v);
}

}  // namespace melvora::platform
