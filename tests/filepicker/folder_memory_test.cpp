// The add-files window opens where the user was in each mode, run after run (the settings file
// read by a new window of a new memory object, as a new run reads it), and falls back to the
// music folder, then the home folder, when that folder has gone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "filepicker/FileList.h"
#include "filepicker/FolderList.h"
#include "filepicker/FolderMemory.h"
#include "filepicker/adiciona.h"
#include "support/scoped_env.h"

namespace melvora {
namespace {

namespace fs = std::filesystem;

class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = dir_.path().toStdString();
    for (const char* f : {"home/Músicas/rock", "config", "program/Playlists", "outras listas"})
      fs::create_directories(top_ + "/" + f);
    std::ofstream(top_ + "/config/user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Músicas\"\n";
  }
  std::string Top(const std::string& path) const { return top_ + "/" + path; }
  // A new run: the settings read afresh, a new window.
  std::unique_ptr<adiciona> Load() {
    auto window = std::make_unique<adiciona>();
    window->SetProgramFolder(Top("program"));
    window->SetFolderMemory(std::make_shared<FolderMemory>(QString::fromStdString(Top("config/melvora/melvora.conf"))));
    return window;
  }

  QTemporaryDir dir_;
  std::string top_;
};

TEST_F(Folders, TheMusicFolderIsTheUsersOneThenHome) {
  testing::ScopedEnv home("HOME", Top("home"));
  testing::ScopedEnv config("XDG_CONFIG_HOME", Top("config"));
  EXPECT_EQ(FolderMemory::MusicFolder(), Top("home/Músicas"));
  fs::remove_all(Top("home/Músicas"));
  EXPECT_EQ(FolderMemory::MusicFolder(), Top("home"));
}

TEST_F(Folders, EachModeOpensWhereTheUserLastWasAcrossRuns) {
  testing::ScopedEnv home("HOME", Top("home"));
  testing::ScopedEnv config("XDG_CONFIG_HOME", Top("config"));
  {
    auto w = Load();  // nothing remembered: the music folder
    EXPECT_EQ(w->Dir1().Path(), Top("home/Músicas"));
    EXPECT_EQ(w->File1().Path(), Top("home/Músicas"));
    ASSERT_TRUE(w->Dir1().SetPath(Top("home/Músicas/rock")));
    // Playlist mode starts at "Playlists"; the folder chosen there is its own.
    w->SetMode(true);
    EXPECT_EQ(w->File1().Path(), Top("program/Playlists"));
    ASSERT_TRUE(w->Dir1().SetPath(Top("outras listas")));
    EXPECT_EQ(w->File1().Path(), Top("outras listas"));
    // Back in media mode, where media mode was.
    w->SetMode(false);
    EXPECT_EQ(w->Dir1().Path(), Top("home/Músicas/rock"));
    EXPECT_EQ(w->File1().Path(), Top("home/Músicas/rock"));
  }
  {
    auto w = Load();
    EXPECT_EQ(w->Dir1().Path(), Top("home/Músicas/rock"));
    w->SetMode(true);
    EXPECT_EQ(w->File1().Path(), Top("outras listas"));
  }
  // The folders have gone: the music folder and "Playlists" again, then home.
  fs::remove_all(Top("home/Músicas/rock"));
  fs::remove_all(Top("outras listas"));
  {
    auto w = Load();
    EXPECT_EQ(w->Dir1().Path(), Top("home/Músicas"));
    w->SetMode(true);
    EXPECT_EQ(w->File1().Path(), Top("program/Playlists"));
  }
  fs::remove_all(Top("home/Músicas"));
  EXPECT_EQ(Load()->Dir1().Path(), Top("home"));
}

}  // namespace
}  // namespace melvora
