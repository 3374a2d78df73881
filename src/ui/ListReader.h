#pragma once
// Reading the entries of playlist files that other players, file managers and older Windows
// programs write, as well as the program's own (Playlist.h reads and writes the files; this
// turns their text into entries).
//
// M3U (".m3u", ".m3u8" and every other name): one entry a line, ended by CR LF, LF or CR.
//   - A byte-order mark at the start is ignored; blank lines are skipped; spaces and tabs
//     around a line are trimmed.
//   - A line starting with "#" is a comment, never an entry. "#EXTINF:<seconds>,<title>" gives
//     the next entry its title.
//   - A line over kMaxPlaylistLineBytes is not an entry.
// PLS (".pls"): "FileN=" keys in the order of N, "TitleN=" their titles; other keys, sections
//   and comments are skipped.
// XSPF (".xspf"): each <track>'s first <location> (a URI) and its <title>, read with Qt's XML
//   stream reader; a document broken part way gives the tracks before the break.
//
// Each entry's text then becomes a path:
//   - "file:" URIs are percent-decoded to the local path they name (host empty or
//     "localhost"); any other "scheme://" address is kept as written and refused, with the
//     reason, since the media service opens local files only.
//   - An entry not starting with "/" is relative to the list's folder.
//   - A relative line that is not valid UTF-8 is Windows-1252 text (what Windows programs
//     wrote), and backslashes in a relative entry are folder separators, unless a file has the
//     name just as written: a name the file system holds in other bytes still finds its file.
//     An absolute path (what a program here wrote, in the file system's bytes) is re-read only
//     when that names a file and the bytes as written do not. ".m3u8" and ".xspf" are UTF-8
//     by definition and are not re-read.
//   - An entry whose path comes out longer than kMaxPlaylistLineBytes (joined to its folder, or
//     re-read) names no file and is none.
//   - "." and ".." steps are taken out of the text when the shorter path names the same file
//     (through a link they may not).
// The program's own lists (absolute paths in the file system's bytes) read back unchanged.
//
// Plain functions of the user-interface thread; the existence checks touch the file system.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace melvora {

struct ListEntry {
  std::string path;     // the path entry: a local path, or the address as written when refused
  std::string name;     // the display name: the text after the path's last "/"
  std::string title;    // UTF-8 title the list gives the entry; empty when it gives none
  std::string refusal;  // UTF-8 reason the entry cannot be played; empty for a local file
};

enum class ListFormat { kM3u, kM3u8, kPls, kXspf };

// The format a list file's name says (its extension, any case); M3U for every other name.
ListFormat ListFormatOf(std::string_view path);

// Called once per entry, in list order; it may take the entry's texts (move them out).
using EntryFn = std::function<void(ListEntry& entry)>;

// The entries of text, a list of format whose file lies in folder (absolute, no trailing "/"),
// handed to add one by one, so that a big list is never held twice.
void ParseList(std::string_view text, ListFormat format, const std::string& folder,
               const EntryFn& add);
// The same, collected.
std::vector<ListEntry> ParseList(std::string_view text, ListFormat format,
                                 const std::string& folder);

// text read as UTF-8 when it is valid UTF-8, else as Windows-1252; always valid UTF-8.
std::string Utf8OrWindows1252(std::string_view text);

}  // namespace melvora
