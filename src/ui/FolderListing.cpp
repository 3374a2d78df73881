#include "ui/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace melvora {
namespace {

namespace fs = std::filesystem;

bool IsAscii(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return (unsigned char)(c) < 0x80; });
}

// A name with its shown text, made only for a name that is not plain ASCII: comparing plain
// ASCII names letter by letter in lower case orders them exactly as comparing their texts
// without regard to case does, at a fraction of the cost, which a folder of tens of thousands
// of files needs.
struct SortKey {
  std::string name;
  bool ascii;
  QString text;
};

int CompareAsciiIgnoringCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + ('a' - 'A') : (unsigned char)a[i];
    const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + ('a' - 'A') : (unsigned char)b[i];
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareIgnoringCase(const SortKey& a, const SortKey& b) {
  if (a.ascii && b.ascii) return CompareAsciiIgnoringCase(a.name, b.name);
  const QString left = a.ascii ? QString::fromLatin1(a.name.data(), qsizetype(a.name.size())) : a.text;
  const QString right = b.ascii ? QString::fromLatin1(b.name.data(), qsizetype(b.name.size())) : b.text;
  return left.compare(right, Qt::CaseInsensitive);
}

void SortForReading(std::vector<std::string>& names) {
  std::vector<SortKey> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) {
    const bool ascii = IsAscii(name);
    QString text = ascii ? QString() : ShownText(name);
    keyed.push_back({std::move(name), ascii, std::move(text)});
  }
  std::sort(keyed.begin(), keyed.end(), [](const SortKey& a, const SortKey& b) {
    const int byText = CompareIgnoringCase(a, b);
    return byText != 0 ? byText < 0 : a.name < b.name;
  });
  names.clear();
  for (SortKey& key : keyed) names.push_back(std::move(key.name));
}

}  // namespace

// Owns one open folder stream.
struct FolderStream {
  explicit FolderStream(const std::string& folder) : dir(::opendir(folder.c_str())) {}
  ~FolderStream() {
    if (dir) ::closedir(dir);
  }
  FolderStream(const FolderStream&) = delete;
  FolderStream& operator=(const FolderStream&) = delete;
  DIR* dir;
};

std::optional<FolderEntries> ListFolder(const std::string& folder, FolderParts parts) {
  FolderStream stream(folder);
  if (!stream.dir) return std::nullopt;
  const bool folders = (int(parts) & int(FolderParts::kFolders)) != 0;
  const bool files = (int(parts) & int(FolderParts::kFiles)) != 0;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  FolderEntries entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream.dir);
    if (!entry) {
      if (errno != 0) return std::nullopt;
      break;
    }
    const char* name = entry->d_name;
    if (name[0] == '\0' || name[0] == '.') continue;
    unsigned char type = entry->d_type;
    // A link counts as what it points to, a dangling one as nothing; a file system that does
    // not tell the kind is asked.
    if (type == DT_LNK || type == DT_UNKNOWN) {
      struct stat st {};
      if (::stat((prefix + name).c_str(), &st) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR && folders)
      entries.folders.emplace_back(name);
    else if (type == DT_REG && files)
      entries.files.emplace_back(name);
  }
  SortForReading(entries.folders);
  SortForReading(entries.files);
  return entries;
}

std::string AbsoluteFolder(const std::string& folder) {
  fs::path path(folder);
  if (path.is_relative()) {
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    path = ec ? fs::path("/") / path : current / path;
  }
  std::string text = path.lexically_normal().native();
  return text.empty() ? std::string("/") : text;
}

std::string FullPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

QString ShownText(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

struct FilePattern::Compiled {
  std::vector<QRegularExpression> wildcards;
  // The parts of the "*.ext" form, as the ASCII text after the star, in lower case; empty when
  // some part has another form. An ASCII name then matches when it ends in one of them, letters
  // compared without regard to case: what the wildcards answer, without decoding the name.
  std::vector<std::string> suffixes;
};

namespace {

bool EndsWithIgnoringCase(const std::string& name, const std::string& lowerSuffix) {
  if (name.size() < lowerSuffix.size()) return false;
  const size_t from = name.size() - lowerSuffix.size();
  for (size_t i = 0; i < lowerSuffix.size(); ++i) {
    const char c = name[from + i];
    if ((c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c) != lowerSuffix[i]) return false;
  }
  return true;
}

}  // namespace

FilePattern::FilePattern(const QString& pattern) : compiled_(std::make_unique<Compiled>()) {
  bool suffixesOnly = true;
  for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = part.trimmed();
    if (trimmed.isEmpty()) continue;
    // A whole-name match without regard to case, as QDir::match makes of each part.
    compiled_->wildcards.push_back(QRegularExpression::fromWildcard(trimmed, Qt::CaseInsensitive));
    const QString rest = trimmed.mid(1);
    static const QRegularExpression plainSuffix(QStringLiteral("^\\.[A-Za-z0-9]+$"));
    if (trimmed.startsWith(QLatin1Char('*')) && plainSuffix.match(rest).hasMatch())
      compiled_->suffixes.push_back(rest.toLower().toStdString());
    else
      suffixesOnly = false;
  }
  if (!suffixesOnly) compiled_->suffixes.clear();
}

FilePattern::~FilePattern() = default;

bool FilePattern::Matches(const std::string& name) const {
  if (compiled_->wildcards.empty()) return false;
  if (!compiled_->suffixes.empty() && IsAscii(name)) {
    for (const std::string& suffix : compiled_->suffixes)
      if (EndsWithIgnoringCase(name, suffix)) return true;
    return false;
  }
  const QString text = ShownText(name);
  for (const QRegularExpression& wildcard : compiled_->wildcards)
    if (wildcard.match(text).hasMatch()) return true;
  return false;
}

bool MatchesPattern(const std::string& name, const QString& pattern) {
  return FilePattern(pattern).Matches(name);
}

}  // namespace melvora
