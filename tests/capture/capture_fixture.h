/*
 * Gives capture tests a simulated sound backend and records what the engine reports to the user
 * and to the event log. Backends and hooks are process-wide, so each test installs its own in
 * SetUp and removes them in TearDown. Tests drive wave and mixer, then read boxes and logEntries.
 */
#pragma once
// A capture engine over the simulated wave input and mixer, with the warning box and the event
// log answered by the test.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture/Subclasser.h"
#include "capture/WaveInRecorder.h"
#include "platform/windows/event_log.h"
#include "platform/sim/mixer_sim.h"
#include "platform/sim/wave_in_sim.h"
#include "platform/wavein/wave_in_test_support.h"

namespace melvora::testing {

class CaptureFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    wave = std::make_shared<platform::SimulatedWaveIn>();
    mixer = std::make_shared<platform::SimulatedMixer>();
    platform::setWaveInBackend(wave);
    platform::setMixerBackend(mixer);
    Subclasser::SetWarningBoxHook([this](const std::string& text, const std::string& title) {
      boxes.emplace_back(text, title);
    });
    platform::SetEventLogObserver([this](const std::string& e) { logEntries.push_back(e); });
  }
  // Posted work is delivered first, while the backends and hooks it may reach are still installed.
  // Both hooks capture this, so they must be cleared before the fixture is destroyed.
  void TearDown() override {
    DeliverPosted();
    Subclasser::SetWarningBoxHook(nullptr);
    platform::SetEventLogObserver(nullptr);
    platform::setWaveInBackend(nullptr);
    platform::setMixerBackend(nullptr);
  }

  std::shared_ptr<platform::SimulatedWaveIn> wave;
  std::shared_ptr<platform::SimulatedMixer> mixer;
  std::vector<std::pair<std::string, std::string>> boxes;  // text, title
  std::vector<std::string> logEntries;
};

}  // namespace melvora::testing
