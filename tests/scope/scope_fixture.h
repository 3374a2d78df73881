#pragma once
// An oscilloscope window over the simulated capture device, with its message boxes recorded,
// and readers of what its traces show. The test fills the queued block itself (Feed), on the
// user-interface thread, and runs the event loop until the window's poll has taken it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

#include <memory>
#include <vector>

#include "platform/drawing/picture_box.h"
#include "platform/sim/wave_in_sim.h"
#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_test_support.h"
#include "scope/Base.h"

namespace melvora::testing {

using Bytes = std::vector<uint8_t>;

struct Box {
  QMessageBox::Icon icon;
  QString title;
  QString text;
};

// A block whose left bytes are all left and right bytes all right.
inline Bytes Flat(uint8_t left, uint8_t right) {
  Bytes b(Base::kBlockBytes);
  for (std::size_t i = 0; i < b.size(); i += 2) {
    b[i] = left;
    b[i + 1] = right;
  }
  return b;
}

class ScopeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setWaveInBackend(sim);
    Base::SetMessageBoxHook([this](QMessageBox::Icon icon, const QString& title,
                                   const QString& text) { boxes.push_back({icon, title, text}); });
  }
  void TearDown() override {
    base.reset();
    QCoreApplication::processEvents();
    Base::SetMessageBoxHook(nullptr);
    platform::setWaveInBackend(nullptr);
  }

  // One capable device, "Card".
  void OneDevice() { sim->AddDevice("Card"); }

  // Loads and shows the window (its layout runs at the first show).
  Base& Show() {
    base = std::make_unique<Base>();
    base->show();
    QCoreApplication::processEvents();
    return *base;
  }

  // Presses "Liga"; true when the capture runs.
  bool Start() {
    base->StartButton().click();
    return base->Capturing() && sim->Started();
  }

  // Fills the block in progress and runs the event loop until the window has drawn it.
  // False when it was not drawn within a second.
  bool Feed(const Bytes& bytes) {
    const uint64_t before = base->BlocksCaptured();
    sim->Feed(bytes);
    return RunUntil([&] { return base->BlocksCaptured() > before; }, 1000);
  }

  // The rows of column x that show the pen colour.
  static std::vector<int> PenRows(PictureBox& box, int x) {
    const PictureSurface& s = box.Surface();
    std::vector<int> rows;
    for (int y = 0; y < s.PixelHeight(); ++y)
      if (s.Pixel(x, y) == s.ForeColor()) rows.push_back(y);
    return rows;
  }
  static int PenPixels(PictureBox& box) {
    int n = 0;
    for (int x = 0; x < box.Surface().PixelWidth(); ++x) n += int(PenRows(box, x).size());
    return n;
  }
  // True when the pixel where sample k of value v is drawn shows the pen.
  static bool SampleShown(PictureBox& box, int k, uint8_t v) {
    const PictureSurface& s = box.Surface();
    return s.Pixel(int(s.PixelX(k)), int(s.PixelY(v))) == s.ForeColor();
  }

  const std::shared_ptr<platform::SimulatedWaveIn> sim =
      std::make_shared<platform::SimulatedWaveIn>();
  std::unique_ptr<Base> base;
  std::vector<Box> boxes;
};

}  // namespace melvora::testing
