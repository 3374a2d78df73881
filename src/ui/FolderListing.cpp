#include "ui/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace melvora {
namespace {

namespace fs = std::filesystem;

void SortForReading(std::vector<std::string>& names) {
  std::vector<std::pair<QString, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(ShownText(name), std::move(name));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    const int byText = a.first.compare(b.first, Qt::CaseInsensitive);
    return byText != 0 ? byText < 0 : a.second < b.second;
  });
  names.clear();
  for (auto& [text, name] : keyed) names.push_back(std::move(name));
}

}  // namespace

std::optional<FolderEntries> ListFolder(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec);
  if (ec) return std::nullopt;
  FolderEntries entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    std::string name = it->path().filename().native();
    if (name.empty() || name.front() == '.') continue;
    // status() follows links: a link counts as what it points to, a dangling one as nothing.
    std::error_code statusError;
    const fs::file_status status = it->status(statusError);
    if (statusError) continue;
    if (fs::is_directory(status))
      entries.folders.push_back(std::move(name));
    else if (fs::is_regular_file(status))
      entries.files.push_back(std::move(name));
  }
  if (ec) return std::nullopt;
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

bool MatchesPattern(const std::string& name, const QString& pattern) {
  QStringList filters;
  for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = part.trimmed();
    if (!trimmed.isEmpty()) filters.push_back(trimmed);
  }
  // QDir::match compares without regard to case.
  return !filters.isEmpty() && QDir::match(filters, ShownText(name));
}

}  // namespace melvora
