/*
 * Throws the program's Error and catches it as std::runtime_error, proving that its number and
 * text survive the base-class handler.
 */
#include "platform/core/error.h"

#include <gtest/gtest.h>

namespace melvora {

TEST(Error, CarriesNumberAndExactText) {
  try {
    throw Error(32000, "invalid samplerate");
  } catch (const std::runtime_error& e) {
    const auto* err = dynamic_cast<const Error*>(&e);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->number(), 32000);
    EXPECT_STREQ(err->what(), "invalid samplerate");
  }
}

}  // namespace melvora
