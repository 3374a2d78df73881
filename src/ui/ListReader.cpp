#include "ui/ListReader.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include "ui/Playlist.h"

namespace melvora {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// What no file name can hold (NUL), or a list line (CR, LF).
constexpr std::string_view kNulAndLineEnds{"\0\r\n", 3};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, char t) { return Lower(t) == p; });
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = uint8_t(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t more = 0;
    uint32_t code = 0;
    uint32_t least = 0;
    if ((c & 0xE0) == 0xC0) {
      more = 1, code = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2, code = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3, code = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + more >= text.size()) return false;
    for (size_t k = 1; k <= more; ++k) {
      const auto next = uint8_t(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

// The code points of Windows-1252's bytes 0x80 to 0x9F; the five bytes it leaves undefined
// stand for the C1 controls of the same number, as web browsers read them.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

std::string FromWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const auto c = uint8_t(ch);
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kWindows1252High[c - 0x80] : c);
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "%XX" escapes turned into their bytes; a "%" not followed by two hex digits stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += char(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The scheme of an address ("http" of "http://host/a.mp3", "file" of "file:/a.mp3"), lower
// case; empty when text is no address. Only "scheme://" and "file:" count, so a relative file
// name holding a colon ("Ao vivo: parte 1.mp3") stays a file name.
std::string SchemeOf(std::string_view text) {
  if (StartsWithNoCase(text, "file:")) return "file";
  const size_t colon = text.find("://");
  if (colon == std::string_view::npos || colon < 2) return {};  // "C://" is a drive, not a scheme
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!isLetter(text[0])) return {};
  for (size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
  }
  std::string scheme(text.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), Lower);
  return scheme;
}

bool Exists(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos) return false;
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// folder + "/" + relative, with "." and ".." steps taken out when that names the same file as
// the path the kernel would walk (a link to a folder makes ".." differ), or when neither exists.
std::string Joined(const std::string& folder, const std::string& relative) {
  const std::string joined = folder + "/" + relative;
  const std::string normal = std::filesystem::path(joined).lexically_normal().native();
  if (normal == joined || normal.empty()) return joined;
  if (!Exists(joined) || SameFile(joined, normal)) return normal;
  return joined;
}

ListEntry Refused(std::string_view written, std::string reason) {
  ListEntry entry;
  entry.path = Utf8OrWindows1252(written);
  entry.name = DisplayName(entry.path);
  if (entry.name.empty()) entry.name = entry.path;  // "http://host/" shows its whole address
  entry.refusal = std::move(reason);
  return entry;
}

// A local path from a list's text: relative ones joined to folder, and the Windows forms
// (Windows-1252 bytes, backslashes) read as such unless the file is there as written.
std::string LocalPath(const std::string& written, const std::string& folder, bool reencode) {
  const bool relative = written.front() != '/';
  std::vector<std::string> spellings{written};
  if (reencode && !IsUtf8(written)) {
    // An absolute path is what a program on this system wrote, in the file system's bytes (the
    // player's own lists among them): it is re-read only when that names a file and the bytes
    // as written do not, so a list read while its disk is away keeps its names.
    std::string reread = FromWindows1252(written);
    if (relative)
      spellings.push_back(std::move(reread));
    else if (!Exists(written) && Exists(reread))
      return reread;
  }
  if (relative && written.find('\\') != std::string::npos) {
    const size_t count = spellings.size();
    for (size_t i = 0; i < count; ++i) {
      std::string slashed = spellings[i];
      std::replace(slashed.begin(), slashed.end(), '\\', '/');
      spellings.push_back(std::move(slashed));
    }
  }
  const auto place = [&](const std::string& spelling) {
    // "\Musica\a.mp3" was written for the root of a Windows drive: here it reads from "/".
    return spelling.front() == '/' ? spelling : Joined(folder, spelling);
  };
  // One way to read it (the program's own lines among them): nothing to ask the file system.
  if (spellings.size() == 1) return place(written);
  for (const std::string& spelling : spellings) {
    std::string path = place(spelling);
    if (Exists(path)) return path;
  }
  return place(spellings.back());  // none there: the Windows reading, which names it best
}

// The entry for one entry text of a list (trimmed, not empty). untrimmed is the same text with
// its trailing spaces and tabs kept: the program's own lists may hold a name that ends in one.
ListEntry EntryFor(std::string_view text, std::string_view untrimmed, const std::string& folder,
                   bool reencode) {
  const std::string scheme = SchemeOf(text);
  if (scheme.empty()) {
    ListEntry entry;
    if (untrimmed.size() != text.size() && untrimmed.front() == '/' &&
        Exists(std::string(untrimmed)) && !Exists(std::string(text)))
      entry.path = std::string(untrimmed);
    else
      entry.path = LocalPath(std::string(text), folder, reencode);
    entry.name = DisplayName(entry.path);
    return entry;
  }
  if (scheme != "file")
    return Refused(text, "Endereço \"" + scheme +
                             "\": o Melvora toca só arquivos deste computador.");
  std::string_view rest = text.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    const std::string host(rest.substr(0, std::min(slash, rest.size())));
    std::string lowerHost = host;
    std::transform(lowerHost.begin(), lowerHost.end(), lowerHost.begin(), Lower);
    if (!host.empty() && lowerHost != "localhost")
      return Refused(text, "Arquivo do computador \"" + Utf8OrWindows1252(host) +
                               "\": o Melvora toca só arquivos deste computador.");
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  // A query or a fragment is not part of the file's name.
  rest = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
  std::string path = PercentDecoded(rest);
  // No file name holds a NUL, and one holding a line end could not be saved in a list.
  if (path.empty() || path.front() != '/' ||
      path.find_first_of(kNulAndLineEnds) != std::string::npos)
    return Refused(text, "Endereço de arquivo inválido.");
  // Percent escapes give the file system's bytes; Windows-1252 bytes written into the address
  // as they stand are re-read as an absolute line's are.
  if (reencode && !IsUtf8(path) && !Exists(path)) {
    std::string reread = FromWindows1252(path);
    if (Exists(reread)) path = std::move(reread);
  }
  ListEntry entry;
  entry.path = std::move(path);
  entry.name = DisplayName(entry.path);
  return entry;
}

template <typename LineFn>
void ForEachLine(std::string_view text, LineFn line) {
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      line(text.substr(start, i - start));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) line(text.substr(start));
}

// Adds entry unless its path is too long to name a file: a relative line joined to its folder,
// or Windows-1252 text re-read as UTF-8, can grow past what one line of a list may hold.
void Keep(const EntryFn& add, ListEntry& entry) {
  if (entry.path.size() > kMaxPlaylistLineBytes) return;
  add(entry);
}

// The text of an "#EXTINF:<seconds>[ attributes],<title>" line after its first comma outside
// double quotes (attributes such as tvg-name="a, b" may hold commas).
std::string_view ExtinfTitle(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ',' && !quoted) return Trimmed(line.substr(i + 1));
  }
  return {};
}

void ParseM3u(std::string_view text, const std::string& folder, bool reencode,
              const EntryFn& add) {
  std::string title;
  ForEachLine(text, [&](std::string_view line) {
    if (line.size() > kMaxPlaylistLineBytes) {
      title.clear();  // the entry the title was for is gone
      return;
    }
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.empty()) return;
    if (trimmed.front() == '#') {
      if (StartsWithNoCase(trimmed, "#extinf:"))
        title = reencode ? Utf8OrWindows1252(ExtinfTitle(trimmed))
                         : std::string(ExtinfTitle(trimmed));
      return;
    }
    const std::string_view untrimmed = line.substr(line.find_first_not_of(" \t"));
    ListEntry entry = EntryFor(trimmed, untrimmed, folder, reencode);
    entry.title = std::move(title);
    title.clear();
    Keep(add, entry);
  });
}

// "file12" of "File12=..." as 12; nullopt for another key.
std::optional<long> KeyNumber(std::string_view key, std::string_view word) {
  if (!StartsWithNoCase(key, word)) return std::nullopt;
  const std::string_view digits = key.substr(word.size());
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return std::stol(std::string(digits));
}

void ParsePls(std::string_view text, const std::string& folder, const EntryFn& add) {
  struct Item {
    std::string file;
    std::string untrimmed;
    std::string title;
  };
  std::map<long, Item> items;  // by N: the files play in the order their numbers give
  ForEachLine(text, [&](std::string_view line) {
    if (line.size() > kMaxPlaylistLineBytes) return;
    const std::string_view trimmed = Trimmed(line);
    const size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return;  // "[playlist]", comments, blank lines
    const std::string_view key = Trimmed(trimmed.substr(0, equals));
    const std::string_view value = Trimmed(trimmed.substr(equals + 1));
    if (const auto n = KeyNumber(key, "file")) {
      Item& item = items[*n];
      if (item.file.empty()) {
        item.file = value;
        const std::string_view after = line.substr(line.find('=') + 1);
        item.untrimmed = after.substr(std::min(after.find_first_not_of(" \t"), after.size()));
      }
    } else if (const auto t = KeyNumber(key, "title")) {
      items[*t].title = Utf8OrWindows1252(value);
    }
  });
  for (auto& [n, item] : items) {
    if (item.file.empty()) continue;  // a title without its file
    ListEntry entry = EntryFor(item.file, item.untrimmed, folder, true);
    entry.title = std::move(item.title);
    Keep(add, entry);
  }
}

std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

void ParseXspf(std::string_view text, const std::string& folder, const EntryFn& add) {
  QXmlStreamReader xml(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
  bool inTrack = false;
  std::string location;
  std::string title;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QStringView name = xml.name();
      if (name == QLatin1String("track")) {
        inTrack = true;
        location.clear();
        title.clear();
      } else if (inTrack && name == QLatin1String("location")) {
        const std::string value = Utf8(xml.readElementText().trimmed());
        if (location.empty()) location = value;
      } else if (inTrack && name == QLatin1String("title")) {
        title = Utf8(xml.readElementText().trimmed());
      }
    } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("track")) {
      inTrack = false;
      // A location holding a line end names no file (and could not be saved in a list).
      if (location.empty() || location.size() > kMaxPlaylistLineBytes ||
          location.find_first_of("\r\n") != std::string::npos)
        continue;
      ListEntry entry;
      if (!SchemeOf(location).empty()) {
        entry = EntryFor(location, location, folder, false);
      } else {
        // A relative URI reference: escapes decoded, then relative to the list's folder.
        const std::string path = PercentDecoded(location);
        if (path.empty() || path.find_first_of(kNulAndLineEnds) != std::string::npos)
          continue;
        entry.path = path.front() == '/' ? path : LocalPath(path, folder, false);
        entry.name = DisplayName(entry.path);
      }
      entry.title = std::move(title);
      Keep(add, entry);
    }
  }
}

}  // namespace

std::string Utf8OrWindows1252(std::string_view text) {
  return IsUtf8(text) ? std::string(text) : FromWindows1252(text);
}

ListFormat ListFormatOf(std::string_view path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return ListFormat::kM3u;
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), Lower);
  if (extension == "m3u8") return ListFormat::kM3u8;
  if (extension == "pls") return ListFormat::kPls;
  if (extension == "xspf") return ListFormat::kXspf;
  return ListFormat::kM3u;
}

void ParseList(std::string_view text, ListFormat format, const std::string& folder,
               const EntryFn& add) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  switch (format) {
    case ListFormat::kM3u8:
      return ParseM3u(text, folder, false, add);
    case ListFormat::kPls:
      return ParsePls(text, folder, add);
    case ListFormat::kXspf:
      return ParseXspf(text, folder, add);
    case ListFormat::kM3u:
      break;
  }
  ParseM3u(text, folder, true, add);
}

std::vector<ListEntry> ParseList(std::string_view text, ListFormat format,
                                 const std::string& folder) {
  std::vector<ListEntry> entries;
  ParseList(text, format, folder, [&](ListEntry& entry) { entries.push_back(std::move(entry)); });
  return entries;
}

}  // namespace melvora
