/*
 * Turns a fixture text file into an ordered list of records whose values stay as strings until a
 * test converts them. The order of the lines is kept, because tests find related records by
 * position.
 */
#pragma once
// Reads the expected-value records in tests/fixtures/dsp (written by make_fixtures.py there):
// one record per line, "key value value ...", '#' lines ignored, floats in hex notation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace melvora::testing {

struct Record {
  std::string key;
  std::vector<std::string> values;

  // strtof reads hex notation exactly, so tests can compare floats with ==. An index past the last
  // value throws std::out_of_range from at().
  float F(std::size_t i) const { return std::strtof(values.at(i).c_str(), nullptr); }
  long I(std::size_t i) const { return std::strtol(values.at(i).c_str(), nullptr, 10); }
  template <typename T>
  std::vector<T> Ints() const {
    std::vector<T> out;
    for (const auto& v : values) out.push_back(static_cast<T>(std::strtol(v.c_str(), nullptr, 10)));
    return out;
  }
};

// On a missing variable or file this adds a non-fatal failure and returns an empty list, so
// callers must check the size before indexing.
inline std::vector<Record> ReadFixture(const std::string& name) {
  const char* dir = std::getenv("MELVORA_FIXTURES");
  std::vector<Record> records;
  if (dir == nullptr) {
    ADD_FAILURE() << "MELVORA_FIXTURES is not set";
    return records;
  }
  std::ifstream in(std::string(dir) + "/dsp/" + name);
  if (!in) {
    ADD_FAILURE() << "cannot open fixture " << name;
    return records;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Record r;
    words >> r.key;
    for (std::string w; words >> w;) r.values.push_back(w);
    records.push_back(std::move(r));
  }
  return records;
}

}  // namespace melvora::testing
