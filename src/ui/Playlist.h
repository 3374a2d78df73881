#pragma once
// Playlist files and the two parallel lists that hold a playlist.
//
// A playlist file is plain text, one full path per line, every line ended by CR LF when we write
// it (a path ending in a space or a tab goes as a file address, see PlaylistLine). Reading goes
// through the list reader (ListReader.h): comments, titles, relative entries, file URIs,
// Windows-1252 lines and the ".pls" and ".xspf" forms other players write; every line ending
// (CR LF, LF, CR) and a last line without one. A line too long to name a file
// (kMaxPlaylistLineBytes) is no entry, and a file above kMaxPlaylistFileBytes gives no entry at
// all, so a hostile or broken file cannot stall the window or exhaust memory. The display name
// is the text after the path's last "/". A list the program wrote reads back as it was.
//
// A playlist lives in two lists of equal length: the full paths and the display names. The
// list box forms (EntryListView) keep each entry's exact bytes, so a path that is not valid
// UTF-8 (a file named in another code page) is sent to the media service and saved again byte
// for byte. The name list also keeps what the list file said of an entry: its title (shown as
// the row's tool tip) and, for an entry that cannot be played (an address of another
// computer), the reason, shown greyed with the reason as its tool tip.
//
// Every routine runs on the user-interface thread; a file is open only inside one call.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ListReader.h"

class QString;

namespace melvora {

class EntryList;
class EntryListView;

// A line longer than this cannot name a file (the system's path limit): reading drops it, so it
// never becomes an entry. The line is measured without its end of line.
inline constexpr std::size_t kMaxPlaylistLineBytes = 4096;
// A playlist file larger than this is refused whole: nothing is read from it. A list of
// thousands of entries stays far below it; a file this large is not a list someone made.
inline constexpr std::size_t kMaxPlaylistFileBytes = std::size_t{16} * 1024 * 1024;

// Whether text holds a CR or an LF. One line of a playlist file cannot hold such a path: written,
// it would come back as two entries, neither naming the file. Such files are left out wherever
// files are added, and the writer refuses them.
bool HoldsLineBreak(std::string_view text);

// The line a save writes for entry, without its line end: the entry as it stands, but for a
// path that ends in a space or a tab, which the reader would trim (other players' lists pad
// their lines): that one goes as a file address ("file:///m/a.mp3%20"), its spaces, tabs,
// control bytes and "%", "?" and "#" escaped, which reads back to the same bytes. Only when
// that address would be longer than a line may be (kMaxPlaylistLineBytes) is the path written
// as it stands, and then read back without its end spaces unless such a file is there.
std::string PlaylistLine(std::string_view entry);

// What the windows say when files were left out because their names hold a line break.
QString LineBreakLeftOutText(int count);

// The text after the last "/" of a path; the whole text when it holds no "/".
std::string DisplayName(const std::string& path);

// The entries of the list file at path, in file order, appended to entries; relative entries
// are read against the file's folder, made absolute from the current folder when path is
// relative. False (nothing appended) for an empty path, a file that cannot be read (missing,
// unreadable, not a regular file) and a file larger than kMaxPlaylistFileBytes.
bool ReadPlaylistEntries(const std::string& path, std::vector<ListEntry>& entries);
// The same, each entry handed to add as it is read.
bool ReadPlaylistEntries(const std::string& path, const EntryFn& add);

// Calls add once per entry of the file at path (as ReadPlaylistEntries gives them), with the
// path entry and the display name. The views live only during the call: add copies what it
// keeps.
void ReadPlaylist(const std::string& path,
                  const std::function<void(std::string_view path, std::string_view name)>& add);

// Appends one entry per line of the file at path (as ReadPlaylist gives them): the path entry to
// pathList and the display name to nameList. Nothing is reported; existing entries always stay.
void LoadPlaylist(const std::string& path, std::vector<std::string>& pathList,
                  std::vector<std::string>& nameList);
// The list box form shows the file's entries as one insertion in each list.
void LoadPlaylist(const std::string& path, EntryListView& pathList, EntryListView& nameList);

// Writes entries 0 to count-1 of list, one line each ended by CR LF, replacing the file at path.
// The text goes to a temporary file in the same folder that is then renamed over the target, so
// an interrupted save never leaves a truncated playlist; temporary files that saves of the same
// list left when they were killed are removed first. A path that is a symbolic link saves into
// the file it points to, created there when it does not exist yet; the link stays. A list whose
// folder takes no temporary file (a writable list in a read-only folder) is written in place:
// truncated, written, flushed. True when the whole list reached the file; otherwise (the folder
// is missing, nothing there can be written, the disk is full) false with the reason's errno in
// *error when given, and an existing file keeps its old contents unless the in-place write
// failed part way. A list with an entry that holds a line break (HoldsLineBreak) is not written
// at all, with EILSEQ: split over two lines, the entry would be lost and two wrong ones made.
bool SavePlaylist(const std::string& path, const std::vector<std::string>& list,
                  int* error = nullptr);
bool SavePlaylist(const std::string& path, const EntryListView& list, int* error = nullptr);
// The same for count entries that entryAt gives by index, 0 to count-1.
bool SavePlaylist(const std::string& path, size_t count,
                  const std::function<std::string_view(size_t index)>& entryAt,
                  int* error = nullptr);

// Stages the entries of the playlist file at path (ReadPlaylistEntries) in paths and names, with
// their titles and refusals, for the lists' next Commit. False when the file could not be read.
bool StagePlaylist(const std::string& path, EntryList& paths, EntryList& names);

// Makes room in paths and names for the entries of the playlist file at path, read next.
void ReserveForPlaylist(const std::string& path, EntryList& paths, EntryList& names);

// Appends text as a new entry of list, keeping its exact bytes; title (UTF-8) becomes its tool
// tip, and a refusal (UTF-8, the reason it cannot be played) marks it with the reason.
void AppendEntry(EntryListView& list, std::string_view text, std::string_view title = {},
                 std::string_view refusal = {});

// The title and the refusal that entry index of list carries; empty when none (or when index
// names no entry).
std::string EntryTitle(const EntryListView& list, int index);
std::string EntryRefusal(const EntryListView& list, int index);

// The exact bytes of entry index of list; the empty text when index names no entry (-1 for
// nothing selected included).
std::string EntryText(const EntryListView& list, int index);

}  // namespace melvora
