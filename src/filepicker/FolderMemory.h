#pragma once
// Where the add-files window was: the last folder of each of its modes (media files, playlist
// files), kept across runs in the program's settings file, $XDG_CONFIG_HOME/melvora/melvora.conf
// (by default ~/.config). A folder that has gone since is forgotten: media mode then starts in
// the user's music folder (XDG_MUSIC_DIR of user-dirs.dirs, what `xdg-user-dir MUSIC` names),
// else in the home folder; playlist mode in the player's "Playlists" folder.
//
// User-interface thread only. Paths are the file system's bytes, stored as such.
#include <QString>
#include <memory>
#include <string>

class QSettings;

namespace melvora {

class FolderMemory {
 public:
  // The settings file given; DefaultFile() for the program's own.
  explicit FolderMemory(const QString& settingsFile);
  ~FolderMemory();
  FolderMemory(const FolderMemory&) = delete;
  FolderMemory& operator=(const FolderMemory&) = delete;

  static QString DefaultFile();
  // The user's music folder when it exists, else the home folder; empty when neither does.
  static std::string MusicFolder();

  // The folder last remembered for the mode, when it still is a folder; empty otherwise.
  std::string Folder(bool playlistMode) const;
  // Remembers folder for the mode, written to the file at once (a crash keeps it).
  void Remember(bool playlistMode, const std::string& folder);

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace melvora
