#pragma once
// Where the player keeps its lists: "musica.m3u" and the "Playlists" folder live in the
// program's folder for a copy run from where it was built (the build leaves a marker file
// beside the program) or unpacked somewhere it may write, and in the user's data folder for an
// installed copy: the folder "melvora" in $XDG_DATA_HOME, by default ~/.local/share. A copy is
// installed when it stands in a prefix's "bin" folder whose "share/applications" holds the
// program's desktop entry (what `cmake --install` and the Debian package lay out), or when its
// folder cannot be written. An installed copy never writes beside itself, even where it could
// (`cmake --install --prefix ~/.local`). The names and formats are the same in both places.
// Also the text that tells the user a list could not be saved.
//
// User-interface thread only (reads the environment, creates folders).
#include <QString>
#include <string>

namespace melvora {

// The user's data folder of the program, $XDG_DATA_HOME/melvora (an XDG_DATA_HOME that is not
// an absolute path is ignored, as the desktop's rules say), else $HOME/.local/share/melvora;
// empty when neither names a place.
std::string UserDataFolder();

// The name of the marker file the build writes beside the program it builds.
const char* BuildMarkerName();

// The folder that holds the lists for a program in programFolder (rules above): programFolder
// or UserDataFolder(), created with its "Playlists" folder when missing, so the first "Grava"
// has a place to write. programFolder when there is no data folder either; saves then fail and
// say so.
std::string ListsFolder(const std::string& programFolder);

// The message of a save of the list at path that failed for the reason error (an errno value),
// in the user's language.
QString SaveFailureText(const std::string& path, int error);

}  // namespace melvora
