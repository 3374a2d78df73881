// The add-files window's volume list.
#include "filepicker/DriveList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace melvora {
namespace {

namespace fs = std::filesystem;

TEST(DriveList, TheRootVolumeComesFirst) {
  const std::vector<Volume> volumes = MountedVolumes();
  // Fatal rather than EXPECT, because front() on an empty vector is undefined.
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.front().root, "/");
  // Starts at 1 so a second "/" counts as a duplicate; when the root is the only volume, nothing
  // here runs.
  for (size_t i = 1; i < volumes.size(); ++i) {
    EXPECT_NE(volumes[i].root, "/");
    EXPECT_TRUE(fs::is_directory(volumes[i].root)) << volumes[i].root;
  }
}

}  // namespace
}  // namespace melvora
