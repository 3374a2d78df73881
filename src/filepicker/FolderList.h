#pragma once
// The folder list Dir1: the folders from a volume's root down to the current folder, opened,
// followed by the current folder's own folders. Double-click or Enter on a folder makes it the
// current folder.
//
// User-interface thread only. Paths are the file system's bytes (see FolderListing.h).
#include <QTreeWidget>
#include <string>
#include <utility>
#include <vector>

namespace melvora {

class FolderList : public QTreeWidget {
  Q_OBJECT
 public:
  // Starts at the process's current folder.
  explicit FolderList(QWidget* parent = nullptr);

  // The current folder: absolute, without a trailing separator unless it is "/".
  const std::string& Path() const { return path_; }
  // Makes folder the current folder. False, and nothing changed, when it cannot be listed.
  // Emits Changed on success, also when the folder is the same, so whatever follows this list
  // is brought back to it.
  bool SetPath(const std::string& folder);

  // Where the shown chain of folders begins: a volume's root, or "/" for a folder that lies
  // outside the chosen volume.
  const std::string& Root() const { return root_; }
  // Chooses a volume: its root becomes both the chain's start and the current folder. False,
  // and nothing changed, when the root cannot be listed (a drive that is not ready).
  bool SetRoot(const std::string& root);

  // The folder of item, or empty for an item of no folder.
  static std::string FolderOf(const QTreeWidgetItem* item);

  // The files of the current folder, sorted as a file list shows them, read with its folders;
  // handed over once (what follows this list takes them rather than reading the folder again,
  // which for tens of thousands of files is most of the time the change takes).
  std::vector<std::string> TakeFiles() { return std::exchange(files_, {}); }

 signals:
  void Changed();

 protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Open(const QTreeWidgetItem* item);

  std::string path_;
  std::string root_;
  std::vector<std::string> files_;
};

}  // namespace melvora
