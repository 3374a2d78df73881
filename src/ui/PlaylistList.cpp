// The list box forms of the playlist routines.
#include <sys/stat.h>

#include <QString>
#include <cstdint>

#include "ui/EntryListView.h"
#include "ui/Playlist.h"

namespace melvora {

void ReserveForPlaylist(const std::string& path, EntryList& paths, EntryList& names) {
  // The entries of a file are never longer than its text; one too large to read gets nothing.
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      uint64_t(st.st_size) > kMaxPlaylistFileBytes)
    return;
  paths.Reserve(size_t(st.st_size));
  names.Reserve(size_t(st.st_size));
}

void AppendEntry(EntryListView& list, std::string_view text) { list.Entries().Append(text); }

std::string EntryText(const EntryListView& list, int index) {
  return std::string(list.Entries().Text(index));
}

void LoadPlaylist(const std::string& path, EntryListView& pathList, EntryListView& nameList) {
  EntryList& paths = pathList.Entries();
  EntryList& names = nameList.Entries();
  ReserveForPlaylist(path, paths, names);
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
