#pragma once
// A private folder for one test's files, removed with everything in it when the object goes,
// however the test ends (a failed assertion returns early).
//
// Made with mkdtemp under $TMPDIR (or /tmp), so programs running side by side never share
// one. Removed by the file system's own bytes: names that are not valid UTF-8 go too, which
// QTemporaryDir (removing through QString) leaves behind, and the folder with them.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace melvora::testing {

class TempFolder {
 public:
  // prefix names the folder ("<prefix>-XXXXXX"), so one left by a killed test tells its owner.
  explicit TempFolder(const std::string& prefix = "melvora-test") {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string name = (base / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // Folders a test made read-only would keep their contents: open them up first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // False when the folder could not be made (path() is then empty).
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  // The path of name inside the folder.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace melvora::testing
