/*
 * Shows one folder's file names, filtered by a pattern. Setting the folder or pattern and
 * refreshing all end in Fill, which rebuilds the whole list, so an index taken earlier may name
 * another file afterwards.
 */
#include "filepicker/FileList.h"

#include "ui/FolderListing.h"

namespace melvora {

FileList::FileList(QWidget* parent) : EntryListView(parent), path_(AbsoluteFolder(".")) {
  Refresh();
}

bool FileList::SetPath(const std::string& folder) {
  std::string path = AbsoluteFolder(folder);
  // Listed before path_ is touched, so a failure leaves both path and items as they were.
  const auto entries = ListFolder(path, FolderParts::kFiles);
  if (!entries) return false;
  path_ = std::move(path);
  Fill(entries->files);
  return true;
}

void FileList::ShowListed(const std::string& folder, const std::vector<std::string>& files) {
  path_ = AbsoluteFolder(folder);
  Fill(files);
}

void FileList::SetPattern(const QString& pattern) {
  pattern_ = pattern;
  Refresh();
}

void FileList::Refresh() {
  const auto entries = ListFolder(path_, FolderParts::kFiles);
  // Unlike SetPath, a failed listing empties the list but keeps path_, so a later Refresh tries
  // the same folder again.
  Fill(entries ? entries->files : std::vector<std::string>{});
}

void FileList::Fill(const std::vector<std::string>& files) {
  clear();
  const FilePattern pattern(pattern_);
  EntryList& list = Entries();
  for (const std::string& name : files)
    if (pattern.Matches(name)) list.Stage(name);
  list.Commit();
}

std::string FileList::FileName(int index) const { return std::string(Entries().Text(index)); }

int FileList::ChosenIndex() const { return SelectedRow(); }

}  // namespace melvora
