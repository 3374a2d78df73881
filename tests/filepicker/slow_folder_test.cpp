// A folder that takes long to read: the add-files window stays usable, shows the folder it had
// until the new one is read, then says after a while that it is reading, and a window closed
// meanwhile drops the reading.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filepicker/FileList.h"
#include "filepicker/FolderList.h"
#include "ui/FolderListing.h"
#include "filepicker/FolderReading.h"
#include "filepicker/adiciona.h"
#include "support/event_loop.h"
#include "support/temp_folder.h"

namespace melvora {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::RunUntil;

class SlowFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    root_ = dir_.path().string();
    fs::create_directories(root_ + "/slow/inner");
    for (const char* name : {"slow/a.mp3", "slow/b.wav", "here.mp3"})
      std::ofstream(root_ + "/" + name) << "x";
  }
  // A reader that reads the "slow" folder only once the test lets it.
  FolderReading::Reader HeldReader() {
    auto gate = gate_;
    return [gate, slow = root_ + "/slow"](const std::string& folder) {
      if (folder == slow) gate->wait();
      return ListFolder(folder, FolderParts::kBoth);
    };
  }

  testing::TempFolder dir_{"filepicker_slow_folder_test"};
  std::string root_;
  std::promise<void> open_;
  std::shared_ptr<std::shared_future<void>> gate_ =
      std::make_shared<std::shared_future<void>>(open_.get_future().share());
};

TEST_F(SlowFolder, TheOldFolderStaysShownUntilTheNewOneIsReadAndTheWaitIsTold) {
  adiciona w;
  ASSERT_TRUE(w.Dir1().SetPath(root_));
  ASSERT_EQ(w.File1().count(), 1);
  w.Dir1().ReadWith(HeldReader());
  w.Dir1().ReadTimings(milliseconds(20), milliseconds(0));
  w.show();

  EXPECT_TRUE(w.Dir1().SetPath(root_ + "/slow"));  // returns while the folder is read
  EXPECT_TRUE(w.Dir1().Reading());
  EXPECT_EQ(w.Dir1().Path(), root_);
  EXPECT_EQ(w.File1().Path(), root_);
  auto* note = w.Dir1().findChild<QLabel*>(QStringLiteral("Dir1Progress"));
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(RunUntil([&] { return note->isVisible(); }, 2000)) << "no word of the reading";
  EXPECT_TRUE(note->text().startsWith(QStringLiteral("Lendo a pasta")));
  w.AddAllFiles();  // adds what is shown meanwhile
  EXPECT_EQ(w.LstOrg().count(), 1);

  open_.set_value();
  ASSERT_TRUE(RunUntil([&] { return !w.Dir1().Reading(); }, 2000));
  EXPECT_EQ(w.Dir1().Path(), root_ + "/slow");
  EXPECT_EQ(w.File1().Path(), root_ + "/slow");
  EXPECT_EQ(w.File1().count(), 2);
  EXPECT_FALSE(note->isVisible());
  EXPECT_EQ(w.Dir1().topLevelItemCount(), 1);
}

TEST_F(SlowFolder, ALaterChangeWinsAndAClosedWindowDropsTheReading) {
  {
    adiciona w;
    w.Dir1().ReadWith(HeldReader());
    w.Dir1().ReadTimings(milliseconds(20), milliseconds(1000));
    EXPECT_TRUE(w.Dir1().SetPath(root_ + "/slow"));
    ASSERT_TRUE(w.Dir1().Reading());
    // The user goes on elsewhere before the slow folder has been read.
    ASSERT_TRUE(w.Dir1().SetPath(root_));
    EXPECT_FALSE(w.Dir1().Reading());
    EXPECT_EQ(w.File1().Path(), root_);
    EXPECT_FALSE(w.Dir1().SetPath(root_ + "/missing"));  // known at once

    EXPECT_TRUE(w.Dir1().SetPath(root_ + "/slow"));
    ASSERT_TRUE(w.Dir1().Reading());
  }  // closed and destroyed while its folder is still read
  open_.set_value();
  // The readings end on their own; nothing is left to take them.
  adiciona again;
  ASSERT_TRUE(again.Dir1().SetPath(root_ + "/slow"));
  EXPECT_EQ(again.File1().count(), 2);
}

TEST_F(SlowFolder, AFolderThatTurnsOutUnreadableChangesNothingAndIsTold) {
  adiciona w;
  ASSERT_TRUE(w.Dir1().SetPath(root_));
  auto gate = gate_;
  w.Dir1().ReadWith([gate, slow = root_ + "/slow"](const std::string& folder) {
    if (folder != slow) return ListFolder(folder, FolderParts::kBoth);
    gate->wait();
    return std::optional<FolderEntries>();  // gone, or no longer readable, while it was read
  });
  w.Dir1().ReadTimings(milliseconds(0), milliseconds(1000));
  QSignalSpy failed(&w.Dir1(), &FolderList::ReadFailed);
  QSignalSpy changed(&w.Dir1(), &FolderList::Changed);
  EXPECT_TRUE(w.Dir1().SetPath(root_ + "/slow"));
  open_.set_value();
  ASSERT_TRUE(RunUntil([&] { return !w.Dir1().Reading(); }, 2000));
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(w.Dir1().Path(), root_);
  EXPECT_EQ(w.File1().Path(), root_);
  EXPECT_EQ(w.File1().count(), 1);
}

}  // namespace
}  // namespace melvora
