#pragma once
// What files and folders handed to the player from outside (dropped on its playlist, or named
// on the command line) add to the playlist: the entries the add-files window would collect for
// them, in the order they were handed over.
//
//   a media file (a media kind of MediaTypes.h)      its full path and its name
//   a playlist file (a list kind: m3u, pls, xspf)    every entry of the file (ListReader.h),
//                                                    with its title and refusal
//   a folder                                         its media files, sorted by name as the
//                                                    window's file list shows them; the
//                                                    folders inside are not entered
//   anything else (other files, missing paths)       nothing, counted in what was left out
//
// A media file whose path holds a line break is left out (HoldsLineBreak, ui/Playlist.h) and
// counted.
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

// Parallel lists of full paths and display names, as the player's Lst and LstPlay hold them,
// with what the list files said of each entry (empty texts when nothing): the title, and the
// reason it cannot be played.
struct PlaylistEntries {
  std::vector<std::string> paths;
  std::vector<std::string> names;
  std::vector<std::string> titles;
  std::vector<std::string> refusals;

  // What was handed over and added nothing, by why; the first of each kept to name it.
  struct LeftOut {
    int count = 0;
    std::string first;
  };
  LeftOut missing;     // nothing there (or no permission to look)
  LeftOut otherKind;   // a file of a kind the program does not open
  LeftOut unreadable;  // a list file that could not be read (no permission, too large)
  LeftOut lineBreak;   // a media file whose path holds a line break (HoldsLineBreak)
};

// The entries for paths, one after another in the order given.
PlaylistEntries DroppedEntries(const std::vector<std::string>& paths);

// What the player says of what entries left out, once for the whole drop or command line: how
// many, and why. Empty when nothing was left out.
QString LeftOutText(const PlaylistEntries& entries);

}  // namespace melvora
