// The QListWidget forms of the playlist routines.
#include <QByteArray>
#include <QListWidget>
#include <QListWidgetItem>
#include <QString>
#include <memory>

#include "ui/Playlist.h"

namespace melvora {
namespace {
// Role that holds an entry's exact bytes beside its shown text.
constexpr int kBytesRole = Qt::UserRole + 1;
}  // namespace

void AppendEntry(QListWidget& list, std::string_view text) {
  auto item =
      std::make_unique<QListWidgetItem>(QString::fromUtf8(text.data(), qsizetype(text.size())));
  item->setData(kBytesRole, QByteArray(text.data(), qsizetype(text.size())));
  list.addItem(item.release());  // the list owns its items
}

std::string EntryText(const QListWidget& list, int index) {
  if (index < 0 || index >= list.count()) return {};
  const QListWidgetItem* item = list.item(index);
  QVariant bytes = item->data(kBytesRole);
  QByteArray raw = bytes.isValid() ? bytes.toByteArray() : item->text().toUtf8();
  return std::string(raw.constData(), size_t(raw.size()));
}

void LoadPlaylist(const std::string& path, QListWidget& pathList, QListWidget& nameList) {
  ReadPlaylist(path, [&](std::string_view entry, std::string_view name) {
    AppendEntry(pathList, entry);
    AppendEntry(nameList, name);
  });
}

bool SavePlaylist(const std::string& path, const QListWidget& list, int* error) {
  std::vector<std::string> entries;
  entries.reserve(size_t(list.count()));
  for (int i = 0; i < list.count(); ++i) entries.push_back(EntryText(list, i));
  return SavePlaylist(path, entries, error);
}

}  // namespace melvora
