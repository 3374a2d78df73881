#pragma once
// The transport alone, no window: its playlist is a plain vector of paths with a selected
// index, its commands go to the simulated engine. Its timers stay off; tests run the ticks
// themselves, so nothing depends on time.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/PlaylistSelection.h"
#include "player/TransportController.h"
#include "player/media_fixture.h"

namespace melvora {

class VectorPlaylist : public PlaylistSelection {
 public:
  int EntryCount() const override { return int(paths.size()); }
  int SelectedIndex() const override { return selected; }
  void SelectIndex(int index) override { selected = Names(index) ? index : -1; }
  std::string EntryPath(int index) const override { return Names(index) ? paths[size_t(index)] : ""; }

  std::vector<std::string> paths;
  int selected = -1;

 private:
  bool Names(int index) const { return index >= 0 && index < EntryCount(); }
};

class TransportFixture : public MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    Start({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
  }
  void TearDown() override {
    transport_.reset();
    MediaFixture::TearDown();
  }

  // A fresh transport over these entries, nothing selected.
  void Start(std::vector<std::string> paths) {
    transport_.reset();
    playlist_.paths = std::move(paths);
    playlist_.selected = -1;
    transport_ = std::make_unique<TransportController>(Channel(), playlist_);
    Sent();
  }

  TransportController& T() { return *transport_; }
  // Plays entry index from the start and forgets the commands that took.
  void PlayEntry(int index) {
    playlist_.SelectIndex(index);
    T().PlayAction(0);
    Sent();
  }
  // One position tick, forgetting its queries.
  void Tick() {
    T().PositionTick();
    Sent();
  }

  VectorPlaylist playlist_;
  std::unique_ptr<TransportController> transport_;
};

}  // namespace melvora
