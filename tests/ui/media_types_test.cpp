// The one table of the kinds of file the program opens: the patterns made from it, the names it
// takes, and the desktop entry that announces the same MIME types.
#include "ui/MediaTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace melvora {
namespace {

TEST(MediaTypes, PatternsAndNamesComeFromTheOneTable) {
  EXPECT_EQ(MediaFilePatternText(),
            "*.mp3;*.mp2;*.mp1;*.wma;*.wav;*.wmv;*.avi;*.ogg;*.oga;*.opus;*.flac;*.m4a;*.aac;"
            "*.mka;*.webm;*.mkv;*.mp4");
  EXPECT_EQ(ListFilePatternText(), "*.m3u;*.m3u8;*.pls;*.xspf");
  for (const char* name : {"a.flac", "B.OPUS", "/m/x.y/c.Mkv", "d.mp3", "e.webm", ".x.m4a"})
    EXPECT_TRUE(IsMediaFileName(name)) << name;
  for (const char* name : {"a.txt", "flac", "a.flac.part", ".mp3", "/m/x.mp3/", "a.m3u"})
    EXPECT_FALSE(IsMediaFileName(name)) << name;
  for (const char* name : {"a.m3u", "b.M3U8", "c.pls", "d.XSPF"})
    EXPECT_TRUE(IsListFileName(name)) << name;
  EXPECT_FALSE(IsListFileName("a.mp3"));
}

// The desktop entry's MimeType key lists exactly the table's types, in its order: the ones the
// session bus's SupportedMimeTypes gives.
TEST(MediaTypes, TheDesktopEntryAnnouncesTheTablesTypes) {
  std::ifstream entry(MELVORA_DESKTOP_ENTRY_FILE);
  ASSERT_TRUE(entry.good()) << MELVORA_DESKTOP_ENTRY_FILE;
  std::string line, key;
  while (std::getline(entry, line))
    if (line.rfind("MimeType=", 0) == 0) key = line.substr(9);
  std::vector<std::string> announced;
  std::istringstream types(key);
  for (std::string type; std::getline(types, type, ';');)
    if (!type.empty()) announced.push_back(type);
  EXPECT_EQ(announced, MimeTypes());
  // Every kind contributes, the added ones among them.
  for (const char* type : {"audio/flac", "audio/x-opus+ogg", "audio/mp4", "video/x-matroska",
                           "video/webm", "audio/x-scpls", "application/xspf+xml", "audio/mpeg"})
    EXPECT_NE(std::find(announced.begin(), announced.end(), type), announced.end()) << type;
}

}  // namespace
}  // namespace melvora
