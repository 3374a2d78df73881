#pragma once
// What files and folders handed to the player from outside (dropped on its playlist, or named
// on the command line) add to the playlist: the entries the add-files window would collect for
// them, in the order they were handed over.
//
//   a media file (the add-files window's media pattern)  its full path and its name
//   a playlist file (*.m3u)                              every entry of the file (LoadPlaylist)
//   a folder                                             its media files, sorted by name as the
//                                                        window's file list shows them; the
//                                                        folders inside are not entered
//   anything else (other files, missing paths)           nothing
//
// A media file whose path holds a line break is left out (HoldsLineBreak, player/Playlist.h)
// and counted.
//
// Paths are the file system's bytes (see FolderListing.h). User-interface thread only; blocks
// while it reads the folders and playlist files named.
#include <QString>
#include <string>
#include <vector>

namespace melvora {

// The add-files window's patterns: media files, and playlist files.
QString MediaFilePattern();
QString PlaylistFilePattern();

// Parallel lists of full paths and display names, as the player's Lst and LstPlay hold them.
struct PlaylistEntries {
  std::vector<std::string> paths;
  std::vector<std::string> names;
  int leftOut = 0;  // media files left out: their paths hold a line break
};

// The entries for paths, one after another in the order given.
PlaylistEntries DroppedEntries(const std::vector<std::string>& paths);

}  // namespace melvora
