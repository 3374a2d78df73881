#include "player/ListsHome.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace melvora {
namespace {

bool Writable(const std::string& folder) {
  // The effective ids decide, as they do for the save itself; a read-only mount says no also to
  // the superuser.
  return !folder.empty() && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Creates folder and the folders above it that are missing; true when it exists afterwards.
bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A program in the "bin" folder of a prefix that holds its desktop entry: an installation.
bool InstalledLayout(const std::string& programFolder) {
  const size_t slash = programFolder.find_last_of('/');
  if (slash == std::string::npos || programFolder.compare(slash + 1, std::string::npos, "bin") != 0)
    return false;
  return Exists(programFolder.substr(0, slash) + "/share/applications/melvora.desktop");
}

}  // namespace

const char* BuildMarkerName() { return MELVORA_BUILD_MARKER; }

std::string UserDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/melvora";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/melvora";
  return {};
}

std::string ListsFolder(const std::string& programFolder) {
  const bool built = Exists(programFolder + "/" + BuildMarkerName());
  const bool beside =
      Writable(programFolder) && (built || !InstalledLayout(programFolder));
  std::string folder = beside ? programFolder : UserDataFolder();
  if (folder.empty()) return programFolder;
  // A folder that cannot be made shows when the first save fails.
  // Beside the program the user's umask decides, as for the lists saved there.
  if (beside || MakeFolders(folder)) ::mkdir((folder + "/Playlists").c_str(), beside ? 0777 : 0700);
  return folder;
}

QString SaveFailureText(const std::string& path, int error) {
  QString reason;
  switch (error) {
    case EACCES:
    case EPERM: reason = QStringLiteral("Não há permissão para gravar nesse lugar."); break;
    case EROFS: reason = QStringLiteral("O disco só pode ser lido."); break;
    case ENOSPC:
    case EDQUOT: reason = QStringLiteral("O disco está cheio."); break;
    case ENOENT:
    case ENOTDIR: reason = QStringLiteral("A pasta não existe."); break;
    case EISDIR: reason = QStringLiteral("Há uma pasta com esse nome."); break;
    case ENAMETOOLONG: reason = QStringLiteral("O nome é longo demais."); break;
    case ELOOP: reason = QStringLiteral("O atalho aponta para si mesmo."); break;
    case EILSEQ:
      reason = QStringLiteral("Uma entrada tem uma quebra de linha no nome, que uma linha da "
                              "lista não pode guardar.");
      break;
    default:
      reason = QStringLiteral("Erro de gravação: %1.").arg(QString::fromLocal8Bit(std::strerror(error)));
      break;
  }
  return QStringLiteral("A lista de reprodução não foi gravada em\n%1\n\n%2")
      .arg(QString::fromLocal8Bit(path.data(), qsizetype(path.size())), reason);
}

}  // namespace melvora
