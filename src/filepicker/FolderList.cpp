#include "filepicker/FolderList.h"

#include <dirent.h>

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QStorageInfo>
#include <QStyle>

#include "filepicker/FolderReading.h"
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

bool CanOpenFolder(const std::string& path) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return false;
  ::closedir(folder);
  return true;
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
  poll_.setInterval(10);
  connect(&poll_, &QTimer::timeout, this, &FolderList::Poll);
  progress_ = new QLabel(viewport());
  progress_->setObjectName(QStringLiteral("Dir1Progress"));
  progress_->setAlignment(Qt::AlignCenter);
  progress_->setWordWrap(true);
  progress_->setAutoFillBackground(true);
  progress_->hide();
  SetPath(".");
}

FolderList::~FolderList() = default;

bool FolderList::SetPath(const std::string& folder) {
  return Read(WithoutTrailingSeparator(AbsoluteFolder(folder)), std::nullopt);
}

bool FolderList::Read(std::string path, std::optional<std::string> root) {
  // A folder that cannot be opened is known at once; only the reading itself may take long.
  if (!CanOpenFolder(path)) return false;
  auto reading = std::make_unique<FolderReading>(std::move(path), reader_);
  if (reading->WaitFor(shownAtOnce_)) {
    // Read in the time the window may wait: shown now, and whatever was still being read for
    // an earlier change is dropped.
    pending_.reset();
    Progress(false);
    std::optional<FolderEntries> entries = reading->Take();
    return Show(reading->Folder(), root, entries);
  }
  pending_ = std::move(reading);
  pendingRoot_ = std::move(root);
  waited_.start();
  poll_.start();
  return true;
}

void FolderList::Poll() {
  if (!pending_) {
    poll_.stop();
    return;
  }
  if (!pending_->Done()) {
    if (waited_.elapsed() >= progressAfter_.count()) Progress(true);
    return;
  }
  const std::unique_ptr<FolderReading> reading = std::move(pending_);
  poll_.stop();
  Progress(false);
  std::optional<FolderEntries> entries = reading->Take();
  // A folder that could not be read after all changes nothing.
  if (!Show(reading->Folder(), pendingRoot_, entries)) emit ReadFailed();
}

void FolderList::Progress(bool shown) {
  if (shown == !progress_->isHidden()) return;
  if (shown) {
    progress_->setText(QStringLiteral("Lendo a pasta %1…").arg(ShownText(pending_->Folder())));
    progress_->setGeometry(viewport()->rect());
    progress_->show();
    setCursor(Qt::BusyCursor);
  } else {
    progress_->hide();
    unsetCursor();
  }
}

bool FolderList::Show(const std::string& path, const std::optional<std::string>& root,
                      std::optional<FolderEntries>& entries) {
  if (!entries) return false;
  if (root)
    root_ = *root;
  else if (!Inside(path, root_))
    root_ = VolumeRoot(path);
  path_ = path;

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
  files_ = std::move(entries->files);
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
  std::string start = WithoutTrailingSeparator(AbsoluteFolder(root));
  return Read(start, start);
}

void FolderList::ReadTimings(std::chrono::milliseconds shownAtOnce,
                             std::chrono::milliseconds progressAfter) {
  shownAtOnce_ = shownAtOnce;
  progressAfter_ = progressAfter;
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
