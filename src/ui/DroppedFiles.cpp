#include "ui/DroppedFiles.h"

#include <sys/stat.h>

#include "ui/FolderListing.h"
#include "ui/Playlist.h"

namespace melvora {
namespace {

void AddMediaFile(PlaylistEntries& entries, const std::string& path, const std::string& name) {
  if (HoldsLineBreak(path)) {
    ++entries.leftOut;
    return;
  }
  entries.paths.push_back(path);
  entries.names.push_back(name);
}

}  // namespace

QString MediaFilePattern() { return QStringLiteral("*.mp3;*.mp2;*.mp1;*.wma;*.wav;*.wmv;*.avi"); }
QString PlaylistFilePattern() { return QStringLiteral("*.m3u"); }

PlaylistEntries DroppedEntries(const std::vector<std::string>& paths) {
  const QString media = MediaFilePattern();
  const QString playlists = PlaylistFilePattern();
  PlaylistEntries entries;
  for (const std::string& named : paths) {
    if (named.empty()) continue;
    // Entries are absolute, so the playlist still names its files from another folder.
    const std::string given = AbsoluteFolder(named);
    // A link counts as what it points to, as in the add-files window's lists.
    struct stat st {};
    if (::stat(given.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const auto listed = ListFolder(given, FolderParts::kFiles);
      if (!listed) continue;
      const FilePattern mediaFiles(media);
      for (const std::string& name : listed->files)
        if (mediaFiles.Matches(name)) AddMediaFile(entries, FullPath(given, name), name);
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    const std::string name = DisplayName(given);
    if (MatchesPattern(name, playlists))
      LoadPlaylist(given, entries.paths, entries.names);
    else if (MatchesPattern(name, media))
      AddMediaFile(entries, given, name);
  }
  return entries;
}

}  // namespace melvora
