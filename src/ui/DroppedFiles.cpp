#include "ui/DroppedFiles.h"

#include <sys/stat.h>

#include <QStringList>

#include "ui/FolderListing.h"
#include "ui/MediaTypes.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

void AddEntry(PlaylistEntries& entries, std::string path, std::string name,
              std::string title = {}, std::string refusal = {}) {
  entries.paths.push_back(std::move(path));
  entries.names.push_back(std::move(name));
  entries.titles.push_back(std::move(title));
  entries.refusals.push_back(std::move(refusal));
}

void Count(PlaylistEntries::LeftOut& leftOut, const std::string& path) {
  if (leftOut.count++ == 0) leftOut.first = path;
}

// A media file of the file system: left out, and counted, when its path holds a line break.
void AddMediaFile(PlaylistEntries& entries, const std::string& path, const std::string& name) {
  if (HoldsLineBreak(path)) {
    Count(entries.lineBreak, path);
    return;
  }
  AddEntry(entries, path, name);
}

QString Line(const PlaylistEntries::LeftOut& leftOut, const QString& one, const QString& many) {
  const QString name = ShownText(DisplayName(leftOut.first));
  return (leftOut.count == 1 ? one : many.arg(leftOut.count)) + QStringLiteral(" (%1").arg(name) +
         (leftOut.count > 1 ? QStringLiteral(", …)") : QStringLiteral(")"));
}

}  // namespace

QString MediaFilePattern() { return QString::fromStdString(MediaFilePatternText()); }
QString PlaylistFilePattern() { return QString::fromStdString(ListFilePatternText()); }

PlaylistEntries DroppedEntries(const std::vector<std::string>& paths) {
  PlaylistEntries entries;
  for (const std::string& named : paths) {
    if (named.empty()) continue;
    // Entries are absolute, so the playlist still names its files from another folder.
    const std::string given = AbsoluteFolder(named);
    // A link counts as what it points to, as in the add-files window's lists.
    struct stat st {};
    if (::stat(given.c_str(), &st) != 0) {
      Count(entries.missing, given);
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      const auto listed = ListFolder(given, FolderParts::kFiles);
      if (!listed) {
        Count(entries.unreadable, given);
        continue;
      }
      for (const std::string& name : listed->files)
        if (IsMediaFileName(name)) AddMediaFile(entries, FullPath(given, name), name);
      continue;
    }
    const std::string name = DisplayName(given);
    if (!S_ISREG(st.st_mode)) {
      Count(entries.otherKind, given);
    } else if (IsListFileName(name)) {
      const bool read = ReadPlaylistEntries(given, [&](ListEntry& entry) {
        AddEntry(entries, std::move(entry.path), std::move(entry.name), std::move(entry.title),
                 std::move(entry.refusal));
      });
      if (!read) Count(entries.unreadable, given);
    } else if (IsMediaFileName(name)) {
      AddMediaFile(entries, given, name);
    } else {
      Count(entries.otherKind, given);
    }
  }
  return entries;
}

QString LeftOutText(const PlaylistEntries& entries) {
  // Every reason, in the order the message gives them, with its line for one item and for many.
  const struct {
    const PlaylistEntries::LeftOut& leftOut;
    QString one;
    QString many;
  } reasons[] = {
      {entries.otherKind,
       QStringLiteral("1 não é um arquivo de áudio, de vídeo ou uma lista que o Melvora abra"),
       QStringLiteral("%1 não são arquivos de áudio, de vídeo ou listas que o Melvora abra")},
      {entries.missing, QStringLiteral("1 não foi encontrado"),
       QStringLiteral("%1 não foram encontrados")},
      {entries.unreadable, QStringLiteral("1 não pôde ser lido"),
       QStringLiteral("%1 não puderam ser lidos")},
      {entries.lineBreak,
       QStringLiteral("1 tem uma quebra de linha no nome, que uma lista de reprodução não pode "
                      "guardar"),
       QStringLiteral("%1 têm quebras de linha no nome, que uma lista de reprodução não pode "
                      "guardar")},
  };
  int total = 0;
  for (const auto& reason : reasons) total += reason.leftOut.count;
  if (total == 0) return {};
  QStringList lines;
  lines << (total == 1 ? QStringLiteral("1 item não foi adicionado à lista:")
                       : QStringLiteral("%1 itens não foram adicionados à lista:").arg(total));
  for (const auto& reason : reasons)
    if (reason.leftOut.count > 0) lines << Line(reason.leftOut, reason.one, reason.many);
  return lines.join(QStringLiteral("\n• "));
}

}  // namespace melvora
