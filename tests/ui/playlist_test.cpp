// Playlist files: reading every line ending, writing CR LF through a temporary file.
#include "ui/Playlist.h"

#include "platform/files/file_calls.h"
#include "platform/sim/file_calls_sim.h"
#include "support/readonly_folder.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ui/EntryListView.h"
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cerrno>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace melvora {
namespace {

using Lines = std::vector<std::string>;

class PlaylistFiles : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<std::string> FolderContents() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path().toStdString()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  QTemporaryDir dir_;
};

TEST_F(PlaylistFiles, ReadsEveryLineEnding) {
  // What the lines say (comments, titles, relative entries, addresses) is the list reader's
  // table; these are the ends of lines and the bytes of paths.
  const std::string here = dir_.path().toStdString();
  const struct {
    const char* what;
    std::string bytes;
    Lines paths;
    Lines names;
  } cases[] = {
      {"CR LF", "/m/a.mp3\r\n/m/x/b.wav\r\n", {"/m/a.mp3", "/m/x/b.wav"}, {"a.mp3", "b.wav"}},
      {"LF only", "/m/a.mp3\n/m/b.wav\n", {"/m/a.mp3", "/m/b.wav"}, {"a.mp3", "b.wav"}},
      {"CR only", "/m/a.mp3\r/m/b.wav\r", {"/m/a.mp3", "/m/b.wav"}, {"a.mp3", "b.wav"}},
      {"last line without end",
       "/m/a.mp3\r\n/m/b.wav",
       {"/m/a.mp3", "/m/b.wav"},
       {"a.mp3", "b.wav"}},
      {"LF then CR is two ends, the blank line between skipped", "/m/a\n\r/m/b", {"/m/a", "/m/b"},
       {"a", "b"}},
      {"only ends", "\r\n\n\r", {}, {}},
      {"empty file", "", {}, {}},
      {"trailing spaces", "/m/a.mp3  \r\n", {"/m/a.mp3"}, {"a.mp3"}},
      {"only spaces", "   \r\n", {}, {}},
      {"a bare name is beside the list", "/m/a.mp3\r\nsong.mp3\r\n",
       {"/m/a.mp3", here + "/song.mp3"}, {"a.mp3", "song.mp3"}},
      {"a backslash in an absolute path is part of a name", "/m/a\\b.mp3\r\n", {"/m/a\\b.mp3"},
       {"a\\b.mp3"}},
      {"path ending in a separator", "/m/dir/\r\n", {"/m/dir/"}, {""}},
      {"bytes kept as they are",
       std::string("/m/\xE7\x00z.mp3\n", 11),
       {std::string("/m/\xE7\x00z.mp3", 10)},
       {std::string("\xE7\x00z.mp3", 7)}},
  };
  for (const auto& c : cases) {
    Lines paths, names;
    LoadPlaylist(Write("case.m3u", c.bytes), paths, names);
    EXPECT_EQ(paths, c.paths) << c.what;
    EXPECT_EQ(names, c.names) << c.what;
  }
}

TEST_F(PlaylistFiles, UnreadableSourcesAddNothingAndKeepEntries) {
  mkfifo(Path("fifo.m3u").c_str(), 0600);  // would block a plain open for reading
  std::filesystem::create_directory(Path("folder.m3u"));
  const std::string sources[] = {"", Path("missing.m3u"), Path("folder.m3u"), Path("fifo.m3u")};
  for (const std::string& source : sources) {
    Lines paths{"/m/kept.mp3"}, names{"kept.mp3"};
    LoadPlaylist(source, paths, names);
    EXPECT_EQ(paths, Lines{"/m/kept.mp3"}) << source;
    EXPECT_EQ(names, Lines{"kept.mp3"}) << source;
  }
}

TEST_F(PlaylistFiles, ALineLongerThanAPathIsNoEntry) {
  const std::string longest = "/m/" + std::string(kMaxPlaylistLineBytes - 3, 'x');
  const std::string tooLong = "/m/" + std::string(kMaxPlaylistLineBytes - 2, 'y');
  const std::string spaces(kMaxPlaylistLineBytes + 1, ' ');  // no path, yet a huge name
  Lines paths, names;
  LoadPlaylist(Write("long.m3u", tooLong + "\r\n/m/a.mp3\r\n" + longest + "\n" + spaces + "\r" +
                                     "/m/b.mp3 \n" + tooLong),
               paths, names);
  EXPECT_EQ(paths, (Lines{"/m/a.mp3", longest, "/m/b.mp3"}));
  EXPECT_EQ(names, (Lines{"a.mp3", longest.substr(3), "b.mp3"}));
}

TEST_F(PlaylistFiles, AFileLargerThanTheLimitIsRefusedWhole) {
  // Sparse files: the zeros past the first line make one line too long to keep.
  auto sized = [&](const std::string& name, off_t size) {
    const std::string path = Write(name, "/m/a.mp3\r\n");
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
  };
  const off_t limit = off_t(kMaxPlaylistFileBytes);
  Lines paths{"/m/kept.mp3"}, names{"kept.mp3"};
  LoadPlaylist(sized("over.m3u", limit + 1), paths, names);
  LoadPlaylist(sized("huge.m3u", off_t{3} << 30), paths, names);
  EXPECT_EQ(paths, Lines{"/m/kept.mp3"});
  LoadPlaylist(sized("at.m3u", limit), paths, names);
  EXPECT_EQ(paths, (Lines{"/m/kept.mp3", "/m/a.mp3"}));
  EXPECT_EQ(names, (Lines{"kept.mp3", "a.mp3"}));
  EntryListView pathList, nameList;
  LoadPlaylist(Path("over.m3u"), pathList, nameList);
  EXPECT_EQ(pathList.count(), 0);
  EXPECT_EQ(nameList.count(), 0);
}

TEST_F(PlaylistFiles, LoadingAppendsSoTwiceDoubles) {
  std::string file = Write("p.m3u", "/m/a.mp3\r\n/m/b.mp3\r\n");
  Lines paths, names;
  LoadPlaylist(file, paths, names);
  LoadPlaylist(file, paths, names);
  EXPECT_EQ(paths, (Lines{"/m/a.mp3", "/m/b.mp3", "/m/a.mp3", "/m/b.mp3"}));
  EXPECT_EQ(names, (Lines{"a.mp3", "b.mp3", "a.mp3", "b.mp3"}));
}

TEST_F(PlaylistFiles, SaveWritesCrLfLinesAndRoundTrips) {
  // What the player's list holds: full paths in the file system's bytes, and addresses refused.
  // A path ending in a space or a tab (none of these files is there) goes as a file address.
  const Lines list{"/m/a.mp3", "/m/#x", "/m/sp ace.wav", std::string("/m/\xE7.mp3", 8),
                   "http://radio.example/live", "/m/end.mp3 ", "/m/tab\t",
                   "/m/50% #1?\xE7 "};
  const std::string file = Path("p.m3u");
  SavePlaylist(file, list);
  EXPECT_EQ(Read(file), std::string("/m/a.mp3\r\n/m/#x\r\n/m/sp ace.wav\r\n/m/\xE7.mp3\r\n"
                                    "http://radio.example/live\r\nfile:///m/end.mp3%20\r\n"
                                    "file:///m/tab%09\r\nfile:///m/50%25%20%231%3F\xE7%20\r\n"));
  Lines paths, names;
  LoadPlaylist(file, paths, names);
  EXPECT_EQ(paths, list);
}

// A padded path goes as an address only while that fits a line; near the limit it is written as
// it stands (the reader keeps its end spaces when such a file is there).
TEST_F(PlaylistFiles, APaddedPathIsAnAddressWhileItFitsALine) {
  const std::string fits = "/" + std::string(kMaxPlaylistLineBytes - 11, 'a') + " ";
  const std::string tooLong = "/" + std::string(kMaxPlaylistLineBytes - 10, 'a') + " ";
  EXPECT_EQ(PlaylistLine(fits), "file://" + fits.substr(0, fits.size() - 1) + "%20");
  EXPECT_EQ(PlaylistLine(tooLong), tooLong);
  EXPECT_EQ(PlaylistLine("/m/a b.mp3"), "/m/a b.mp3");
}

TEST_F(PlaylistFiles, SaveReplacesTheWholeFileAndLeavesNoTemporary) {
  const std::string file = Write("p.m3u", "/m/old-and-long-entry.mp3\r\n/m/second.mp3\r\n");
  chmod(file.c_str(), 0640);
  SavePlaylist(file, Lines{"/m/n.mp3"});
  EXPECT_EQ(Read(file), "/m/n.mp3\r\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  SavePlaylist(file, Lines{});
  EXPECT_EQ(Read(file), "");
  EXPECT_EQ(FolderContents(), Lines{"p.m3u"});
}

// The text is on the disk before the temporary file takes the list's name: a crash between the
// two must not leave an empty or partial list where the old one was.
TEST_F(PlaylistFiles, SaveFlushesTheTextBeforeTheRename) {
  using Call = platform::RecordingFileCalls::Call;
  const auto calls = std::make_shared<platform::RecordingFileCalls>();
  platform::setFileCalls(calls);
  struct Restore {
    ~Restore() { platform::setFileCalls(nullptr); }
  } restore;
  const std::string file = Write("p.m3u", "/m/old.mp3\r\n");
  ASSERT_TRUE(SavePlaylist(file, Lines{"/m/a.mp3", "/m/b.mp3"}));
  EXPECT_EQ(Read(file), "/m/a.mp3\r\n/m/b.mp3\r\n");

  const std::vector<Call> log = calls->Calls();
  std::string written;
  int fd = -1;
  std::size_t lastWrite = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].kind != Call::kWrite) continue;
    if (fd == -1) fd = log[i].fd;
    EXPECT_EQ(log[i].fd, fd) << "the text goes to one file";
    written.append(log[i].bytes.begin(), log[i].bytes.end());
    lastWrite = i;
  }
  EXPECT_EQ(written, "/m/a.mp3\r\n/m/b.mp3\r\n");
  const auto rename = std::find_if(log.begin(), log.end(),
                                   [](const Call& c) { return c.kind == Call::kRename; });
  ASSERT_NE(rename, log.end());
  EXPECT_EQ(rename->to, file);
  EXPECT_EQ(std::filesystem::path(rename->from).filename().string().rfind(".p.m3u.tmp-", 0), 0u)
      << rename->from;
  const auto flushed =
      std::find_if(log.begin() + static_cast<std::ptrdiff_t>(lastWrite), rename,
                   [&](const Call& c) { return c.kind == Call::kSync && c.fd == fd; });
  EXPECT_NE(flushed, rename) << "no flush of the written file after its last write, before the rename";
}

TEST_F(PlaylistFiles, SaveThroughASymbolicLinkWritesTheFileItPointsTo) {
  std::filesystem::create_directory(Path("real"));
  const std::string file = Write("real/p.m3u", "/m/old.mp3\r\n");
  chmod(file.c_str(), 0640);
  std::filesystem::create_symlink("real/p.m3u", Path("link.m3u"));
  SavePlaylist(Path("link.m3u"), Lines{"/m/n.mp3"});
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.m3u")));
  EXPECT_EQ(Read(file), "/m/n.mp3\r\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderContents(), (Lines{"link.m3u", "real"}));
  std::vector<std::string> inReal;
  for (const auto& e : std::filesystem::directory_iterator(Path("real")))
    inReal.push_back(e.path().filename().string());
  EXPECT_EQ(inReal, Lines{"p.m3u"});  // no temporary left beside the file
}

TEST_F(PlaylistFiles, SaveRemovesWhatKilledSavesLeftOfTheSameList) {
  // A process id that is free: a child that has ended and been waited for.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child);
  const std::string own = std::to_string(getpid());
  Write(".p.m3u.tmp-" + gone + "-0", std::string(1 << 20, 'x'));  // a save killed midway
  Write(".p.m3u.tmp-" + own + "-7", "x");                          // ours, from before
  Write(".p.m3u.tmp-1-0", "x");         // a process still running may be saving just now
  Write(".q.m3u.tmp-" + gone + "-0", "x");  // another list's
  Write(".p.m3u.tmp-notes", "x");            // not a temporary of ours
  ASSERT_TRUE(SavePlaylist(Path("p.m3u"), Lines{"/m/a.mp3"}));
  EXPECT_EQ(Read(Path("p.m3u")), "/m/a.mp3\r\n");
  EXPECT_EQ(FolderContents(),
            (Lines{".p.m3u.tmp-1-0", ".p.m3u.tmp-notes", ".q.m3u.tmp-" + gone + "-0", "p.m3u"}));
}

TEST_F(PlaylistFiles, ADanglingLinkGetsItsFileCreatedWhereItPoints) {
  std::filesystem::create_directory(Path("real"));
  std::filesystem::create_symlink("real/new.m3u", Path("link.m3u"));  // relative, to nothing yet
  std::filesystem::create_symlink("link.m3u", Path("chain.m3u"));      // a link to the link
  ASSERT_TRUE(SavePlaylist(Path("chain.m3u"), Lines{"/m/n.mp3"}));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.m3u")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("chain.m3u")));
  EXPECT_EQ(Read(Path("real/new.m3u")), "/m/n.mp3\r\n");
  // A loop of links names no file: nothing is written and the save says so.
  std::filesystem::create_symlink("loop-b.m3u", Path("loop-a.m3u"));
  std::filesystem::create_symlink("loop-a.m3u", Path("loop-b.m3u"));
  int error = 0;
  EXPECT_FALSE(SavePlaylist(Path("loop-a.m3u"), Lines{"/m/n.mp3"}, &error));
  EXPECT_EQ(error, ELOOP);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("loop-a.m3u")));
}

TEST_F(PlaylistFiles, AWritableListInAReadOnlyFolderIsWrittenInPlace) {
  ReadOnlyFolder folder(Path("installed"), {{"p.m3u", "/m/old-and-longer.mp3\r\n"}, {"q.m3u", ""}},
                        {"p.m3u"});
  if (!folder.ready()) GTEST_SKIP() << "cannot make a read-only folder here";
  ASSERT_TRUE(SavePlaylist(folder.Path("p.m3u"), Lines{"/m/a.mp3", "/m/b.mp3"}));
  EXPECT_EQ(Read(folder.Path("p.m3u")), "/m/a.mp3\r\n/m/b.mp3\r\n");
  // A new list there, and a list that is read-only too, cannot be written: the save says so.
  int error = 0;
  EXPECT_FALSE(SavePlaylist(folder.Path("new.m3u"), Lines{"/m/a.mp3"}, &error));
  EXPECT_NE(error, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("new.m3u")));
  EXPECT_FALSE(SavePlaylist(folder.Path("q.m3u"), Lines{"/m/a.mp3"}));
}

TEST_F(PlaylistFiles, AFullDiskKeepsTheOldList) {
  const std::string disk = Path("disk");
  std::filesystem::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  const std::string file = Write("disk/p.m3u", "/m/old.mp3\r\n");
  Write("disk/filler", std::string(60 * 1024, 'f'));
  int error = 0;
  const bool saved = SavePlaylist(file, Lines(2000, "/m/" + std::string(100, 'n')), &error);
  const std::string after = Read(file);
  ::umount2(disk.c_str(), MNT_DETACH);
  EXPECT_FALSE(saved);
  EXPECT_EQ(error, ENOSPC);
  EXPECT_EQ(after, "/m/old.mp3\r\n");
}

TEST_F(PlaylistFiles, SaveIntoAMissingFolderWritesNothing) {
  int error = 0;
  EXPECT_FALSE(SavePlaylist(Path("Playlists/x.m3u"), Lines{"/m/a.mp3"}, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_TRUE(FolderContents().empty());
  // A folder standing where the file should be is left alone too.
  std::filesystem::create_directory(Path("taken.m3u"));
  EXPECT_FALSE(SavePlaylist(Path("taken.m3u"), Lines{"/m/a.mp3"}, &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(Path("taken.m3u")));
  EXPECT_EQ(FolderContents(), Lines{"taken.m3u"});
}

TEST_F(PlaylistFiles, ListBoxesKeepExactBytes) {
  EntryListView paths, names;
  const std::string odd("/m/\xE7\xFFz.mp3", 10);  // not valid UTF-8
  const std::string file = Write("p.m3u", odd + "\r\n/m/b.mp3\r\n");
  LoadPlaylist(file, paths, names);
  ASSERT_EQ(paths.count(), 2);
  ASSERT_EQ(names.count(), 2);
  EXPECT_EQ(EntryText(paths, 0), odd);
  EXPECT_EQ(EntryText(names, 1), "b.mp3");
  EXPECT_EQ(names.model()->index(1, 0).data().toString(), QStringLiteral("b.mp3"));
  EXPECT_EQ(EntryText(paths, -1), "");
  EXPECT_EQ(EntryText(paths, 2), "");
  // An entry added as text reads as its UTF-8 bytes.
  AppendEntry(paths, QStringLiteral("/m/ção.mp3").toStdString());
  EXPECT_EQ(EntryText(paths, 2), "/m/ção.mp3");
  const std::string copy = Path("copy.m3u");
  SavePlaylist(copy, paths);
  EXPECT_EQ(Read(copy), odd + "\r\n/m/b.mp3\r\n/m/ção.mp3\r\n");
}

TEST_F(PlaylistFiles, AnEntryHoldingALineBreakIsNotSplitButRefused) {
  // Split over two lines, the entry would come back as two entries naming nothing.
  const std::string file = Write("p.m3u", "/m/old.mp3\r\n");
  for (const std::string& broken : {std::string("/m/a\nb.mp3"), std::string("/m/a\rb.mp3"),
                                    std::string("/m/end.mp3\r\n")}) {
    int error = 0;
    EXPECT_FALSE(SavePlaylist(file, Lines{"/m/ok.mp3", broken}, &error)) << broken;
    EXPECT_EQ(error, EILSEQ);
    EXPECT_EQ(Read(file), "/m/old.mp3\r\n");  // the list on disk stays as it was
  }
  EXPECT_EQ(FolderContents(), Lines{"p.m3u"});
}

}  // namespace
}  // namespace melvora
