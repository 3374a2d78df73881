#pragma once
// A folder that takes no new file (as an installed program's folder), holding files made
// before it became read-only; the files named writable stay writable, as a list the user may
// change in a folder they may not. For the superuser, whom permissions do not stop, the folder
// is a small tmpfs mounted read-only and each writable file a writable bind mount of itself;
// for others, the folder's permissions say no.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace melvora {

class ReadOnlyFolder {
 public:
  // files: name → contents; writable: the names that stay writable.
  ReadOnlyFolder(const std::string& folder, const std::map<std::string, std::string>& files,
                 const std::vector<std::string>& writable = {})
      : folder_(folder) {
    std::filesystem::create_directories(folder_);
    const bool root = ::geteuid() == 0;
    if (root) {
      if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0) return;
      mounted_ = true;
    }
    for (const auto& [name, text] : files) std::ofstream(Path(name), std::ios::binary) << text;
    if (root) {
      for (const std::string& name : writable) {
        if (::mount(Path(name).c_str(), Path(name).c_str(), nullptr, MS_BIND, nullptr) != 0) return;
        binds_.push_back(Path(name));
      }
      if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return;
    } else {
      for (const auto& [name, text] : files) {
        const bool stays = std::find(writable.begin(), writable.end(), name) != writable.end();
        ::chmod(Path(name).c_str(), stays ? 0644 : 0444);
      }
      if (::chmod(folder_.c_str(), 0555) != 0) return;
      chmodded_ = true;
    }
    ready_ = true;
  }
  ~ReadOnlyFolder() {
    for (const std::string& bind : binds_) ::umount2(bind.c_str(), MNT_DETACH);
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (chmodded_) ::chmod(folder_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // False when this machine cannot make such a folder (the test then skips).
  bool ready() const { return ready_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
  bool mounted_ = false;
  bool chmodded_ = false;
  bool ready_ = false;
  std::vector<std::string> binds_;
};

}  // namespace melvora
