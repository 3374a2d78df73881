// The effects settings window: pages, slider ranges and conversions, loading from the
// processor without writing back, the equalizer panel and its curve, closing.
#include "recorder/frmFXOpts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "dsp/clsDSP.h"
#include "platform/drawing/picture_box.h"

namespace melvora {
namespace {

// Drives the effects window through its real Qt controls, found by object name, and checks both
// directions of its link with the processor. Load copies the processor's values into the sliders,
// rounding them to whole steps. From then on a slider change is converted and written straight to
// the processor, which the tests read back. Load therefore comes first in each fixture test, after
// any processor setting the test depends on. Tests that click with the mouse also need the window
// on screen with the right tab in front, which ShowOnTab does; the ShowEx tests build their own
// processor, owner and window.
class FXOpts : public ::testing::Test {
 protected:
  // A missing control is recorded as a non-fatal failure, and an unattached widget of the same
  // type is returned, so callers can hold a plain reference and the test runs on without
  // dereferencing null.
  template <typename T>
  T& Find(const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) ADD_FAILURE() << "no control " << name;
    static T none;
    return found ? *found : none;
  }
  QSlider& Slider(const char* name) { return Find<QSlider>(name); }
  QSlider& Band(int i) { return Slider(("sldEQ(" + std::to_string(i) + ")").c_str()); }
  QLabel& BandLabel(int i) { return Find<QLabel>(("lblEQID(" + std::to_string(i) + ")").c_str()); }
  // isVisibleTo asks whether the control would show if the window did, so pages can be checked
  // without opening the window.
  bool Shown(const char* name) { return Find<QWidget>(name).isVisibleTo(&window); }
  // Shows the loaded window and clicks the strip's tab: its panel is then the one shown.
  void ShowOnTab(int tab, const char* panel) {
    // Clicks are delivered by position, so the window has to be exposed before the tab's rectangle
    // is used. A failed ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTabBar& strip = Find<QTabBar>("strip");
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(tab).center());
    ASSERT_TRUE(Shown(panel));
  }

  // Declared before the window, and so destroyed after it: the window keeps a pointer to the
  // processor it loaded.
  clsDSP dsp;
  frmFXOpts window;
};

TEST_F(FXOpts, OpensOnTheEchoPageWithTheProcessorsDefaults) {
  window.Load(dsp);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("effects settings"));
  // A fixed tool window (not in the task bar) with no minimise or maximise button.
  EXPECT_EQ(window.windowType(), Qt::Tool);
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Equal minimum and maximum sizes are what stop the user resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_TRUE(Shown("picReverb"));
  EXPECT_FALSE(Shown("picShift"));
  EXPECT_FALSE(Shown("picEQ"));
  EXPECT_FALSE(Shown("picAmpl"));
  // Slider positions are whole numbers, so fractional settings are held in tenths: 5 on sldShFb
  // stands for 0.5 and 40 on sldShSwpRange for 4.0. Echo length, frequency and decibels are held
  // one to one.
  const struct {
    const char* slider;
    int position;
  } expected[] = {{"sldReverbLen", 100}, {"sldReverbAmp", 4}, {"sldShDry", 10},
                  {"sldShWet", 10},      {"sldShFb", 5},      {"sldShSwpRate", 10},
                  {"sldShSwpRange", 40}, {"sldShFreq", 100},  {"sldAmplDB", 3}};
  for (const auto& e : expected) EXPECT_EQ(Slider(e.slider).value(), e.position) << e.slider;
  EXPECT_EQ(Find<QLabel>("lblAmplDB").text(), QStringLiteral("3 dB"));
  EXPECT_EQ(Find<QLabel>("lbl12DB").text(), QStringLiteral("[-12;12] dB"));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Band(i).value(), 0) << i;
  EXPECT_EQ(window.CurvePoints().size(), 7u);
  EXPECT_EQ(Find<QPushButton>("cmdClose").text(), QStringLiteral("Close"));
}

TEST_F(FXOpts, EachTabShowsItsOwnPanelOnly) {
  window.Load(dsp);
  QTabBar& strip = Find<QTabBar>("strip");
  ASSERT_EQ(strip.count(), 4);
  const struct {
    const char* caption;
    const char* key;
    const char* panel;
  } tabs[] = {{"Echo", "ECHO", "picReverb"},
              {"Phase Shift", "SHIFT", "picShift"},
              {"Equalizer", "EQ", "picEQ"},
              {"Amplifier", "AMPL", "picAmpl"}};
  // The window opens on tab 0, so the order ends there instead of starting there: selecting the
  // tab that is already current would signal no change and test nothing.
  for (int i : {2, 1, 3, 0}) {
    EXPECT_EQ(strip.tabText(i), QString::fromLatin1(tabs[i].caption));
    EXPECT_EQ(strip.tabData(i).toString(), QString::fromLatin1(tabs[i].key));
    strip.setCurrentIndex(i);
    // The panel names are compared as pointers, which works because both sides come from the same
    // array.
    for (const auto& t : tabs)
      EXPECT_EQ(Shown(t.panel), t.panel == tabs[i].panel) << tabs[i].key << " " << t.panel;
  }
}

TEST_F(FXOpts, SlidersHaveTheirRangesAndSteps) {
  window.Load(dsp);
  const struct {
    const char* name;
    int minimum, maximum;
    Qt::Orientation orientation;
  } sliders[] = {{"sldReverbLen", 1, 1000, Qt::Horizontal}, {"sldReverbAmp", 1, 9, Qt::Horizontal},
                 {"sldShDry", -10, 10, Qt::Horizontal},     {"sldShWet", -10, 10, Qt::Horizontal},
                 {"sldShFb", -9, 9, Qt::Horizontal},        {"sldShSwpRate", 1, 15, Qt::Horizontal},
                 {"sldShSwpRange", 30, 60, Qt::Horizontal}, {"sldShFreq", -10, 150, Qt::Horizontal},
                 {"sldAmplDB", -12, 12, Qt::Horizontal},    {"sldEQ(0)", -12, 12, Qt::Vertical},
                 {"sldEQ(6)", -12, 12, Qt::Vertical}};
  for (const auto& s : sliders) {
    QSlider& slider = Slider(s.name);
    EXPECT_EQ(slider.minimum(), s.minimum) << s.name;
    EXPECT_EQ(slider.maximum(), s.maximum) << s.name;
    EXPECT_EQ(slider.singleStep(), 1) << s.name;
    EXPECT_EQ(slider.pageStep(), 5) << s.name;
    EXPECT_EQ(slider.orientation(), s.orientation) << s.name;
  }
  // A vertical QSlider normally has its maximum at the top. Inverted, and with the gain being
  // minus the value, moving the thumb up raises the band: the top, -12, gives +12 dB.
  EXPECT_TRUE(Band(0).invertedAppearance());  // -12 at the top
}

TEST_F(FXOpts, EverySliderWritesItsConvertedValueAtBothEnds) {
  window.Load(dsp);
  // The expected values are float literals widened to double, as the properties are, so exact
  // comparison holds; a double 0.1 would not equal 0.1f.
  const struct {
    const char* name;
    std::function<double()> property;
    double atMinimum, atMaximum;
  } cases[] = {
      {"sldReverbLen", [&] { return dsp.EchoLength(); }, 1, 1000},
      {"sldReverbAmp", [&] { return dsp.EchoAmp(); }, 0.1f, 0.9f},  // 0.9: the largest kept as is
      {"sldShDry", [&] { return dsp.PhaseShiftDry(); }, -1.0f, 1.0f},
      {"sldShWet", [&] { return dsp.PhaseShiftWet(); }, -1.0f, 1.0f},
      {"sldShFb", [&] { return dsp.PhaseShiftFeedback(); }, -0.9f, 0.9f},
      {"sldShSwpRate", [&] { return dsp.PhaseShiftSweepRate(); }, 0.1f, 1.5f},
      {"sldShSwpRange", [&] { return dsp.PhaseShiftSweepRange(); }, 3.0f, 6.0f},
      {"sldShFreq", [&] { return dsp.PhaseShiftFrequency(); }, -10.0f, 150.0f},  // -10 Hz kept
      {"sldAmplDB", [&] { return dsp.AmplifyDB(); }, -12, 12},
      {"sldEQ(0)", [&] { return dsp.EqualizerBandGainDB(0); }, 12.0f, -12.0f},  // minus the value
      {"sldEQ(6)", [&] { return dsp.EqualizerBandGainDB(6); }, 12.0f, -12.0f},
  };
  for (const auto& c : cases) {
    QSlider& slider = Slider(c.name);
    // The minimum goes first because no slider loads at its minimum, so both moves are real
    // changes that reach the processor.
    slider.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(c.property(), c.atMinimum) << c.name;
    slider.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(c.property(), c.atMaximum) << c.name;
  }
  EXPECT_EQ(Find<QLabel>("lblAmplDB").text(), QStringLiteral("12 dB"));
  Slider("sldAmplDB").triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(Find<QLabel>("lblAmplDB").text(), QStringLiteral("-12 dB"));
}

TEST_F(FXOpts, LoadingRoundsHalvesToEvenAndWritesNothingBack) {
  // These settings are exactly representable in binary, so each scaled value is a true half and
  // tests the tie rule, once downwards and once upwards at least.
  dsp.EchoAmp(0.25f);                 // 2.5 -> 2
  dsp.PhaseShiftWet(0.75f);           // 7.5 -> 8
  dsp.PhaseShiftFrequency(99.5f);     // -> 100
  dsp.PhaseShiftSweepRange(3.25f);    // 32.5 -> 32
  dsp.EqualizerBandGainDB(2, -4.5f);  // slider 4.5 -> 4
  window.Load(dsp);
  EXPECT_EQ(Slider("sldReverbAmp").value(), 2);
  EXPECT_EQ(Slider("sldShWet").value(), 8);
  EXPECT_EQ(Slider("sldShFreq").value(), 100);
  EXPECT_EQ(Slider("sldShSwpRange").value(), 32);
  EXPECT_EQ(Band(2).value(), 4);
  // Moving a slider normally writes to the processor. If loading did so too, 0.25 would come back
  // as 0.2 and 0.75 as 0.8, merely from opening the window.
  EXPECT_EQ(dsp.EchoAmp(), 0.25f);
  EXPECT_EQ(dsp.PhaseShiftWet(), 0.75f);
  EXPECT_EQ(dsp.PhaseShiftFrequency(), 99.5f);
  EXPECT_EQ(dsp.PhaseShiftSweepRange(), 3.25f);
  EXPECT_EQ(dsp.EqualizerBandGainDB(2), -4.5f);
}

TEST_F(FXOpts, AClickOnTheTrackAppliesTheValueAsADragDoes) {
  window.Load(dsp);
  ASSERT_NO_FATAL_FAILURE(ShowOnTab(1, "picShift"));

  QSlider& rate = Slider("sldShSwpRate");
  // A drag: the thumb held and moved.
  rate.setSliderDown(true);
  // Moving the thumb while it is held must already write the value, before the release.
  rate.setSliderPosition(13);
  EXPECT_EQ(dsp.PhaseShiftSweepRate(), 1.3f);
  rate.setSliderDown(false);
  // A click on the track left of the thumb moves it one large change toward the click.
  QTest::mouseClick(&rate, Qt::LeftButton, {}, QPoint(3, rate.height() / 2));
  // One page step is 5, so 13 becomes 8, which is 0.8.
  EXPECT_EQ(rate.value(), 8);
  EXPECT_EQ(dsp.PhaseShiftSweepRate(), 0.8f);
}

TEST_F(FXOpts, TheEqualizerPanelAt44100HzHasSevenLabelledBandsSideBySide) {
  // The rate has to be set before Load, as the band labels are worked out from it; without it they
  // read 0 Hz.
  dsp.samplerate(44100);
  dsp.Channels(2);
  window.Load(dsp);
  const char* labels[7] = {"80 Hz", "191 Hz", "455 Hz", "1 kHz", "2 kHz", "6 kHz", "14 kHz"};
  // The panel is 396 wide: the first slider at round(396 / 7 - 30) = 27, then every 30 + 20.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(BandLabel(i).text(), QString::fromLatin1(labels[i])) << i;
    EXPECT_EQ(Band(i).x(), 27 + 50 * i) << i;
    EXPECT_EQ(BandLabel(i).x(), Band(i).x() + 15) << i;
    EXPECT_EQ(Band(i).y(), Band(0).y()) << i;
    // Visibility is asked relative to the panel, since the panel itself is hidden while the echo
    // page is in front.
    EXPECT_TRUE(Band(i).isVisibleTo(&Find<QWidget>("picEQ"))) << i;
  }
  EXPECT_EQ(window.findChild<QSlider*>(QStringLiteral("sldEQ(7)")), nullptr);
}

TEST_F(FXOpts, BeforeTheRateIsKnownEveryBandReadsZeroHertz) {
  window.Load(dsp);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(BandLabel(i).text(), QStringLiteral("0 Hz")) << i;
}

TEST_F(FXOpts, MovingABandRedrawsTheCurveAndTheRightButtonResetsIt) {
  dsp.samplerate(44100);
  dsp.Channels(2);
  window.Load(dsp);
  ASSERT_NO_FATAL_FAILURE(ShowOnTab(2, "picEQ"));
  PictureSurface& curve = Find<PictureBox>("picEQAmp").Surface();
  // The pixel positions and curve heights below hold only for this size, so a different one ends
  // the test here.
  ASSERT_EQ(curve.PixelWidth(), 180);
  ASSERT_EQ(curve.PixelHeight(), 23);

  Band(0).triggerAction(QAbstractSlider::SliderToMinimum);  // dragged to the top
  EXPECT_EQ(dsp.EqualizerBandGainDB(0), 12.0f);
  // Height 23 spans the gain range: +12 dB lies at 0, 0 dB at 11.5 and -12 dB at 23.
  EXPECT_EQ(window.CurvePoints()[0].y, 0.0);
  EXPECT_EQ(curve.Pixel(20, 0), Rgb(188, 34, 1));  // red at the top edge

  Band(6).triggerAction(QAbstractSlider::SliderToMaximum);  // a cut at the bottom
  EXPECT_EQ(dsp.EqualizerBandGainDB(6), -12.0f);
  EXPECT_EQ(window.CurvePoints()[6].y, 23.0);
  // Row 22 is the last row but not quite the gradient's end at 23, so the colour falls just short
  // of pure (0, 204, 0): red is 225 - 225 / 11.5 * 10.5 = 19.6, rounded to 20.
  EXPECT_EQ(curve.Pixel(164, 22), Rgb(20, 201, 3));  // green at the bottom edge

  const QPoint middle(Band(0).width() / 2, Band(0).height() / 2);
  QTest::mouseClick(&Band(0), Qt::RightButton, {}, middle);
  EXPECT_EQ(Band(0).value(), 0);
  EXPECT_EQ(dsp.EqualizerBandGainDB(0), 0.0f);
  EXPECT_EQ(window.CurvePoints()[0].y, 11.5);
  EXPECT_EQ(curve.Pixel(20, 0), Rgb(24, 31, 44));  // back to the middle
  EXPECT_EQ(dsp.EqualizerBandGainDB(6), -12.0f);   // the other bands keep theirs

  // The left button on the track pages toward the click and does not reset.
  Band(6).setValue(5);
  // Near the bottom of an inverted slider is the high end, so the click adds a page step: 5
  // becomes 10, a gain of -10 dB.
  QTest::mouseClick(&Band(6), Qt::LeftButton, {}, QPoint(middle.x(), Band(6).height() - 3));
  EXPECT_EQ(Band(6).value(), 10);
  EXPECT_EQ(dsp.EqualizerBandGainDB(6), -10.0f);
}

TEST_F(FXOpts, AChangeReachesTheNextProcessedBlock) {
  dsp.samplerate(44100);
  dsp.Channels(2);
  // The amplifier has to be switched on in the processor; moving its slider sets only the amount.
  dsp.EffectsUsed(clsDSP::kAmplify);
  window.Load(dsp);
  std::vector<int16_t> block{20000, -20000};
  // 0 dB leaves the block unchanged, so the second pass over the same vector still starts from
  // 20000.
  Slider("sldAmplDB").setValue(0);
  dsp.ProcessSamples(block);
  EXPECT_EQ(block, (std::vector<int16_t>{20000, -20000}));
  Slider("sldAmplDB").setValue(6);
  dsp.ProcessSamples(block);
  // 6 dB is a factor of about 1.995, so 20000 would become about 39905; both samples are held at
  // the ends of the 16-bit range.
  EXPECT_EQ(block, (std::vector<int16_t>{32767, -32768}));
}

TEST_F(FXOpts, EscAndCloseCloseTheWindowButEnterDoesNot) {
  window.Load(dsp);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_TRUE(window.isVisible());
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());

  // Closing only hides the window, so the same object can be shown again.
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(&Find<QPushButton>("cmdClose"), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

TEST(FXOptsShowEx, LoadsCentresOnTheOwnerAndRunsModally) {
  clsDSP dsp;
  QWidget owner;
  owner.setGeometry(200, 150, 600, 400);
  frmFXOpts window;
  bool ran = false;
  // The hook stands in for the modal run, so the checks see the window fully prepared: loaded,
  // modal and placed. They would be skipped silently if it were never called, hence the flag.
  frmFXOpts::SetModalHook([&](frmFXOpts& shown) {
    ran = true;
    EXPECT_EQ(&shown, &window);
    EXPECT_EQ(shown.Effects(), &dsp);
    EXPECT_EQ(shown.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(shown.findChild<QSlider*>(QStringLiteral("sldReverbLen"))->value(), 100);
    // One pixel of slack, both axes together, allows for the rounding of centres when sizes are
    // halved.
    EXPECT_LE((shown.geometry().center() - owner.geometry().center()).manhattanLength(), 1);
  });
  window.ShowEx(dsp, &owner);
  // The hook is static and captures this test's locals by reference, so it must be cleared before
  // they go out of scope.
  frmFXOpts::SetModalHook(nullptr);
  EXPECT_TRUE(ran);
}

// The real modal run: the event loop goes on inside ShowEx (a timer fires there), the owner is
// blocked, and ShowEx returns once "Close" is pressed, leaving the window hidden.
TEST(FXOptsShowEx, RunsTheEventLoopWhileOpenAndReturnsOnClose) {
  clsDSP dsp;
  QWidget owner;
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  frmFXOpts window;
  bool sawItOpen = false;
  // No events are processed between here and ShowEx, so this zero timer can fire only in the loop
  // ShowEx runs. It also has to press Close, or ShowEx would not return.
  QTimer::singleShot(0, &window, [&] {
    sawItOpen = window.isVisible() && QApplication::activeModalWidget() == &window;
    window.findChild<QSlider*>(QStringLiteral("sldReverbLen"))->setValue(250);
    window.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
  });
  window.ShowEx(dsp, &owner);
  EXPECT_TRUE(sawItOpen);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(dsp.EchoLength(), 250);  // closing keeps every change
}

}  // namespace
}  // namespace melvora
