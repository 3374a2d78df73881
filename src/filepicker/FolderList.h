#pragma once
// The folder list Dir1: the folders from a volume's root down to the current folder, opened,
// followed by the current folder's own folders. Double-click or Enter on a folder makes it the
// current folder.
//
// A folder is read on another thread (FolderReading): one read within a short wait is shown at
// once; one that takes longer is shown when it has been read, the list showing the folder it
// had until then, and after a second a note that the folder is being read.
//
// User-interface thread only. Paths are the file system's bytes (see FolderListing.h).
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/FolderListing.h"

class QLabel;

namespace melvora {

class FolderReading;

class FolderList : public QTreeWidget {
  Q_OBJECT
 public:
  // Starts at the process's current folder.
  explicit FolderList(QWidget* parent = nullptr);
  // A folder still being read is dropped.
  ~FolderList() override;

  // The current folder: absolute, without a trailing separator unless it is "/".
  const std::string& Path() const { return path_; }
  // Makes folder the current folder. False, and nothing changed, when it cannot be listed.
  // Emits Changed on success, also when the folder is the same, so whatever follows this list
  // is brought back to it. A folder still being read when the call returns (Reading) is shown
  // later, with Changed then; one that then turns out unreadable changes nothing.
  bool SetPath(const std::string& folder);

  // Where the shown chain of folders begins: a volume's root, or "/" for a folder that lies
  // outside the chosen volume.
  const std::string& Root() const { return root_; }
  // Chooses a volume: its root becomes both the chain's start and the current folder. False,
  // and nothing changed, when the root cannot be listed (a drive that is not ready).
  bool SetRoot(const std::string& root);

  // Whether a folder asked for is still being read.
  bool Reading() const { return pending_ != nullptr; }
  // How long a change waits for its folder to be read before it returns, and how long a reading
  // goes on before the list says so (50 ms and 1 s unless told).
  void ReadTimings(std::chrono::milliseconds shownAtOnce, std::chrono::milliseconds progressAfter);
  // What reads the folders from now on (FolderReading::Reader); ListFolder unless told.
  void ReadWith(std::function<std::optional<FolderEntries>(const std::string&)> reader) {
    reader_ = std::move(reader);
  }

  // The folder of item, or empty for an item of no folder.
  static std::string FolderOf(const QTreeWidgetItem* item);

  // The files of the current folder, sorted as a file list shows them, read with its folders;
  // handed over once (what follows this list takes them rather than reading the folder again,
  // which for tens of thousands of files is most of the time the change takes).
  std::vector<std::string> TakeFiles() { return std::exchange(files_, {}); }

 signals:
  void Changed();
  // A folder still being read when SetPath or SetRoot returned turned out unreadable; nothing
  // changed.
  void ReadFailed();

 protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Open(const QTreeWidgetItem* item);
  // Reads path; root, when given, becomes the chain's start.
  bool Read(std::string path, std::optional<std::string> root);
  void Poll();
  // Shows what was read of path; false, and nothing changed, for a folder that was not listed.
  bool Show(const std::string& path, const std::optional<std::string>& root,
            std::optional<FolderEntries>& entries);
  void Progress(bool shown);

  std::string path_;
  std::string root_;
  std::vector<std::string> files_;

  std::unique_ptr<FolderReading> pending_;
  std::optional<std::string> pendingRoot_;
  QElapsedTimer waited_;
  QTimer poll_;
  std::chrono::milliseconds shownAtOnce_{50};
  std::chrono::milliseconds progressAfter_{1000};
  QLabel* progress_ = nullptr;  // a child of the viewport
  std::function<std::optional<FolderEntries>(const std::string&)> reader_;
};

}  // namespace melvora
