#pragma once
// Where the player keeps its lists: "musica.m3u" and the "Playlists" folder live in the
// program's folder when the program may write there (a copy run from where it was built or
// unpacked), and in the user's data folder when it may not (an installed copy): the folder
// "melvora" in $XDG_DATA_HOME, by default ~/.local/share. The names and formats are the same in
// both places. Also the text that tells the user a list could not be saved.
//
// User-interface thread only (reads the environment, creates folders).
#include <QString>
#include <string>

namespace melvora {

// The user's data folder of the program, $XDG_DATA_HOME/melvora (an XDG_DATA_HOME that is not
// an absolute path is ignored, as the desktop's rules say), else $HOME/.local/share/melvora;
// empty when neither names a place.
std::string UserDataFolder();

// The folder that holds the lists for a program in programFolder: programFolder itself when it
// can be written, else UserDataFolder(), created with its "Playlists" folder if missing (the
// program folder's "Playlists" is never created: it is the user's to make). programFolder when
// there is no data folder either; saves then fail and say so.
std::string ListsFolder(const std::string& programFolder);

// The message of a save of the list at path that failed for the reason error (an errno value),
// in the user's language.
QString SaveFailureText(const std::string& path, int error);

}  // namespace melvora
