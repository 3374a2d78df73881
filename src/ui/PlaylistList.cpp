// The list box forms of the playlist routines.
#include <QString>

#include "ui/EntryListView.h"
#include "ui/Playlist.h"

namespace melvora {

void AppendEntry(EntryListView& list, std::string_view text) { list.Entries().Append(text); }

std::string EntryText(const EntryListView& list, int index) {
  return std::string(list.Entries().Text(index));
}

void LoadPlaylist(const std::string& path, EntryListView& pathList, EntryListView& nameList) {
  EntryList& paths = pathList.Entries();
  EntryList& names = nameList.Entries();
  ReadPlaylist(path, [&](std::string_view entry, std::string_view name) {
    paths.Stage(entry);
    names.Stage(name);
  });
  paths.Commit();
  names.Commit();
}

QString LineBreakLeftOutText(int count) {
  if (count == 1)
    return QStringLiteral("1 arquivo foi deixado de fora: o nome dele tem uma quebra de linha, "
                          "que uma lista de reprodução não pode guardar.");
  return QStringLiteral("%1 arquivos foram deixados de fora: os nomes deles têm quebras de "
                        "linha, que uma lista de reprodução não pode guardar.")
      .arg(count);
}

bool SavePlaylist(const std::string& path, const EntryListView& list, int* error) {
  const EntryList& entries = list.Entries();
  return SavePlaylist(
      path, size_t(entries.count()), [&](size_t i) { return entries.Text(int(i)); }, error);
}

}  // namespace melvora
