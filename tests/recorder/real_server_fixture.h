#pragma once
// The recorder fixture moved off the simulated devices onto a real PulseAudio server: the
// window opened over the simulated ones is closed first (a test opens its own), then capture
// and mixers go to the real server. Tests that also need the media engine and the
// oscilloscope's messages call UseMediaAndScope in SetUp and EndMediaAndScope in TearDown.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/media_engine_mpv.h"
#include "recorder_fixture.h"
#include "scope/Base.h"

namespace melvora::testing {

class RealServerFixture : public RecorderFixture {
 protected:
  // address: the PULSE_SERVER the program is to use; empty keeps the environment's. Called
  // after RecorderFixture::SetUp, from the test's thread.
  void UseRealServer(const std::string& address = {}) {
    form = nullptr;
    w.reset();
    if (!address.empty()) setenv("PULSE_SERVER", address.c_str(), 1);
    platform::setWaveInBackend(nullptr);  // the real server
    platform::setMixerBackend(nullptr);
  }

  // The player's engine over PulseAudio, and the oscilloscope's message boxes collected in
  // scopeBoxes instead of shown.
  void UseMediaAndScope() {
    platform::MpvEngineOptions options;
    options.audioDrivers = "pulse";
    platform::setMediaEngine(std::make_shared<platform::MpvMediaEngine>(options));
    Base::SetMessageBoxHook([this](QMessageBox::Icon, const QString&, const QString& text) {
      scopeBoxes.push_back(text.toStdString());
    });
  }
  void EndMediaAndScope() {
    Base::SetMessageBoxHook(nullptr);
    platform::setMediaEngine(nullptr);
  }

  std::vector<std::string> scopeBoxes;
};

// The longest time the event loop went without running a 10 ms timer, from Start on.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, since_.restart());
    });
  }
  void Start() {
    longest_ = 0;
    since_.start();
    timer_.start();
  }
  qint64 LongestMs() const { return std::max(longest_, since_.elapsed()); }

 private:
  QTimer timer_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
};

// The recorder on the server the environment's PULSE_SERVER names (the suite's test server).
class RecorderPulse : public RealServerFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    UseRealServer();
  }
};

}  // namespace melvora::testing
