#pragma once
// Reading folders for the add-files window's folder and file lists, and for the folders dropped
// on the player (DroppedFiles.h).
//
// Paths are kept as the file system's own bytes, never re-encoded: a name that is not valid
// UTF-8 (copied from an old disk in another code page) still names its file when handed to
// the playlist. Shown text is decoded separately and may be lossy.
//
// Every routine runs on the user-interface thread and blocks while it reads one folder.
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace melvora {

// The names in one folder, hidden ones (beginning with ".") left out, each group sorted as the
// user reads them: case-insensitively, then by bytes.
struct FolderEntries {
  std::vector<std::string> folders;  // folders, and links to folders
  std::vector<std::string> files;    // regular files, and links to them
};

// Which names a listing wants: the folder list needs only the folders, the file list only the
// files; the other group is left empty and costs nothing.
enum class FolderParts { kFolders = 1, kFiles = 2, kBoth = 3 };

// The entries of folder; none when it cannot be listed (missing, not a folder, no permission).
// Only links cost a look at what they point to: the kind of every other name comes with it.
std::optional<FolderEntries> ListFolder(const std::string& folder,
                                        FolderParts parts = FolderParts::kBoth);

// folder made absolute against the current folder, with "." and ".." steps resolved in the text
// (links are not followed, so the path stays the one the user walked). A trailing separator stays.
std::string AbsoluteFolder(const std::string& folder);

// folder, a "/" unless folder already ends with one, and name: "/" + "a.mp3" is "/a.mp3".
std::string FullPath(const std::string& folder, const std::string& name);

// The text shown for a name or path in the file system's bytes.
QString ShownText(const std::string& bytes);

// Whether name matches one of the ";"-separated wildcard patterns ("*.mp3;*.wav"), letters
// compared without regard to case, as file names were on the system the playlists come from.
bool MatchesPattern(const std::string& name, const QString& pattern);

// The same rule made once for many names.
class FilePattern {
 public:
  explicit FilePattern(const QString& pattern);
  FilePattern(const FilePattern&) = delete;
  FilePattern& operator=(const FilePattern&) = delete;
  ~FilePattern();
  bool Matches(const std::string& name) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace melvora
