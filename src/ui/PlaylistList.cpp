// The QListWidget forms of the playlist routines.
#include <QByteArray>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPalette>
#include <QString>
#include <memory>

#include "ui/Playlist.h"

namespace melvora {
namespace {
// Roles that hold an entry's exact bytes beside its shown text, and what its list file said of
// it (UTF-8).
constexpr int kBytesRole = Qt::UserRole + 1;
constexpr int kTitleRole = Qt::UserRole + 2;
constexpr int kRefusalRole = Qt::UserRole + 3;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string RoleText(const QListWidget& list, int index, int role) {
  if (index < 0 || index >= list.count()) return {};
  const QByteArray bytes = list.item(index)->data(role).toByteArray();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace

void AppendEntry(QListWidget& list, std::string_view text, std::string_view title,
                 std::string_view refusal) {
  auto item = std::make_unique<QListWidgetItem>(FromUtf8(text));
  item->setData(kBytesRole, QByteArray(text.data(), qsizetype(text.size())));
  if (!title.empty()) {
    item->setData(kTitleRole, QByteArray(title.data(), qsizetype(title.size())));
    item->setToolTip(FromUtf8(title));
  }
  if (!refusal.empty()) {
    item->setData(kRefusalRole, QByteArray(refusal.data(), qsizetype(refusal.size())));
    item->setToolTip(FromUtf8(refusal));
    item->setForeground(list.palette().brush(QPalette::Disabled, QPalette::Text));
  }
  list.addItem(item.release());  // the list owns its items
}

std::string EntryTitle(const QListWidget& list, int index) {
  return RoleText(list, index, kTitleRole);
}

std::string EntryRefusal(const QListWidget& list, int index) {
  return RoleText(list, index, kRefusalRole);
}

std::string EntryText(const QListWidget& list, int index) {
  if (index < 0 || index >= list.count()) return {};
  const QListWidgetItem* item = list.item(index);
  QVariant bytes = item->data(kBytesRole);
  QByteArray raw = bytes.isValid() ? bytes.toByteArray() : item->text().toUtf8();
  return std::string(raw.constData(), size_t(raw.size()));
}

void LoadPlaylist(const std::string& path, QListWidget& pathList, QListWidget& nameList) {
  ReadPlaylistEntries(path, [&](ListEntry& entry) {
    AppendEntry(pathList, entry.path);
    AppendEntry(nameList, entry.name, entry.title, entry.refusal);
  });
}

bool SavePlaylist(const std::string& path, const QListWidget& list, int* error) {
  std::vector<std::string> entries;
  entries.reserve(size_t(list.count()));
  for (int i = 0; i < list.count(); ++i) entries.push_back(EntryText(list, i));
  return SavePlaylist(path, entries, error);
}

}  // namespace melvora
