// The name-field copy every service puts device, line and control names through.
#include "platform/core/text.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace melvora::platform {
namespace {

TEST(NameField, DeviceNamesAreCutTo31BytesAtACharacterBoundary) {
  struct Case {
    std::string in, out;
  };
  const std::string a31(31, 'a');
  for (const Case& c : {Case{"", ""}, Case{"Mic", "Mic"}, Case{a31, a31},
                        Case{a31 + "bcd", a31},
                        // "é" is two bytes: at bytes 30-31 it would be split, so it goes.
                        Case{std::string(30, 'x') + "\xC3\xA9" + "z", std::string(30, 'x')},
                        Case{std::string(29, 'x') + "\xC3\xA9" + "z", std::string(29, 'x') + "\xC3\xA9"},
                        // a four-byte character across the cut
                        Case{std::string(29, 'y') + "\xF0\x9F\x8E\xB5", std::string(29, 'y')}}) {
    char field[32];
    std::memset(field, 'Q', sizeof field);
    CopyNameField(c.in, field);
    EXPECT_EQ(std::string(field), c.out) << c.in;
    for (std::size_t i = c.out.size(); i < 32; ++i) EXPECT_EQ(field[i], '\0');
  }
}

}  // namespace
}  // namespace melvora::platform
