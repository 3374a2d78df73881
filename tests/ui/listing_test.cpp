// Reading folders for the add-files window's lists and for dropped files: which names are
// shown, in which order, and the paths made from them.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"
#include "ui/FolderListing.h"

namespace melvora {
namespace {

namespace fs = std::filesystem;

// Checks name matching, path joining and folder reading, first on plain strings and then on real
// folders that the tests fill themselves. ListFolder gives sorted folders and files apart, or no
// value when the path cannot be listed. The last test uses Qt's own comparison and matching on the
// decoded names as its reference for both order and patterns.
TEST(Listing, PatternsMatchWithoutRegardToCase) {
  const QString media = QStringLiteral("*.mp3;*.mp2;*.mp1;*.wma;*.wav;*.wmv;*.avi");
  const struct {
    const char* name;
    bool matches;
  } cases[] = {
      {"a.mp3", true},         {"A.MP3", true},      {"Song.Wav", true},   {"clip.AVI", true},
      {"x.mp1", true},         {"a.mp3.part", false}, {"a.mp4", false},    {"mp3", false},
      {"caf\xe9.mp3", true},  // not UTF-8: the extension still counts
  };
  // A pattern has to cover the whole name: "a.mp3.part" goes on after ".mp3" and "mp3" has no dot,
  // so neither matches.
  for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.name, media), c.matches) << c.name;
  EXPECT_TRUE(MatchesPattern("Lista.M3U", QStringLiteral("*.m3u")));
  // An empty pattern matches nothing rather than everything.
  EXPECT_FALSE(MatchesPattern("a.mp3", QString()));
  EXPECT_TRUE(MatchesPattern("a.mp3", QStringLiteral(" *.wav ; *.mp3 ")));
}

TEST(Listing, FullPathAddsOneSeparator) {
  EXPECT_EQ(FullPath("/", "a.mp3"), "/a.mp3");
  EXPECT_EQ(FullPath("/music", "a.mp3"), "/music/a.mp3");
  EXPECT_EQ(FullPath("/music/", "a.mp3"), "/music/a.mp3");
}

TEST(Listing, AbsoluteFolderResolvesStepsInTheText) {
  // The folders need not exist: "b/.." cancels out and "." is dropped.
  EXPECT_EQ(AbsoluteFolder("/a/./b/../c"), "/a/c");
  EXPECT_EQ(AbsoluteFolder("/a/b/"), "/a/b/");
  EXPECT_EQ(AbsoluteFolder("/"), "/");
  EXPECT_EQ(AbsoluteFolder("sub"), (fs::current_path() / "sub").native());
}

TEST(Listing, FoldersAndFilesApartHiddenLeftOutSortedAsRead) {
  const testing::TempFolder dir("ui_listing_test");
  ASSERT_TRUE(dir.ok());
  const fs::path root = dir.path();
  for (const char* name : {"b.mp3", "A.mp3", "c.MP3", ".hidden.mp3", "caf\xe9.mp3"})
    std::ofstream(root / name) << "x";
  for (const char* name : {"Zeta", "alpha", ".config"}) fs::create_directory(root / name);
  // A link counts as what it leads to: link.mp3 is listed as a file, beta as a folder, and
  // dangling.mp3, whose target is absent, as neither.
  fs::create_symlink(root / "b.mp3", root / "link.mp3");
  fs::create_symlink(root / "alpha", root / "beta");
  fs::create_symlink(root / "gone", root / "dangling.mp3");

  const auto entries = ListFolder(root.native());
  ASSERT_TRUE(entries);
  // Case is ignored in the order; by bytes "Zeta" (5A) would come before "alpha" (61).
  EXPECT_EQ(entries->folders, (std::vector<std::string>{"alpha", "beta", "Zeta"}));
  EXPECT_EQ(entries->files,
            (std::vector<std::string>{"A.mp3", "b.mp3", "c.MP3", "caf\xe9.mp3", "link.mp3"}));

  // A missing folder and a path that is a file both give no value, which differs from the empty
  // lists of an empty folder.
  EXPECT_FALSE(ListFolder((root / "missing").native()));
  EXPECT_FALSE(ListFolder((root / "b.mp3").native()));
}

TEST(Listing, OrderAndPatternsAgreeWithTheShownTexts) {
  // Plain ASCII names take shortcuts; their order and matches must be what comparing and
  // matching the decoded texts gives, beside names that are not ASCII.
  const std::vector<std::string> names = {
      "b.mp3",  "B.mp3",  "_x.mp3",  "a_b.MP3", "ab.mp3", "a.b.wav", "Zz.wma", "zZ.WMV",
      "[1].avi", "é.mp3", "É.Mp3",   "ça.wav",  "ZA.mp3", "a.mp3 ", "a.mp30", "~.mp2",
      "a1.mp3", "a10.mp3", "a9.mp3", "mp3",     ".mp3x",  "A.MP3",  "x.M3U",  "straße.mp3"};
  testing::TempFolder dir("ui_listing_test");
  ASSERT_TRUE(dir.ok());
  for (const std::string& name : names) std::ofstream(dir.file(name)) << "x";
  const auto entries = ListFolder(dir.path().string(), FolderParts::kFiles);
  ASSERT_TRUE(entries);
  std::vector<std::string> expected;
  for (const std::string& name : names)
    if (name.front() != '.') expected.push_back(name);
  // Names equal but for case are ordered by their bytes, so "B.mp3" (42) precedes "b.mp3" (62).
  // Without this tie-break std::sort could leave such pairs in either order.
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    const int byText = ShownText(a).compare(ShownText(b), Qt::CaseInsensitive);
    return byText != 0 ? byText < 0 : a < b;
  });
  EXPECT_EQ(entries->files, expected);
  EXPECT_TRUE(entries->folders.empty());  // not asked for

  for (const QString& pattern : {QStringLiteral("*.mp3;*.mp2;*.mp1;*.wma;*.wav;*.wmv;*.avi"),
                                QStringLiteral("*.m3u"), QStringLiteral("a*.mp3;*.wav"),
                                QStringLiteral("?.mp3")}) {
    const FilePattern compiled(pattern);
    // Goes through all the names, also ".mp3x", which the listing leaves out as hidden: matching
    // looks at the pattern alone.
    for (const std::string& name : names)
      EXPECT_EQ(compiled.Matches(name), QDir::match(pattern.split(u';'), ShownText(name)))
          << name << " " << pattern.toStdString();
  }
}

}  // namespace
}  // namespace melvora
