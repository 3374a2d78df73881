#pragma once
// Reads one folder (ListFolder, both groups) on a thread of the process's pool, so a folder
// that takes long to read (tens of thousands of files, a slow or network disk) never holds up
// the window. The window waits a short while for it, and a folder read in that time is shown
// at once, as if read on the spot; a longer reading is taken when it is done.
//
// Made, asked and destroyed on the user-interface thread. The reading thread touches only the
// state it shares with this object; destroying the object before the reading ends drops the
// result, and the thread ends on its own.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/FolderListing.h"

namespace melvora {

class FolderReading {
 public:
  // What reads a folder, on the reading thread: ListFolder of both groups unless told.
  using Reader = std::function<std::optional<FolderEntries>(const std::string& folder)>;

  // Starts reading folder at once, with reader when given.
  explicit FolderReading(std::string folder, Reader reader = nullptr);
  ~FolderReading();
  FolderReading(const FolderReading&) = delete;
  FolderReading& operator=(const FolderReading&) = delete;

  const std::string& Folder() const { return folder_; }
  // Waits at most wait for the reading to end; true when it has.
  bool WaitFor(std::chrono::milliseconds wait);
  bool Done() { return WaitFor(std::chrono::milliseconds(0)); }
  // The entries read, none when the folder could not be listed; only once Done.
  std::optional<FolderEntries> Take();

 private:
  struct Shared;
  std::string folder_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace melvora
