/*
 * Folds ASCII case byte by byte and cuts names to fixed-size fields.
 */
#include "platform/core/text.h"

#include <algorithm>
#include <cstring>

namespace melvora::platform {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Folding never changes a length, so unequal sizes settle it.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

void CopyNameField(const std::string& name, char* field, std::size_t size) {
  if (size == 0) return;
  std::memset(field, 0, size);
  // Keeps one byte for the NUL: "abé" (4 bytes) with size 4 starts at n = 3, a continuation byte,
  // so n drops to 2, leaving "ab".
  std::size_t n = std::min<std::size_t>(name.size(), size - 1);
  // Back off over continuation bytes so the cut falls before a character's lead byte.
  if (n < name.size()) {
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(field, name.data(), n);
}

}  // namespace melvora::platform
