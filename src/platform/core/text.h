#pragma once
// Text helpers every service shares.
//
// Case: keywords, aliases, window classes and port names are compared and searched with ASCII
// letters folded, and nothing else: the result never depends on the C library's locale, which
// the program takes from the user's environment.
//
// Name fields: the services' records carry names in fixed char arrays (device, line, control
// and format names). A name is UTF-8; it is cut to fit without splitting a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace melvora::platform {

// The text with A-Z turned into a-z; every other byte unchanged.
std::string toLowerAscii(std::string_view text);

// True when a and b are the same text regardless of ASCII letter case: how keywords, aliases
// and class names compare.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Copies a name into a fixed text field of size bytes: cut to size - 1 bytes without splitting
// a UTF-8 character, the rest of the field NUL. Nothing happens when size is 0.
void CopyNameField(const std::string& name, char* field, std::size_t size);
template <std::size_t N>
void CopyNameField(const std::string& name, char (&field)[N]) {
  CopyNameField(name, field, N);
}

}  // namespace melvora::platform
