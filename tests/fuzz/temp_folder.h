#pragma once
// A private folder for the files a fuzz target writes, on memory when the machine has it
// (every run writes, syncs and reads files). It lives as long as the program: the folder and
// the files named here are removed when the program ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace melvora::fuzz {

class TempFolder {
 public:
  TempFolder(const char* name, std::initializer_list<const char*> files) {
    const char* tmp = ::getenv("TMPDIR");
    const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp ? tmp : "/tmp";
    path_ = base + "/melvora-fuzz-" + name + ".XXXXXX";
    if (!::mkdtemp(path_.data())) Fail("mkdtemp", __FILE__, __LINE__, path_);
    for (const char* f : files) files_.push_back(path_ + "/" + f);
  }
  ~TempFolder() {
    for (const std::string& f : files_) std::remove(f.c_str());
    ::rmdir(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The path of the index-th file named at construction.
  const std::string& file(std::size_t index) const { return files_[index]; }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

}  // namespace melvora::fuzz
