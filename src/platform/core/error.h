#pragma once
// The one error type of Melvora: a refusal raised to the caller, carrying the number and the
// exact text that the user or the log sees (32000 "invalid samplerate", 380, 381, 90 ...).
// Whoever raises it leaves every stored value unchanged.
#include <stdexcept>
#include <string>

namespace melvora {

class Error : public std::runtime_error {
 public:
  Error(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
  int number() const noexcept { return number_; }

 private:
  int number_;
};

}  // namespace melvora
