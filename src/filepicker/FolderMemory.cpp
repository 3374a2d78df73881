/*
 * Keeps one folder path per window mode in an INI file and hands it back only while it still names
 * a folder. Remember and Folder meet at the same key, and a path crosses QSettings as a
 * QByteArray, so names that are not valid text survive the round trip.
 */
#include "filepicker/FolderMemory.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace melvora {
namespace {

QString Key(bool playlistMode) {
  return playlistMode ? QStringLiteral("adiciona/pastaListas") : QStringLiteral("adiciona/pastaMidia");
}

// stat follows symbolic links, so a link to a folder counts as one; a failing stat counts as no
// folder.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Bytes(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace

FolderMemory::FolderMemory(const QString& settingsFile)
    : settings_(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat)) {}

// Defaulted here, where QSettings is a complete type, as unique_ptr needs to delete it.
FolderMemory::~FolderMemory() = default;

QString FolderMemory::DefaultFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/melvora/melvora.conf");
}

std::string FolderMemory::MusicFolder() {
  // Qt reads XDG_MUSIC_DIR from user-dirs.dirs as xdg-user-dir does; without one it names
  // ~/Music, which may not exist.
  const std::string music = Bytes(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
  if (IsFolder(music)) return music;
  const std::string home = Bytes(QDir::homePath());
  return IsFolder(home) ? home : std::string();
}

std::string FolderMemory::Folder(bool playlistMode) const {
  // A key never written yields an empty array, which IsFolder turns down.
  const QByteArray stored = settings_->value(Key(playlistMode)).toByteArray();
  const std::string folder(stored.constData(), size_t(stored.size()));
  return IsFolder(folder) ? folder : std::string();
}

void FolderMemory::Remember(bool playlistMode, const std::string& folder) {
  const QByteArray bytes(folder.data(), qsizetype(folder.size()));
  // Reopening a remembered folder reports it again; equal bytes end here and spare a write to
  // disk.
  if (settings_->value(Key(playlistMode)).toByteArray() == bytes) return;
  settings_->setValue(Key(playlistMode), bytes);
  settings_->sync();
}

}  // namespace melvora
