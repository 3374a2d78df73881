#pragma once
// The kinds of file the program opens, in one table: what the add-files window's file list
// shows, what a drop or the command line adds, and the MIME types the desktop entry and the
// session bus announce. The engine (libmpv) plays every media kind listed; the list kinds are
// the playlist formats the list reader understands (ui/ListReader.h).
//
// Plain C++, no Qt, so that the session-bus code can use it without a window's library.
// Names are compared without regard to case, as file names were on the system the old lists
// and folders come from.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace melvora {

struct FileKind {
  std::string_view extension;  // without the dot, lower case
  std::string_view mimeTypes;  // ";"-separated: the type and the aliases desktops use for it
  bool list;                   // a playlist file, read entry by entry
};

// Every kind, media first, in the order the patterns list them.
std::span<const FileKind> FileKinds();

// "*.mp3;*.mp2;..." for the media kinds, and "*.m3u;*.m3u8;..." for the list kinds.
std::string MediaFilePatternText();
std::string ListFilePatternText();

// Whether name (a file name or a path) ends in the extension of a media kind, or of a list kind.
bool IsMediaFileName(std::string_view name);
bool IsListFileName(std::string_view name);

// The MIME types of every kind, each once, in table order: the desktop entry's MimeType key and
// the session bus's SupportedMimeTypes.
std::vector<std::string> MimeTypes();

}  // namespace melvora
