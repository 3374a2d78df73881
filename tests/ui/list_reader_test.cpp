// Playlists other programs write: comments and titles, relative entries, file addresses, Windows
// text, and the .m3u8, .pls and .xspf forms, each read into the files it names.
#include "ui/ListReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/Playlist.h"

namespace melvora {
namespace {

namespace fs = std::filesystem;

// What a test expects of one entry: its path, name and title, and whether it is refused.
struct Expected {
  // Title and refusal have defaults, so the tables below can write just {path, name} for a plain
  // entry that is accepted.
  Expected(std::string p, std::string n, std::string t = {}, bool r = false)
      : path(std::move(p)), name(std::move(n)), title(std::move(t)), refused(r) {}
  std::string path;
  std::string name;
  std::string title;
  // Compared only with whether the entry has a refusal text; the wording of that text is not
  // checked.
  bool refused;
};

// The tree, under a temporary root:
//   lists/             where the list files are written
//   lists/sub/06.mp3
//   lists/back\slash.mp3   a Linux name holding a backslash
//   media/01 Alpha.mp3  media/02 Bravo.wav  media/03 Canção.ogg (a UTF-8 name)
class ListReader : public ::testing::Test {
 protected:
  // Runs before each test, so each starts with a fresh tree. The folders are made before the files
  // because the stream in Write does not create missing folders. The files hold one byte, as the
  // expectations look at names and paths, not at contents.
  void SetUp() override {
    root_ = dir_.path().toStdString();
    fs::create_directories(root_ + "/lists/sub");
    fs::create_directories(root_ + "/media");
    for (const char* name : {"lists/sub/06.mp3", "lists/back\\slash.mp3", "media/01 Alpha.mp3",
                             "media/02 Bravo.wav", "media/03 Can\xC3\xA7\xC3\xA3o.ogg"})
      Write(name, "x");
  }

  // name is relative to root_. An existing file is overwritten, which lets the case table use one
  // list file again and again.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = root_ + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the path is handed to a reader.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // The entries of a list file named name in lists/ holding bytes.
  std::vector<ListEntry> Read(const std::string& name, const std::string& bytes) const {
    std::vector<ListEntry> entries;
    // EXPECT and not ASSERT: a fatal check needs a function returning void. After a failure the
    // entries read so far are still returned and compared.
    EXPECT_TRUE(ReadPlaylistEntries(Write("lists/" + name, bytes), entries)) << name;
    return entries;
  }

  // A size mismatch leaves this function at the ASSERT, before the loop could index past the
  // shorter vector. It does not end the calling test, so later cases still run; what tells them
  // apart in the messages.
  static void ExpectEntries(const std::vector<ListEntry>& got, const std::vector<Expected>& want,
                            const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].path, want[i].path) << what << " entry " << i;
      EXPECT_EQ(got[i].name, want[i].name) << what << " entry " << i;
      EXPECT_EQ(got[i].title, want[i].title) << what << " entry " << i;
      EXPECT_EQ(!got[i].refusal.empty(), want[i].refused) << what << " entry " << i;
    }
  }

  std::string Media(const std::string& name) const { return root_ + "/media/" + name; }
  std::string Encoded(const std::string& path) const {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
  }

  // Owns the tree and removes it with the fixture. The names the tests create in it are valid
  // UTF-8, which removal through QTemporaryDir depends on; names that are not appear only inside
  // the lists' text.
  QTemporaryDir dir_;
  // Has no trailing slash; each use adds its own.
  std::string root_;
};

TEST_F(ListReader, M3uLinesReadIntoTheFilesTheyName) {
  const std::string alpha = Media("01 Alpha.mp3");
  // The name as stored on disk, where C3 A7 is ç and C3 A3 is ã. The Windows-1252 lines write the
  // same letters as the single bytes E7 and E3 and must still arrive at this path.
  const std::string cancao = Media("03 Can\xC3\xA7\xC3\xA3o.ogg");
  const struct {
    const char* what;
    std::string bytes;
    // An empty vector means the list is read successfully but names nothing. A refused entry keeps
    // its address as path, and its name is the undecoded text after the last slash ("a%00b"), or
    // the whole address when nothing follows that slash.
    std::vector<Expected> entries;
  } cases[] = {
      {"extended M3U: the header is no entry, #EXTINF titles the next entry only",
       "#EXTM3U\r\n#EXTINF:5,Artist - Title\r\n#EXTVLCOPT:network-caching=1000\r\n"
       "../media/01 Alpha.mp3\r\n/abs/b.mp3\r\n",
       {{alpha, "01 Alpha.mp3", "Artist - Title"}, {"/abs/b.mp3", "b.mp3", ""}}},
      {"a title with attributes before it, commas quoted",
       "#EXTINF:-1 tvg-name=\"a, b\" group=\"x\",Rádio\n/abs/r.mp3\n",
       {{"/abs/r.mp3", "r.mp3", "Rádio"}}},
      {"comment lines are never entries", "# see /m/notes\r\n#\r\n", {}},
      {"a byte-order mark is ignored", "\xEF\xBB\xBF/abs/a.mp3\r\n", {{"/abs/a.mp3", "a.mp3"}}},
      {"relative to the list's folder", "sub/06.mp3\n./sub/06.mp3\n../media/01 Alpha.mp3\n",
       {{root_ + "/lists/sub/06.mp3", "06.mp3"},
        {root_ + "/lists/sub/06.mp3", "06.mp3"},
        {alpha, "01 Alpha.mp3"}}},
      {"a name with a colon is a file name", "Ao vivo: parte 1.mp3\n",
       {{root_ + "/lists/Ao vivo: parte 1.mp3", "Ao vivo: parte 1.mp3"}}},
      {"file URIs are decoded", Encoded(alpha) + "\nfile://localhost" + Encoded(alpha).substr(7) +
                                    "\nfile:" + Encoded(alpha).substr(7) + "\n",
       {{alpha, "01 Alpha.mp3"}, {alpha, "01 Alpha.mp3"}, {alpha, "01 Alpha.mp3"}}},
      {"other addresses are refused, as written",
       "http://radio.example/live.mp3\nfile://server/share/a.mp3\nHTTPS://radio.example/\n",
       {{"http://radio.example/live.mp3", "live.mp3", "", true},
        {"file://server/share/a.mp3", "a.mp3", "", true},
        {"HTTPS://radio.example/", "HTTPS://radio.example/", "", true}}},
      {"a file URI of a NUL or a line end is refused", "file:///m/a%00b\nfile:///m/a%0Ab\n",
       {{"file:///m/a%00b", "a%00b", "", true}, {"file:///m/a%0Ab", "a%0Ab", "", true}}},
      {"a line that is not UTF-8 is Windows-1252", "#EXTINF:3,Can\xE7\xE3o\n../media/03 Can\xE7\xE3o.ogg\n",
       {{cancao, "03 Can\xC3\xA7\xC3\xA3o.ogg", "Can\xC3\xA7\xC3\xA3o"}}},
      {"Windows-1252 even where no file is", "faixa \x80 \x93x\x94.mp3\n",
       {{root_ + "/lists/faixa \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D.mp3",
         "faixa \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D.mp3"}}},
      {"an absolute path keeps the file system's bytes", "/m/\xE7\xFF.mp3\n",
       {{"/m/\xE7\xFF.mp3", "\xE7\xFF.mp3"}}},
      {"backslashes of a relative entry are separators", "..\\media\\02 Bravo.wav\nsub\\06.mp3\n",
       {{Media("02 Bravo.wav"), "02 Bravo.wav"}, {root_ + "/lists/sub/06.mp3", "06.mp3"}}},
      {"unless a file has the name with the backslash", "back\\slash.mp3\n",
       {{root_ + "/lists/back\\slash.mp3", "back\\slash.mp3"}}},
      {"blank lines skipped, spaces and tabs trimmed", "\t/abs/a.mp3\t \r\n\r\n \t \r\n  sub/06.mp3\n",
       {{"/abs/a.mp3", "a.mp3"}, {root_ + "/lists/sub/06.mp3", "06.mp3"}}},
      {"an entry too long for a path once joined to the folder is none",
       std::string(kMaxPlaylistLineBytes - 8, 'x') + "\n/abs/a.mp3\n", {{"/abs/a.mp3", "a.mp3"}}},
      {"every case in one list",
       "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:5,Alpha\r\n../media/01 Alpha.mp3\t\r\n\r\n"
       "#EXTINF:7,Bravo\r\n..\\media\\02 Bravo.wav\r\n../media/03 Can\xE7\xE3o.ogg\r\n" +
           Encoded(alpha) + "\r\nhttp://radio.example/live\r\n  sub/06.mp3  \r\n",
       {{alpha, "01 Alpha.mp3", "Alpha"},
        {Media("02 Bravo.wav"), "02 Bravo.wav", "Bravo"},
        {cancao, "03 Can\xC3\xA7\xC3\xA3o.ogg"},
        {alpha, "01 Alpha.mp3"},
        {"http://radio.example/live", "live", "", true},
        {root_ + "/lists/sub/06.mp3", "06.mp3"}}},
  };
  for (const auto& c : cases) ExpectEntries(Read("case.m3u", c.bytes), c.entries, c.what);
}

// The file name's extension picks the form, and ".PLS" shows that its case does not count. The
// .pls entries come out by number as 1, 2, 10; sorted as text, 10 would come before 2. Title5 has
// no File5 and so makes no entry.
TEST_F(ListReader, EachListFormatIsRead) {
  const std::string alpha = Media("01 Alpha.mp3");
  // .m3u8 is UTF-8 by definition: a line that is not stays as its bytes.
  ExpectEntries(Read("a.m3u8", "#EXTM3U\n#EXTINF:1,Ação\n../media/03 Can\xC3\xA7\xC3\xA3o.ogg\nx\xE7.mp3\n"),
                {{Media("03 Can\xC3\xA7\xC3\xA3o.ogg"), "03 Can\xC3\xA7\xC3\xA3o.ogg", "Ação"},
                 {root_ + "/lists/x\xE7.mp3", "x\xE7.mp3"}},
                "m3u8");
  // .pls: files in the order of their numbers, with their titles; other keys skipped.
  ExpectEntries(Read("a.PLS", "[playlist]\r\nNumberOfEntries=3\r\nFile2=sub/06.mp3\r\n"
                              "Title2=Seis\r\nfile1 = ..\\media\\02 Bravo.wav\r\nLength1=10\r\n"
                              "File10=http://radio.example/x\r\nTitle5=no file\r\nVersion=2\r\n"),
                {{Media("02 Bravo.wav"), "02 Bravo.wav"},
                 {root_ + "/lists/sub/06.mp3", "06.mp3", "Seis"},
                 {"http://radio.example/x", "x", "", true}},
                "pls");
  // .xspf: locations are URIs, absolute or relative; a track without one is none.
  const std::string xspf =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><title>Lista</title><trackList>\n"
      "<track><location>" + Encoded(alpha) + "</location><title>Alfa &amp; Cia</title></track>\n"
      "<track><title>sem arquivo</title></track>\n"
      "<track><location>../media/02%20Bravo.wav</location><location>x.mp3</location></track>\n"
      "<track><location>https://radio.example/a.ogg</location></track>\n"
      "</trackList></playlist>\n";
  // Four tracks give three entries, since the second has a title but no location. The next one has
  // two locations and the first is taken, with %20 decoded to a space.
  const std::vector<Expected> tracks{{alpha, "01 Alpha.mp3", "Alfa & Cia"},
                                     {Media("02 Bravo.wav"), "02 Bravo.wav"},
                                     {"https://radio.example/a.ogg", "a.ogg", "", true}};
  // The broken document that follows is this one cut at the first "<track><title>", just after the
  // first track, plus an unfinished tag, so only tracks[0] is left to find.
  ExpectEntries(Read("a.xspf", xspf), tracks, "xspf");
  // A document broken part way gives the tracks before the break.
  ExpectEntries(Read("broken.xspf", xspf.substr(0, xspf.find("<track><title>")) + "<track><loc"),
                {tracks[0]}, "broken xspf");
}

TEST_F(ListReader, AListNamedFromAnotherFolderReadsAgainstItsOwnFolder) {
  Write("lists/rel.m3u", "sub/06.mp3\r\n../media/01 Alpha.mp3\r\n");
  fs::create_directories(root_ + "/elsewhere");
  // The working folder belongs to the whole process, so it is remembered here to be put back.
  const fs::path before = fs::current_path();
  // From here, entries resolved against the working folder would turn into elsewhere/sub/06.mp3
  // instead of lists/sub/06.mp3.
  fs::current_path(root_ + "/elsewhere");
  std::vector<std::string> paths, names;
  // Fills two parallel vectors: names[i] belongs to paths[i].
  LoadPlaylist("../lists/rel.m3u", paths, names);
  // Put back before the checks and before the fixture removes the tree, or later tests would run
  // in a deleted folder.
  fs::current_path(before);
  EXPECT_EQ(paths, (std::vector<std::string>{root_ + "/lists/sub/06.mp3", Media("01 Alpha.mp3")}));
  EXPECT_EQ(names, (std::vector<std::string>{"06.mp3", "01 Alpha.mp3"}));
}

TEST_F(ListReader, ALinkedFolderKeepsItsDotDotStep) {
  // lists/link -> media/deep: "link/../x" is media/x to the kernel, not lists/x.
  fs::create_directories(root_ + "/media/deep");
  fs::create_directory_symlink(root_ + "/media/deep", root_ + "/lists/link");
  // The step after the link stays in the path as written, while "sub/.." is folded away because
  // sub is a real folder. Folding both would give lists/01 Alpha.mp3, which does not exist.
  ExpectEntries(Read("link.m3u", "link/../01 Alpha.mp3\nsub/../sub/06.mp3\n"),
                {{root_ + "/lists/link/../01 Alpha.mp3", "01 Alpha.mp3"},
                 {root_ + "/lists/sub/06.mp3", "06.mp3"}},
                "linked folder");
}

TEST_F(ListReader, TheProgramsOwnListReadsBackUnchanged) {
  // Names that reading could change: bytes that look like Windows-1252, a "#" that does not start
  // the line, a backslash in an absolute path, a "%" outside an address, and a web address, which
  // LoadPlaylist must still return.
  const std::vector<std::string> written{Media("01 Alpha.mp3"), "/m/\xE7\xFF z.mp3",
                                         "/m/#1 hit.mp3", "/m/a\\b.mp3", "/m/100% x.mp3",
                                         "http://radio.example/live"};
  const std::string list = root_ + "/lists/own.m3u";
  ASSERT_TRUE(SavePlaylist(list, written));
  std::vector<std::string> paths, names;
  LoadPlaylist(list, paths, names);
  EXPECT_EQ(paths, written);
  // Saving what was loaded must give the same file again, so repeated loading and saving does not
  // alter a list.
  ASSERT_TRUE(SavePlaylist(list, paths));
  std::ifstream in(list, std::ios::binary);
  std::string again(std::istreambuf_iterator<char>(in), {});
  std::string expected;
  // The saved file is nothing but the entries, each ended by CR LF, with no header line.
  for (const std::string& entry : written) expected += entry + "\r\n";
  EXPECT_EQ(again, expected);
}

}  // namespace
}  // namespace melvora
