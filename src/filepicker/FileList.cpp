#include "filepicker/FileList.h"

#include "ui/FolderListing.h"
#include "ui/Playlist.h"

namespace melvora {

FileList::FileList(QWidget* parent) : QListWidget(parent), path_(AbsoluteFolder(".")) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  Refresh();
}

bool FileList::SetPath(const std::string& folder) {
  std::string path = AbsoluteFolder(folder);
  const auto entries = ListFolder(path);
  if (!entries) return false;
  path_ = std::move(path);
  Fill(*entries);
  return true;
}

void FileList::SetPattern(const QString& pattern) {
  pattern_ = pattern;
  Refresh();
}

void FileList::Refresh() {
  const auto entries = ListFolder(path_);
  Fill(entries ? *entries : FolderEntries{});
}

void FileList::Fill(const FolderEntries& entries) {
  clear();
  for (const std::string& name : entries.files)
    if (MatchesPattern(name, pattern_)) AppendEntry(*this, name);
}

std::string FileList::FileName(int index) const { return EntryText(*this, index); }

int FileList::ChosenIndex() const {
  const QList<QListWidgetItem*> chosen = selectedItems();
  return chosen.isEmpty() ? -1 : row(chosen.front());
}

}  // namespace melvora
