#include "filepicker/FolderList.h"

#include <QFile>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>

#include "ui/FolderListing.h"

namespace melvora {
namespace {

// Role of an item's folder, as the file system's bytes.
constexpr int kFolderRole = Qt::UserRole + 1;

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool Inside(const std::string& path, const std::string& root) {
  if (root.empty()) return false;
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The root of the mounted volume that holds path, when the path reaches it without links;
// "/" otherwise.
std::string VolumeRoot(const std::string& path) {
  const QStorageInfo volume(QFile::decodeName(QByteArray::fromStdString(path)));
  const QByteArray root = QFile::encodeName(volume.rootPath());
  std::string text = WithoutTrailingSeparator(root.toStdString());
  return volume.isValid() && Inside(path, text) ? text : std::string("/");
}

QTreeWidgetItem* MakeItem(const QString& text, const std::string& folder, const QIcon& icon) {
  auto* item = new QTreeWidgetItem(QStringList{text});  // handed to the tree at once
  item->setIcon(0, icon);
  item->setData(0, kFolderRole, QByteArray::fromStdString(folder));
  return item;
}

}  // namespace

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setIndentation(12);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { Open(item); });
  SetPath(".");
}

bool FolderList::SetPath(const std::string& folder) {
  std::string path = WithoutTrailingSeparator(AbsoluteFolder(folder));
  const auto entries = ListFolder(path);
  if (!entries) return false;
  if (!Inside(path, root_)) root_ = VolumeRoot(path);
  path_ = std::move(path);

  clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  QTreeWidgetItem* current = MakeItem(ShownText(root_), root_, open);
  addTopLevelItem(current);
  // The steps from the root down to the current folder, each one level deeper.
  std::string walked = root_;
  size_t from = root_ == "/" ? 1 : root_.size() + 1;
  while (from <= path_.size() && walked != path_) {
    size_t end = path_.find('/', from);
    if (end == std::string::npos) end = path_.size();
    const std::string step = path_.substr(from, end - from);
    walked = FullPath(walked, step);
    auto* item = MakeItem(ShownText(step), walked, open);
    current->addChild(item);
    current = item;
    from = end + 1;
  }
  for (const std::string& name : entries->folders)
    current->addChild(MakeItem(ShownText(name), FullPath(path_, name), closed));
  expandAll();
  setCurrentItem(current);
  // From the top, as far down as the current folder needs: the chain above it stays in view
  // while there is room.
  scrollToTop();
  scrollToItem(current, QAbstractItemView::EnsureVisible);
  emit Changed();
  return true;
}

bool FolderList::SetRoot(const std::string& root) {
  const std::string previous = root_;
  root_ = WithoutTrailingSeparator(AbsoluteFolder(root));
  if (SetPath(root_)) return true;
  root_ = previous;
  return false;
}

std::string FolderList::FolderOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kFolderRole).toByteArray().toStdString() : std::string();
}

void FolderList::Open(const QTreeWidgetItem* item) {
  const std::string folder = FolderOf(item);
  if (!folder.empty()) SetPath(folder);
}

void FolderList::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {
  // Every folder of the chain is open and cannot be closed: no expand marks.
}

void FolderList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Open(currentItem());
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

}  // namespace melvora
