#pragma once
// The file list File1: the files of one folder whose names match a pattern.
//
// Items show the decoded name and keep the exact bytes (EntryList), so FileName gives back a
// name that opens the file whatever its encoding. The list is read again whenever its folder or
// its pattern is set, and on Refresh; its items arrive as one insertion, and the view holds
// nothing per file, so a folder of tens of thousands of files is shown at once.
// User-interface thread only.
#include <QString>
#include <string>
#include <vector>

#include "ui/EntryListView.h"

namespace melvora {

struct FolderEntries;

class FileList : public EntryListView {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);

  // The folder as set (made absolute; a trailing separator kept).
  const std::string& Path() const { return path_; }
  // Shows the files of folder. False, and nothing changed, when folder cannot be listed.
  bool SetPath(const std::string& folder);
  // Shows files, just read from folder (sorted as ListFolder gives them), without reading the
  // folder again.
  void ShowListed(const std::string& folder, const std::vector<std::string>& files);

  const QString& Pattern() const { return pattern_; }
  // Sets the ";"-separated wildcard patterns and reads the folder again.
  void SetPattern(const QString& pattern);

  // Reads the folder again; a folder that has gone shows no files.
  void Refresh();

  // The exact name of item index; empty when index names no item.
  std::string FileName(int index) const;
  // The chosen item's index, -1 when none is chosen.
  int ChosenIndex() const;

 private:
  void Fill(const std::vector<std::string>& files);

  std::string path_;
  QString pattern_ = QStringLiteral("*.*");
};

}  // namespace melvora
