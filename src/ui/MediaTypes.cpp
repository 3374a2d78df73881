/*
 * Answers from one constant table which file names are media, which are playlists and which MIME
 * types belong to them. Both name tests share one extension lookup and then read the row's list
 * flag, so no name passes both. The pattern texts and the MIME list are built from the same rows
 * at each call, so a row added to the table reaches them all.
 */
#include "ui/MediaTypes.h"

#include <algorithm>
#include <array>

namespace melvora {
namespace {

// The first seven are the kinds the player has always offered; the rest are what people's
// music folders hold today. Each MIME list carries the names shared-mime-info gives the kind
// and the older aliases file managers still send.
constexpr std::array kKinds{
    FileKind{"mp3", "audio/mpeg;audio/mp3;audio/x-mp3", false},
    FileKind{"mp2", "audio/mp2;audio/x-mp2", false},
    FileKind{"mp1", "audio/x-mp1", false},
    FileKind{"wma", "audio/x-ms-wma", false},
    FileKind{"wav", "audio/x-wav;audio/vnd.wave;audio/wav", false},
    FileKind{"wmv", "video/x-ms-wmv", false},
    FileKind{"avi", "video/x-msvideo;video/avi", false},
    FileKind{"ogg", "audio/ogg;audio/x-vorbis+ogg;audio/x-flac+ogg;video/ogg", false},
    FileKind{"oga", "audio/ogg", false},
    FileKind{"opus", "audio/x-opus+ogg;audio/opus", false},
    FileKind{"flac", "audio/flac;audio/x-flac", false},
    FileKind{"m4a", "audio/mp4;audio/x-m4a", false},
    FileKind{"aac", "audio/aac;audio/x-aac", false},
    FileKind{"mka", "audio/x-matroska", false},
    FileKind{"webm", "video/webm;audio/webm", false},
    FileKind{"mkv", "video/x-matroska", false},
    FileKind{"mp4", "video/mp4", false},
    FileKind{"m3u", "audio/x-mpegurl;audio/mpegurl;application/vnd.apple.mpegurl", true},
    FileKind{"m3u8", "audio/x-mpegurl;application/vnd.apple.mpegurl", true},
    FileKind{"pls", "audio/x-scpls", true},
    FileKind{"xspf", "application/xspf+xml", true},
};

// Changes ASCII letters only, whatever the locale; the bytes of a UTF-8 letter pass through
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The kind whose extension name ends in; nullptr for none. Only the last component counts.
const FileKind* KindOf(std::string_view name) {
  const size_t slash = name.rfind('/');
  // The cut makes the hidden-file test below work for paths too: "/m/.mp3" becomes ".mp3", with
  // its dot at 0.
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return nullptr;  // ".mp3" is a hidden file
  const std::string_view extension = name.substr(dot + 1);
  for (const FileKind& kind : kKinds) {
    // The lengths must agree before std::equal, which is given no end for the table's side; this
    // also keeps "m3u" apart from "m3u8".
    if (kind.extension.size() != extension.size()) continue;
    // Only the name's letters are lowered, so a table extension holding a capital would never
    // match.
    if (std::equal(extension.begin(), extension.end(), kind.extension.begin(),
                   [](char a, char b) { return Lower(a) == b; }))
      return &kind;
  }
  return nullptr;
}

std::string Pattern(bool lists) {
  std::string pattern;
  for (const FileKind& kind : kKinds) {
    if (kind.list != lists) continue;
    if (!pattern.empty()) pattern += ';';
    pattern += "*.";
    pattern += kind.extension;
  }
  return pattern;
}

}  // namespace

std::span<const FileKind> FileKinds() { return kKinds; }

std::string MediaFilePatternText() { return Pattern(false); }
std::string ListFilePatternText() { return Pattern(true); }

bool IsMediaFileName(std::string_view name) {
  const FileKind* kind = KindOf(name);
  return kind != nullptr && !kind->list;
}

bool IsListFileName(std::string_view name) {
  const FileKind* kind = KindOf(name);
  return kind != nullptr && kind->list;
}

std::vector<std::string> MimeTypes() {
  std::vector<std::string> types;
  for (const FileKind& kind : kKinds) {
    std::string_view rest = kind.mimeTypes;
    while (!rest.empty()) {
      // For "audio/aac;audio/x-aac" end is 9 and 10 characters go; then find gives npos, end
      // becomes 11, and the second min keeps the removal within the text.
      const size_t end = std::min(rest.find(';'), rest.size());
      std::string type(rest.substr(0, end));
      rest.remove_prefix(std::min(end + 1, rest.size()));
      // "audio/ogg" stands in two rows; the first one fixes its place.
      if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
  }
  return types;
}

}  // namespace melvora
