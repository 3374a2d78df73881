#pragma once
// The simulated media engine with three files, a (205 s), b (3725 s) and c (90 s), and a media
// channel that records every command it carries before passing it on to the service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/media/media_control.h"
#include "platform/sim/media_engine_sim.h"
#include "player/TransportController.h"

namespace melvora {

using Commands = std::vector<std::string>;

// The device operands that name the three files in commands.
inline const std::string A = "\"/m/a.mp3\"";
inline const std::string B = "\"/m/b.mp3\"";
inline const std::string C = "\"/m/c.mp3\"";

class MediaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_shared<platform::SimulatedMediaEngine>();
    engine_->addFile("/m/a.mp3", 205000);
    engine_->addFile("/m/b.mp3", 3725000);
    engine_->addFile("/m/c.mp3", 90000);
    platform::setMediaEngine(engine_);
  }
  void TearDown() override { platform::setMediaEngine(nullptr); }

  TransportController::MediaChannel Channel() {
    return [this](const std::string& command, char* reply, uint32_t length) {
      sent_.push_back(command);
      return platform::mciSendStringA(std::string_view(command), reply, length);
    };
  }
  // The commands sent since the last call.
  Commands Sent() { return std::exchange(sent_, {}); }

  std::shared_ptr<platform::SimulatedMediaEngine> engine_;
  Commands sent_;
};

}  // namespace melvora
