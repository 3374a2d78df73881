// The QListWidget forms of the playlist routines.
#include <QByteArray>
#include <QListWidget>
#include <QListWidgetItem>
#include <QString>

#include "player/Playlist.h"

namespace melvora {
namespace {
// Role that holds an entry's exact bytes beside its shown text.
constexpr int kBytesRole = Qt::UserRole + 1;
}  // namespace

void AppendEntry(QListWidget& list, const std::string& text) {
  auto item =
      std::make_unique<QListWidgetItem>(QString::fromUtf8(text.data(), qsizetype(text.size())));
  // File names need not be valid UTF-8, and fromUtf8 replaces bytes it cannot decode, so the shown
  // text alone could not give back the path that opens the file.
  item->setData(kBytesRole, QByteArray(text.data(), qsizetype(text.size())));
  list.addItem(item.release());  // the list owns its items
}

std::string EntryText(const QListWidget& list, int index) {
  if (index < 0 || index >= list.count()) return {};
  const QListWidgetItem* item = list.item(index);
  QVariant bytes = item->data(kBytesRole);
  // An item that did not come from AppendEntry has no bytes under the role; its shown text stands
  // in.
  QByteArray raw = bytes.isValid() ? bytes.toByteArray() : item->text().toUtf8();
  return std::string(raw.constData(), size_t(raw.size()));
}

// Appends without clearing; both lists grow by the same count, so equal rows stay paired if they
// were before. An unreadable file adds nothing.
void LoadPlaylist(const std::string& path, QListWidget& pathList, QListWidget& nameList) {
  std::vector<std::string> paths;
  std::vector<std::string> names;
  LoadPlaylist(path, paths, names);
  for (size_t i = 0; i < paths.size(); ++i) {
    AppendEntry(pathList, paths[i]);
    AppendEntry(nameList, names[i]);
  }
}

void SavePlaylist(const std::string& path, const QListWidget& list) {
  std::vector<std::string> entries;
  entries.reserve(size_t(list.count()));
  // EntryText supplies the stored bytes, so loading and saving does not alter undecodable names.
  for (int i = 0; i < list.count(); ++i) entries.push_back(EntryText(list, i));
  SavePlaylist(path, entries);
}

}  // namespace melvora
