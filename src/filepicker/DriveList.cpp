/*
 * Fills a combo box with the mounted volumes and finds the volume that holds a given path. An
 * item's text is for display only; its data keeps the mount folder's exact bytes, and lookups
 * compare those. Reload rebuilds the items at construction and before each popup, and finds the
 * earlier choice again by its bytes because indices may shift. Reload and ShowDriveOf block the
 * widget's signals, while Choose emits Changed.
 */
#include "filepicker/DriveList.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <algorithm>

#include "ui/FolderListing.h"

namespace melvora {
namespace {

constexpr int kRootRole = Qt::UserRole;  // where addItem keeps an item's data

// The byte after root must be a separator: "/media/a" holds "/media/a/x" but not "/media/ab". "/"
// needs its own case, since in "/home" the byte after it is 'h'.
bool Holds(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path.front() == '/';
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
          path[root.size()] == '/');
}

}  // namespace

std::vector<Volume> MountedVolumes() {
  std::vector<Volume> volumes;
  for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
    // Containers bind single files (/etc/hosts) as volumes; only folders can be browsed.
    if (!info.isValid() || !info.isReady() || !QFileInfo(info.rootPath()).isDir()) continue;
    std::string root = QFile::encodeName(info.rootPath()).toStdString();
    const bool known = std::any_of(volumes.begin(), volumes.end(),
                                   [&](const Volume& v) { return v.root == root; });
    if (!known) volumes.push_back({std::move(root), info.name()});
  }
  std::sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) {
    if ((a.root == "/") != (b.root == "/")) return a.root == "/";
    return a.root < b.root;
  });
  return volumes;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  Reload();
  ShowDriveOf(AbsoluteFolder("."));
  // activated fires for the user's choices, not for setCurrentIndex, so the call inside Choose
  // does not come back here.
  connect(this, &QComboBox::activated, this, [this](int index) { Choose(index); });
}

std::string DriveList::Drive() const {
  return currentData(kRootRole).toByteArray().toStdString();
}

bool DriveList::ShowDriveOf(const std::string& path) {
  int best = -1;
  size_t bestLength = 0;
  for (int i = 0; i < count(); ++i) {
    const std::string root = itemData(i, kRootRole).toByteArray().toStdString();
    // The longest root wins: for "/media/usb/a", "/media/usb" (10 bytes) beats "/" (1 byte).
    if (Holds(root, path) && (best < 0 || root.size() > bestLength)) {
      best = i;
      bestLength = root.size();
    }
  }
  if (best < 0) return false;
  const QSignalBlocker quiet(this);
  setCurrentIndex(best);
  return true;
}

void DriveList::Choose(int index) {
  if (index < 0 || index >= count()) return;
  setCurrentIndex(index);
  emit Changed();
}

void DriveList::showPopup() {
  Reload();
  QComboBox::showPopup();
}

void DriveList::Reload() {
  const std::string chosen = Drive();
  const QSignalBlocker quiet(this);
  clear();
  for (const Volume& volume : MountedVolumes()) {
    QString text = ShownText(volume.root);
    if (!volume.label.isEmpty()) text += QStringLiteral(" [%1]").arg(volume.label);
    addItem(text, QByteArray::fromStdString(volume.root));
  }
  if (!chosen.empty()) {
    const int index = findData(QByteArray::fromStdString(chosen), kRootRole);
    // A chosen volume that is no longer mounted gives way to the first item.
    setCurrentIndex(index >= 0 ? index : 0);
  }
}

}  // namespace melvora
