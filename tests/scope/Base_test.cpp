// The oscilloscope window against the simulated capture device: load, device list, capture,
// drawing, stop, the drawing modes, the layout and the minimum size.
#include "scope/Base.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QPaintEvent>
#include <QPalette>
#include <QTimer>

#include <string>

#include "scope/MinMaxProc.h"
#include "scope/scope_fixture.h"

using namespace melvora;
using namespace melvora::platform;
using namespace melvora::testing;

namespace {

using Scope = ScopeFixture;

int32_t PaletteColour(QPalette::ColorRole role) {
  const QColor c = QApplication::palette().color(QPalette::Active, role);
  return Rgb(c.red(), c.green(), c.blue());
}

TEST_F(Scope, LoadsWithItsControlsCaptionsAndMinimumSize) {
  OneDevice();
  Base& w = Show();
  EXPECT_EQ(w.objectName(), QStringLiteral("Base"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Osciloscópio"));
  EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMinMaxButtonsHint);
  for (const char* name : {"DevicesBox", "Scope(0)", "Scope(1)", "Stuff", "StartButton",
                           "StopButton", "Flicker", "Command1", "Shape"})
    EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(&w.DevicesBox(), w.findChild<QComboBox*>(QStringLiteral("DevicesBox")));
  EXPECT_FALSE(w.DevicesBox().isEditable());
  EXPECT_EQ(w.StartButton().text(), QStringLiteral("Liga"));
  EXPECT_TRUE(w.StartButton().isEnabled());
  EXPECT_EQ(w.StopButton().text(), QStringLiteral("Desliga"));
  EXPECT_FALSE(w.StopButton().isEnabled());
  EXPECT_EQ(w.Flicker().text(), QStringLiteral("Ajustar"));
  EXPECT_FALSE(w.Flicker().isChecked());
  EXPECT_FALSE(w.DrawsOffScreen());
  EXPECT_EQ(w.Command1().text(), QStringLiteral("Sai"));
  EXPECT_TRUE(w.Command1().font().bold());
  EXPECT_EQ(w.Scope(0).geometry().topLeft(), QPoint(8, 40));
  EXPECT_EQ(w.DevicesBox().pos(), QPoint(8, 8));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(w.Scope(i).Surface().BackColor(), PaletteColour(QPalette::HighlightedText)) << i;
    EXPECT_EQ(w.Scope(i).Surface().ForeColor(), PaletteColour(QPalette::Highlight)) << i;
  }
  EXPECT_NE(w.Scope(0).Surface().BackColor(), w.Scope(0).Surface().ForeColor());

  // The marker's size plus the frame is the smallest outer size, so the smallest client area
  // is the marker's.
  auto* shape = w.findChild<QFrame*>(QStringLiteral("Shape"));
  EXPECT_EQ(shape->size(), QSize(65, 23));
  const QSize frame = w.frameGeometry().size() - w.size();
  EXPECT_EQ(w.MinWidth, 65 + frame.width());
  EXPECT_EQ(w.MinHeight, 23 + frame.height());
  EXPECT_EQ(w.minimumSize() + frame, QSize(w.MinWidth, w.MinHeight));
  EXPECT_EQ(w.minimumSize(), shape->size());
  EXPECT_EQ(w.frameGeometry().size(), QSize(348, 145));
}

TEST_F(Scope, TheMinimumSizeProcedureAnswersOnlyTheSizeQuestion) {
  OneDevice();
  Base& w = Show();
  const HWND h = AttachWindow(new QWidget);  // a window with the platform's own procedure
  int32_t minW = 70, minH = 30;
  int previousCalls = 0;
  SetWindowLongA(h, GWL_WNDPROC, MakeWndProc([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                   ++previousCalls;
                   return m == 0x1234 ? 77 : 0;
                 }));
  {
    MinMaxProc proc(h, minW, minH);
    MINMAXINFO info{};
    info.ptMaxTrackSize = {500, 400};
    EXPECT_EQ(SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.ptMinTrackSize.x, 70);
    EXPECT_EQ(info.ptMinTrackSize.y, 30);
    EXPECT_EQ(info.ptMaxTrackSize.x, 500);
    EXPECT_EQ(previousCalls, 0);
    minW = 90;  // read at every question
    SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 90);
    EXPECT_EQ(SendMessageA(h, 0x1234, 1, 2), 77);
    EXPECT_EQ(previousCalls, 1);
  }
  // Gone with its owner: the previous procedure answers again.
  MINMAXINFO info{};
  SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 0);
  EXPECT_EQ(previousCalls, 2);
  delete WindowWidget(h);

  // The window itself: asked for a smaller size, it stops at its minimum, and the controls lay
  // out there without a negative size.
  w.resize(10, 10);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.frameGeometry().size(), QSize(w.MinWidth, w.MinHeight));
  EXPECT_GE(w.Scope(0).width(), 0);
  EXPECT_GE(w.Scope(0).height(), 0);
  EXPECT_EQ(w.DevicesBox().width(), w.width() - 13);
}

struct ListingCase {
  const char* what;
  std::vector<DWORD> formats;          // one device each
  std::vector<std::string> names;
  std::vector<std::string> listed;     // the names shown, in order
  std::vector<UINT> indices;           // the device index behind each position
};

TEST_F(Scope, ListsTheCapableDevicesAndOpensTheOneAtTheChosenPosition) {
  const DWORD all = WAVE_FORMATS_ALL;
  const DWORD no1S08 = WAVE_FORMATS_ALL & ~WAVE_FORMAT_1S08;
  const std::vector<ListingCase> cases = {
      {"all capable", {all, all}, {"A", "B"}, {"A", "B"}, {0, 1}},
      {"incapable first", {no1S08, WAVE_FORMAT_1S08, all}, {"X", "B", "C"}, {"B", "C"}, {1, 2}},
      {"incapable between", {all, WAVE_FORMAT_1M08, all}, {"A", "X", "C"}, {"A", "C"}, {0, 2}},
      {"only the 11 kHz stereo 8-bit bit", {WAVE_FORMAT_1S16 | WAVE_FORMAT_2S08, all},
       {"X", "B"}, {"B"}, {1}},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim->ClearDevices();
    for (std::size_t i = 0; i < c.formats.size(); ++i) {
      SimulatedWaveIn::Device d;
      d.name = c.names[i];
      d.formats = c.formats[i];
      sim->AddDevice(d);
    }
    Show();
    ASSERT_EQ(base->DevicesBox().count(), int(c.listed.size()));
    EXPECT_EQ(base->DevicesBox().currentIndex(), 0);
    for (std::size_t p = 0; p < c.listed.size(); ++p) {
      EXPECT_EQ(base->DevicesBox().itemText(int(p)).toStdString(), c.listed[p]);
      base->DevicesBox().setCurrentIndex(int(p));
      ASSERT_TRUE(Start()) << p;
      EXPECT_EQ(sim->LastOpenedDevice(), c.indices[p]) << p;
      base->close();
      EXPECT_FALSE(sim->HasOpenStream());
      Show();  // the next position is opened from a fresh window
    }
    EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(Scope, ADeviceNameIsShownUpToItsFirstNulOrWholeWhenItFillsTheField) {
  SimulatedWaveIn::Device full;
  full.rawName.assign(32, 'N');  // no NUL at all
  sim->AddDevice(full);
  SimulatedWaveIn::Device trailing;
  trailing.rawName = {'M', 'i', 'c', '\0', 'o', 'l', 'd'};
  trailing.rawName.resize(32, '\0');
  sim->AddDevice(trailing);
  Base& w = Show();
  ASSERT_EQ(w.DevicesBox().count(), 2);
  EXPECT_EQ(w.DevicesBox().itemText(0), QString(32, QChar('N')));
  EXPECT_EQ(w.DevicesBox().itemText(1), QStringLiteral("Mic"));
}

TEST_F(Scope, NoCapableDeviceSaysSoAndTheWindowNeverShows) {
  SimulatedWaveIn::Device mono;
  mono.name = "Mono only";
  mono.formats = WAVE_FORMAT_1M08 | WAVE_FORMAT_1M16;
  for (int devices : {0, 1}) {
    SCOPED_TRACE(devices);
    boxes.clear();
    sim->ClearDevices();
    if (devices) sim->AddDevice(mono);
    Base& w = Show();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Ack!"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Voce não tem dispositivo de audio!"));
    EXPECT_TRUE(w.LoadFailed());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.DevicesBox().count(), 0);
  }
}

TEST_F(Scope, ADeviceThatDoesNotOpenIsReportedAndTheWindowStaysIdle) {
  OneDevice();
  Base& w = Show();
  sim->FailNextOpen(MMSYSERR_ALLOCATED);
  EXPECT_FALSE(Start());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes[0].title, QStringLiteral("Ack!"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Wave input device didn't open!"));
  EXPECT_TRUE(w.StartButton().isEnabled());
  EXPECT_FALSE(w.StopButton().isEnabled());
  // A later try works.
  EXPECT_TRUE(Start());
}

TEST_F(Scope, CapturesEightBitStereoBlocksAndDrawsEachChannelInItsBox) {
  OneDevice();
  Base& w = Show();
  ASSERT_TRUE(Start());
  const WAVEFORMATEX f = sim->LastFormat();
  EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 11025u);
  EXPECT_EQ(f.nAvgBytesPerSec, 22050u);
  EXPECT_EQ(f.nBlockAlign, 2);
  EXPECT_EQ(f.wBitsPerSample, 8);
  EXPECT_EQ(f.cbSize, 0);
  EXPECT_FALSE(w.StartButton().isEnabled());
  EXPECT_TRUE(w.StopButton().isEnabled());

  // Left: a ramp over the whole byte range; right: a square wave between 40 and 200.
  Bytes block(512);
  for (int k = 0; k < 256; ++k) {
    block[2 * k] = uint8_t(k);
    block[2 * k + 1] = (k / 32) % 2 ? 200 : 40;
  }
  ASSERT_TRUE(Feed(block));
  // The last sample lies on the right edge itself, the first pixel beyond the box.
  for (int k = 0; k < 255; ++k) {
    EXPECT_TRUE(SampleShown(w.Scope(0), k, block[2 * k])) << k;
    EXPECT_TRUE(SampleShown(w.Scope(1), k, block[2 * k + 1])) << k;
  }
  // The scale: 255 units across the box, 256 down; the ramp's 0 is the top row and its
  // last sample lands on the right edge.
  PictureBox& left = w.Scope(0);
  EXPECT_EQ(left.Surface().ScaleWidth(), 255);
  EXPECT_EQ(left.Surface().ScaleHeight(), 256);
  EXPECT_EQ(PenRows(left, 0).front(), 0);
  EXPECT_FALSE(PenRows(left, left.Surface().PixelWidth() - 1).empty());
  // The right trace holds the square wave only: between its two levels the pen shows on its
  // 7 vertical edges alone (column 0 also holds the start from the middle of the left edge).
  const int mid = int(w.Scope(1).Surface().PixelY(120));
  int crossing = 0;
  for (int x = 1; x < w.Scope(1).Surface().PixelWidth(); ++x)
    for (int y : PenRows(w.Scope(1), x)) crossing += y == mid;
  EXPECT_EQ(crossing, 7);

  // Blocks keep coming, each one replacing the last on screen.
  ASSERT_TRUE(Feed(Flat(128, 128)));
  ASSERT_TRUE(Feed(Flat(10, 250)));
  EXPECT_EQ(w.BlocksCaptured(), 3u);
  EXPECT_EQ(w.Block()[0], 10);
  EXPECT_EQ(w.Block()[1], 250);
  EXPECT_TRUE(SampleShown(w.Scope(0), 100, 10));
  EXPECT_FALSE(SampleShown(w.Scope(0), 100, 128));
  EXPECT_TRUE(w.Capturing());
}

TEST_F(Scope, ASilentBlockDrawsTwoFlatLinesAtMidHeight) {
  OneDevice();
  Base& w = Show();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Feed(Flat(128, 128)));
  for (int i = 0; i < 2; ++i) {
    PictureBox& box = w.Scope(i);
    const int row = int(box.Surface().PixelY(128));
    EXPECT_EQ(row, box.Surface().PixelHeight() / 2) << i;
    for (int x = 0; x < box.Surface().PixelWidth(); ++x)
      ASSERT_EQ(PenRows(box, x), std::vector<int>{row}) << "box " << i << " column " << x;
  }
}

TEST_F(Scope, DesligaEndsCaptureAfterTheBlockInProgress) {
  OneDevice();
  Base& w = Show();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Feed(Flat(60, 60)));
  w.StopButton().click();
  // The block in progress still comes in and is drawn; then the device stops.
  EXPECT_TRUE(w.Capturing());
  EXPECT_FALSE(w.StopButton().isEnabled());
  ASSERT_TRUE(Feed(Flat(200, 30)));
  EXPECT_FALSE(w.Capturing());
  EXPECT_FALSE(sim->HasOpenStream());
  EXPECT_TRUE(w.StartButton().isEnabled());
  EXPECT_FALSE(w.StopButton().isEnabled());
  EXPECT_EQ(sim->Log().back(), "stop");
  // The traces keep that last block; nothing more is captured.
  EXPECT_TRUE(SampleShown(w.Scope(0), 50, 200));
  EXPECT_TRUE(SampleShown(w.Scope(1), 50, 30));
  sim->Feed(Flat(0, 0));
  RunUntil([] { return false; }, 30);
  EXPECT_EQ(w.BlocksCaptured(), 2u);
  EXPECT_TRUE(SampleShown(w.Scope(0), 50, 200));
  // And a new capture starts from "Liga".
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Feed(Flat(128, 128)));
}

// Installed as an event filter on a box: calls onPaint before each paint of it reaches the box.
struct PaintProbe : QObject {
  std::function<void()> onPaint;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) onPaint();
    return false;
  }
};

// Blocks 0, 1, ... n - 1 of a burst, each flat at its own level on both channels.
Bytes Burst(int n, int firstLevel) {
  Bytes all;
  for (int i = 0; i < n; ++i) {
    const Bytes b = Flat(uint8_t(firstLevel + 20 * i), uint8_t(firstLevel + 20 * i));
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

TEST_F(Scope, BlocksThatPiledUpAreAllTakenAtOnceAndOnlyTheNewestIsDrawn) {
  // The device keeps what finds no queued block, as the sound server does, so sound that came
  // while the window was held up waits for it: the loop must take all of it in one go, not a
  // block per look, or the trace falls further and further behind the sound.
  OneDevice();
  sim->HoldWhatFindsNoBuffer(true);
  Base& w = Show();
  // The level each paint of the left box shows at column 40 (-1 for a cleared box).
  std::vector<int> shown;
  PaintProbe probe;
  probe.onPaint = [&] {
    const std::vector<int> rows = PenRows(w.Scope(0), 40);
    shown.push_back(rows.empty() ? -1 : rows.front());
  };
  w.Scope(0).installEventFilter(&probe);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Feed(Flat(128, 128)));

  for (bool onScreen : {true, false}) {
    SCOPED_TRACE(onScreen ? "on screen" : "through the off-screen image");
    if (w.DrawsOffScreen() == onScreen) w.Flicker().click();
    QCoreApplication::processEvents();
    shown.clear();
    // Eight blocks and a half at once: the eight are taken in the loop's next look, the
    // newest is the one drawn, and the half waits for the rest of its block.
    const uint64_t before = w.BlocksCaptured();
    Bytes burst = Burst(9, 10);
    burst.resize(burst.size() - Base::kBlockBytes / 2);
    sim->Feed(burst);
    ASSERT_TRUE(RunUntil([&] { return w.BlocksCaptured() > before; }, 1000));
    EXPECT_EQ(w.BlocksCaptured(), before + 8);
    EXPECT_EQ(w.Block()[0], 10 + 20 * 7);
    EXPECT_EQ(sim->HeldBytes(), 0u);
    QCoreApplication::processEvents();
    const int newest = int(w.Scope(0).Surface().PixelY(10 + 20 * 7));
    for (int level : shown) EXPECT_TRUE(level == -1 || level == newest) << level;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), newest);
    // The other half completes the ninth block, which is taken as it is there.
    sim->Feed(Bytes(Base::kBlockBytes / 2, 10 + 20 * 8));
    ASSERT_TRUE(RunUntil([&] { return w.BlocksCaptured() > before + 8; }, 1000));
    EXPECT_EQ(w.Block()[0], 10 + 20 * 8);
    EXPECT_EQ(w.Block()[511], 10 + 20 * 8);
  }

  // "Desliga" with blocks waiting: the block in progress is the last one taken and drawn, and
  // the rest of the sound goes with the device.
  const uint64_t before = w.BlocksCaptured();
  w.StopButton().click();
  sim->Feed(Burst(3, 50));
  ASSERT_TRUE(RunUntil([&] { return !w.Capturing(); }, 1000));
  EXPECT_EQ(w.BlocksCaptured(), before + 1);
  EXPECT_EQ(w.Block()[0], 50);
  EXPECT_TRUE(SampleShown(w.Scope(0), 100, 50));
  ASSERT_TRUE(Start());
  EXPECT_EQ(sim->HeldBytes(), 0u);
}

TEST_F(Scope, ADeviceChosenWhileCapturingIsTheOneTheNextLigaOpens) {
  sim->AddDevice("A");
  sim->AddDevice("B");
  Base& w = Show();
  ASSERT_TRUE(Start());
  EXPECT_EQ(sim->LastOpenedDevice(), 0u);
  w.DevicesBox().setCurrentIndex(1);
  // The capture goes on from the device it opened.
  EXPECT_TRUE(w.Capturing());
  EXPECT_EQ(sim->Log().back(), "start");
  ASSERT_TRUE(Feed(Flat(90, 90)));
  w.StopButton().click();
  ASSERT_TRUE(Feed(Flat(90, 90)));
  ASSERT_FALSE(w.Capturing());
  ASSERT_TRUE(Start());
  EXPECT_EQ(sim->LastOpenedDevice(), 1u);
}

// A device that stays silent stops the input when its block's time runs out; one that goes
// away (it hands the block back short and refuses the next) stops it at once. Either way the
// window is never blocked and the last full block stays on screen.
TEST_F(Scope, ABlockThatNeverFillsStopsTheInputAfterTwoSecondsAndALostDeviceAtOnce) {
  OneDevice();
  Base& w = Show();
  for (bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "device gone" : "device silent");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Feed(Flat(128, 128)));
    if (lost) {
      sim->Feed(Bytes(100, 0));  // part of a block, then the device is gone
      sim->LoseDevice();
    }
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(20);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(RunUntil([&] { return !w.Capturing(); }, 4000));
    const qint64 waited = t.elapsed();
    if (lost) {
      EXPECT_LT(waited, 500);
    } else {
      EXPECT_GE(waited, 1900);
      EXPECT_LT(waited, 3000);
      // The event loop ran all along.
      EXPECT_GT(ticks, 50);
    }
    EXPECT_FALSE(sim->HasOpenStream());
    EXPECT_TRUE(w.StartButton().isEnabled());
    EXPECT_FALSE(w.StopButton().isEnabled());
    // The last full block stays on screen, not the part the lost device handed back.
    EXPECT_EQ(w.BlocksCaptured(), lost ? 2u : 1u);
    EXPECT_TRUE(SampleShown(w.Scope(0), 10, 128));
    EXPECT_TRUE(SampleShown(w.Scope(0), 20, 128));
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Scope, AjustarClearsBothTracesAndTheNextBlockIsDrawnInTheNewMode) {
  OneDevice();
  Base& w = Show();
  // What each paint of the left box shows: the number of pen pixels.
  std::vector<int> shown;
  PaintProbe probe;
  probe.onPaint = [&] { shown.push_back(PenPixels(w.Scope(0))); };
  w.Scope(0).installEventFilter(&probe);

  ASSERT_TRUE(Start());
  ASSERT_TRUE(Feed(Flat(20, 220)));
  for (bool tick : {true, false}) {
    SCOPED_TRACE(tick ? "ticked" : "unticked");
    ASSERT_GT(PenPixels(w.Scope(0)), 0);
    w.Flicker().click();
    EXPECT_EQ(w.DrawsOffScreen(), tick);
    EXPECT_EQ(PenPixels(w.Scope(0)), 0);
    EXPECT_EQ(PenPixels(w.Scope(1)), 0);
    QCoreApplication::processEvents();
    shown.clear();
    ASSERT_TRUE(Feed(Flat(20, 220)));
    QCoreApplication::processEvents();
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(shown.back(), 0);
    // In either mode a block's clear reaches the screen together with its trace: no paint
    // shows the boxes empty between two blocks.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), 0), shown.end());
  }
}

TEST_F(Scope, AResizeLaysOutTheControlsAndRedrawsTheLastBlock) {
  OneDevice();
  Base& w = Show();
  ASSERT_TRUE(Start());
  Bytes ramp(512);
  for (int k = 0; k < 256; ++k) ramp[2 * k] = ramp[2 * k + 1] = uint8_t(255 - k);
  ASSERT_TRUE(Feed(ramp));
  w.StopButton().click();
  ASSERT_TRUE(Feed(ramp));
  ASSERT_FALSE(w.Capturing());

  w.resize(500, 300);
  ASSERT_TRUE(RunUntil([&] { return PenPixels(w.Scope(1)) > 0; }, 1000));
  const int boxWidth = (500 - 13) / 2;
  EXPECT_EQ(w.Scope(0).geometry(), QRect(8, 40, boxWidth, 300 - 75));
  EXPECT_EQ(w.Scope(1).geometry(), QRect(8 + boxWidth + 1, 40, boxWidth, 300 - 75));
  EXPECT_EQ(w.DevicesBox().width(), 500 - 13);
  auto* stuff = w.findChild<QWidget*>(QStringLiteral("Stuff"));
  EXPECT_EQ(stuff->y(), 300 - stuff->height() - 3);
  for (int i = 0; i < 2; ++i) {
    PictureBox& box = w.Scope(i);
    EXPECT_EQ(box.Surface().PixelWidth(), boxWidth);
    EXPECT_EQ(box.Surface().ScaleWidth(), 255);
    EXPECT_EQ(box.Surface().ScaleHeight(), 256);
    for (int k = 0; k < 255; ++k) ASSERT_TRUE(SampleShown(box, k, uint8_t(255 - k))) << k;
    // The ramp runs up into the top right corner at the new size.
    EXPECT_EQ(PenRows(box, boxWidth - 1).front(), int(box.Surface().PixelY(1)));
  }

  // Before any capture a resize only clears.
  base.reset();
  Base& fresh = Show();
  fresh.resize(400, 200);
  RunUntil([] { return false; }, 30);
  EXPECT_EQ(PenPixels(fresh.Scope(0)), 0);
}

}  // namespace
