// Fuzz target: the playlist reader and writer. An input is the bytes of a playlist file, read as
// PLS when it starts with "[", XSPF when it starts with "<", else M3U (the file keeps every
// byte). It is loaded, the entries are saved to another file and that file is loaded again.
// Checks:
//  - both loads give as many display names as path entries;
//  - no path entry holds a line end or starts with a space or a tab; each is absolute,
//    or an address the reader refused; each display name is the text after the path's last
//    "/" (a refused address ending in "/" shows whole);
//  - the second load gives exactly the entries of the first, and names made from them; a path
//    ending in spaces or tabs (a decoded address) is saved as an address and comes back whole,
//    unless that address is too long for a line: written as it stands, it comes back without
//    them when no such file is there;
//  - a save replaces the file whole: saving the reloaded entries again gives the same bytes;
//  - nothing longer than the reader's limits is kept: no entry or name above
//    kMaxPlaylistLineBytes (also once joined to the list's folder), and the same bytes in a
//    file grown past kMaxPlaylistFileBytes (a sparse tail, so the run stays cheap) give no
//    entry at all.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/temp_folder.h"
#include "ui/Playlist.h"

namespace {

using melvora::DisplayName;
using melvora::LoadPlaylist;
using melvora::SavePlaylist;
using melvora::fuzz::ReadAll;

const melvora::fuzz::TempFolder& Folder() {
  static const melvora::fuzz::TempFolder folder("playlist",
                                                {"in.m3u", "out.m3u", "again.m3u", "big.m3u",
                                                 "in.pls", "in.xspf"});
  return folder;
}

void WriteAll(const std::string& path, const uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr, path);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size, path);
  std::fclose(f);
}

std::string Entry(const std::vector<std::string>& list, std::size_t i) {
  return "entry " + std::to_string(i) + " of " + std::to_string(list.size()) + " (" +
         std::to_string(list[i].size()) + " bytes)";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const char first = size == 0 ? '\0' : char(data[0]);
  const std::string& in = Folder().file(first == '[' ? 4 : first == '<' ? 5 : 0);
  const std::string& out = Folder().file(1);
  const std::string& again = Folder().file(2);
  WriteAll(in, data, size);

  std::vector<melvora::ListEntry> read;
  FUZZ_CHECK(melvora::ReadPlaylistEntries(in, read), "the input could not be read");
  std::vector<std::string> paths, names;
  LoadPlaylist(in, paths, names);
  FUZZ_CHECK(paths.size() == names.size() && paths.size() == read.size(), "first load");
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& p = paths[i];
    FUZZ_CHECK(p == read[i].path && names[i] == read[i].name, Entry(paths, i) + " read twice");
    FUZZ_CHECK(!p.empty() && p.size() <= melvora::kMaxPlaylistLineBytes &&
                   names[i].size() <= melvora::kMaxPlaylistLineBytes,
               Entry(paths, i) + " is empty or longer than a line may be");
    FUZZ_CHECK(p.find_first_of("\r\n") == std::string::npos, Entry(paths, i) + " holds a line end");
    // Only a decoded file address may end in a space or a tab (a file may be named so).
    FUZZ_CHECK(p.front() != ' ' && p.front() != '\t', Entry(paths, i) + " starts with a space");
    const bool refused = !read[i].refusal.empty();
    FUZZ_CHECK(p.front() == '/' || refused, Entry(paths, i) + " is neither a path nor refused");
    const std::string shown = DisplayName(p);
    FUZZ_CHECK(names[i] == shown || (refused && shown.empty() && names[i] == p),
               Entry(paths, i) + ": its name is not the text after its last slash");
  }

  int error = 0;
  FUZZ_CHECK(SavePlaylist(out, paths, &error), "save failed, errno " + std::to_string(error));
  std::vector<std::string> paths2, names2;
  LoadPlaylist(out, paths2, names2);
  FUZZ_CHECK(paths2.size() == paths.size(), "saved " + std::to_string(paths.size()) +
                                                " entries, read back " +
                                                std::to_string(paths2.size()));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& p = paths[i];
    const std::string trimmed = p.substr(0, p.find_last_not_of(" \t") + 1);
    FUZZ_CHECK(paths2[i] == p || (melvora::PlaylistLine(p) == p && paths2[i] == trimmed &&
                                  ::access(p.c_str(), F_OK) != 0),
               Entry(paths, i) + " read back differently");
    FUZZ_CHECK(names2[i] == DisplayName(paths2[i]) || names2[i] == paths2[i],
               Entry(paths, i) + ": name read back differently");
  }

  // From then on the list is stable: saved again, it reads back as the entries it was given.
  FUZZ_CHECK(SavePlaylist(again, paths2), "second save failed");
  if (paths2 == paths)
    FUZZ_CHECK(ReadAll(again) == ReadAll(out), "the same entries saved twice gave different files");
  std::vector<std::string> paths3, names3;
  LoadPlaylist(again, paths3, names3);
  FUZZ_CHECK(paths3 == paths2, "a list read back and saved again did not read back the same");

  const std::string& big = Folder().file(3);
  WriteAll(big, data, size);
  FUZZ_CHECK(::truncate(big.c_str(),
                        static_cast<off_t>(melvora::kMaxPlaylistFileBytes + 1 + size % 512)) == 0,
             big);
  std::vector<std::string> none, noNames;
  LoadPlaylist(big, none, noNames);
  FUZZ_CHECK(none.empty() && noNames.empty(),
             "a file above the size limit gave " + std::to_string(none.size()) + " entries");
  return 0;
}
