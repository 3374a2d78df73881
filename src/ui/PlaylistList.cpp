// The list box forms of the playlist routines.
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "ui/EntryListView.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

QString FromUtf8(std::string_view text) {
  // The length is passed because a view need not end in a null byte. Invalid UTF-8 would be
  // replaced in the conversion, so only refusals go through here, not paths.
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

void ReserveForPlaylist(const std::string& path, EntryList& paths, EntryList& names) {
  // The entries of a file are never longer than its text; one too large to read gets nothing.
  struct stat st {};
  // Leaving here only skips the reservation; whether the file can be read is decided separately by
  // ReadPlaylistEntries.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      uint64_t(st.st_size) > kMaxPlaylistFileBytes)
    return;
  paths.Reserve(size_t(st.st_size));
  names.Reserve(size_t(st.st_size));
}

void AppendEntry(EntryListView& list, std::string_view text, std::string_view title,
                 std::string_view refusal) {
  EntryList& entries = list.Entries();
  entries.Stage(text, title, FromUtf8(refusal));
  entries.Commit();
}

std::string EntryText(const EntryListView& list, int index) {
  return std::string(list.Entries().Text(index));
}

std::string EntryTitle(const EntryListView& list, int index) {
  return std::string(list.Entries().TitleOf(index));
}

std::string EntryRefusal(const EntryListView& list, int index) {
  // The reason is kept as a QString, so it is converted back to UTF-8; the named array holds the
  // bytes until the string has copied them.
  const QByteArray reason = list.Entries().MarkOf(index).toUtf8();
  return std::string(reason.constData(), size_t(reason.size()));
}

void LoadPlaylist(const std::string& path, EntryListView& pathList, EntryListView& nameList) {
  EntryList& paths = pathList.Entries();
  EntryList& names = nameList.Entries();
  ReserveForPlaylist(path, paths, names);
  // The result is not needed: an unreadable file stages nothing, and LoadPlaylist reports no
  // failure.
  StagePlaylist(path, paths, names);
  paths.Commit();
  names.Commit();
}

bool StagePlaylist(const std::string& path, EntryList& paths, EntryList& names) {
  // Each entry stages one row in both lists, in the same order, so that an index means the same
  // entry in each. Title and refusal go to the name list alone.
  return ReadPlaylistEntries(path, [&](ListEntry& entry) {
    paths.Stage(entry.path);
    names.Stage(entry.name, entry.title, FromUtf8(entry.refusal));
  });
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
  // The callback runs twice for each entry, first for the size and line-break check and then for
  // the writing, so the list must stay unchanged during the call.
  return SavePlaylist(
      path, size_t(entries.count()), [&](size_t i) { return entries.Text(int(i)); }, error);
}

}  // namespace melvora
