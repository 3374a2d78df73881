#pragma once
// A recorder window over the simulated capture devices and mixers, with a real EncoderWAV
// writing into a temporary folder. Message boxes, questions ("Sim" unless the test says
// otherwise), the file dialog and the format chooser are answered by the test; the display
// timer is stopped, so ticks run only when a test asks.
//
// Devices: 0 "Placa de som" (mixer with three lines, "Entrada de linha" selected, volume
// 32768), 1 "USB sem mixer" (no mixer), 2 "Placa sem seleção" (lines but no selection control).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture/Subclasser.h"
#include "platform/acm/acm_chooser.h"
#include "platform/core/wave_format.h"
#include "platform/sim/mixer_sim.h"
#include "platform/sim/wave_in_sim.h"
#include "platform/wavein/wave_in_test_support.h"
#include "recorder/Form1.h"
#include "wavout/test_support.h"

namespace melvora::testing {

class RecorderFixture : public ::testing::Test {
 protected:
  static constexpr platform::DWORD kMux = 0x200;
  static constexpr platform::DWORD kLineVolume = 0x101;

  void SetUp() override {
    wave = std::make_shared<platform::SimulatedWaveIn>();
    mixer = std::make_shared<platform::SimulatedMixer>();
    platform::setWaveInBackend(wave);
    platform::setMixerBackend(mixer);
    // The chooser that opens by itself is cancelled unless a test answers it.
    platform::SetFormatChooserHook([](platform::FormatChooserDialog&) {});
    Subclasser::SetWarningBoxHook([this](const std::string& text, const std::string&) {
      ADD_FAILURE() << "warning box: " << text;
    });
    wave->AddDevice("Placa de som");
    wave->AddDevice("USB sem mixer");
    wave->AddDevice("Placa sem seleção");
    platform::MixerTopology t;
    t.name = "Mixer da placa";
    auto dest = platform::SimWaveInDestination(
        0xFFFF0001,
        {platform::SimSourceLine(0x10, platform::MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1,
                                 "Microfone", 0x100),
         platform::SimSourceLine(0x11, platform::MIXERLINE_COMPONENTTYPE_SRC_LINE, 2,
                                 "Entrada de linha", kLineVolume),
         platform::SimSourceLine(0x12, platform::MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 2, "CD",
                                 0x102)},
        kMux);
    t.destinations.push_back(dest);
    mixer->AddMixer(0, t);
    // Item 1 of three: the middle line, "Entrada de linha".
    mixer->Values(kMux) = {0, 1, 0};
    mixer->Values(0x100) = {40000};
    mixer->Values(kLineVolume) = {32768, 32768};
    mixer->Values(0x102) = {1000, 1000};
    dest.controls.clear();  // no selection control: a line cannot be chosen
    platform::MixerTopology noMux;
    noMux.name = "Mixer sem seleção";
    noMux.destinations.push_back(dest);
    mixer->AddMixer(2, noMux);
    Open();
  }

  void TearDown() override {
    form = nullptr;
    w.reset();
    DeliverPosted();
    platform::SetFormatChooserHook({});
    Subclasser::SetWarningBoxHook(nullptr);
    platform::setWaveInBackend(nullptr);
    platform::setMixerBackend(nullptr);
  }

  // A fresh window, loaded (and shown, as its owner would).
  void Open() {
    form = nullptr;
    w.reset();
    w = std::make_unique<Form1>();
    Adopt(*w);
    w->show();
  }
  // Makes window the one the helpers act on, its boxes answered and its timer stopped.
  void Adopt(Form1& window) {
    form = &window;
    window.SetMessageBoxHook([this](const QString& text, const QString& title) {
      boxes.push_back(text.toStdString());
      titles.push_back(title.toStdString());
    });
    window.SetQuestionHook([this](const QString& text, const QString&) {
      questions.push_back(text.toStdString());
      return answer;
    });
    window.tmrVis().stop();
  }

  template <class T>
  T* Child(const char* name) const {
    T* c = form->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  // Picks entry index of a list as the user does: the list shows it, then reports the pick.
  static void Pick(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  void ChooseDevice(int index) { Pick(Child<QComboBox>("cboDev"), index); }
  void SetFile(const std::string& path) {
    Child<QLineEdit>("txtFile")->setText(QString::fromStdString(path));
  }
  void Press(const char* name) { Child<QPushButton>(name)->click(); }
  bool RecordingNow() const { return form->Session().IsRecording(); }

  // Device 0, a file in the temporary folder, then "Iniciar Gravação".
  std::string StartOnDevice0(const std::string& name = "take.wav") {
    ChooseDevice(0);
    const std::string path = dir.file(name);
    SetFile(path);
    Press("cmdDo");
    EXPECT_TRUE(RecordingNow());
    return path;
  }

  // n whole buffers of the engine (5120 samples each), every sample of buffer k = value(k),
  // delivered to the window.
  void FeedBlocks(int n, const std::function<int16_t(int)>& value) {
    for (int k = 0; k < n; ++k) wave->FeedSamples(std::vector<int16_t>(5120, value(k)));
    DeliverPosted();
  }
  void FeedSamples(const std::vector<int16_t>& samples) {
    wave->FeedSamples(samples);
    DeliverPosted();
  }

  std::shared_ptr<platform::SimulatedWaveIn> wave;
  std::shared_ptr<platform::SimulatedMixer> mixer;
  std::unique_ptr<Form1> w;
  Form1* form = nullptr;  // the window the helpers act on: w, or one another owner loaded
  std::vector<std::string> boxes;
  std::vector<std::string> titles;
  std::vector<std::string> questions;  // asked of the user, in order
  bool answer = true;                  // the reply to every question: "Sim"
  TempDir dir;
};

// The chooser, when it opens, is answered with 16-bit PCM at rate and channels.
inline void AnswerChooserWithPcm16(int rate, int channels) {
  platform::SetFormatChooserHook([rate, channels](platform::FormatChooserDialog& d) {
    d.tagList()->setCurrentIndex(d.tagList()->findText("PCM"));
    for (int i = 0; i < d.formatList()->count(); ++i) {
      d.formatList()->setCurrentIndex(i);
      const auto f = platform::LoadWaveFormat(d.selectedFormat()->record.data());
      if (int(f.nSamplesPerSec) == rate && f.nChannels == channels && f.wBitsPerSample == 16) {
        d.okButton()->click();
        return;
      }
    }
  });
}

// The data chunk of a PCM file written with the 46-byte header.
inline std::vector<int16_t> PcmData(const std::vector<uint8_t>& file) {
  std::vector<int16_t> s;
  for (std::size_t i = 46; i + 1 < file.size(); i += 2)
    s.push_back(static_cast<int16_t>(file[i] | (file[i + 1] << 8)));
  return s;
}

// True when the RIFF and data sizes agree with the file's length (header of 28 + fmt bytes).
inline bool HeaderMatchesLength(const std::vector<uint8_t>& file) {
  if (file.size() < 46) return false;
  const uint32_t fmt = U32At(file, 16);
  return U32At(file, 4) == file.size() - 8 && U32At(file, 24 + fmt) == file.size() - 28 - fmt &&
         std::string(file.begin(), file.begin() + 4) == "RIFF";
}

}  // namespace melvora::testing
