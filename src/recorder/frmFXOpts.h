#pragma once
// The effects settings window: one page per effect (Echo, Phase Shift, Equalizer, Amplifier)
// chosen with a tab strip, sliders whose every change is written at once into the caller's
// effects processor, and the equalizer's response drawn as a coloured curve.
//
// Entry point: ShowEx(dsp, owner). It sets the sliders from dsp (writing nothing back), shows
// the window modally over owner (centred on it) and returns when the window is closed ("Close",
// Esc or the close box). A caller makes a fresh window for each opening and destroys it after
// ShowEx returns, e.g. from the recorder's handler:
//     frmFXOpts settings;
//     settings.ShowEx(clsEffects, this);
// While the window is open, the caller's event loop keeps running inside ShowEx, so capture
// blocks go on arriving and are processed with each new value from the next block on.
//
// Ownership: the window does not own dsp and keeps no copy of its values; dsp must outlive the
// window (or the window must be closed first). Qt's parent-child tree owns the controls. The
// window has no Qt parent: owner only places and blocks.
//
// Threading: the user-interface thread only. The processor needs no lock for these writes:
// its blocks are processed on this same thread (the capture device's thread only fills
// buffers and posts their notifications to the event loop, which raises the capture engine's
// GotData here), so a slider change always falls between two blocks and reaches the next one.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "recorder/EqCurve.h"

class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QTabBar;

namespace melvora {

class PictureBox;
class clsDSP;

class frmFXOpts : public QDialog {
  Q_OBJECT
 public:
  explicit frmFXOpts(QWidget* parent = nullptr);
  ~frmFXOpts() override;

  frmFXOpts(const frmFXOpts&) = delete;
  frmFXOpts& operator=(const frmFXOpts&) = delete;

  // Loads the window for dsp and shows it modally over owner (may be null); returns when the
  // window is closed. Every slider change is written to dsp as it happens.
  void ShowEx(clsDSP& dsp, QWidget* owner);

  // ShowEx without showing: keeps dsp, shows the Echo page, sets the sliders and the amplifier
  // label, builds the equalizer panel and draws its curve. For tests, and for a caller that
  // shows the window its own way.
  void Load(clsDSP& dsp);

  // Tests never wait on the modal run: a hook installed here is called with the loaded,
  // placed window instead of running it, and ShowEx returns when the hook does. An empty hook
  // restores the real modal run.
  using ModalHook = std::function<void(frmFXOpts& window)>;
  static void SetModalHook(ModalHook hook);

  // The instance being edited; null before the first Load.
  clsDSP* Effects() const noexcept { return dsp_; }
  // The curve's points of the last DrawEQCurve, element 0 for band 1.
  const std::vector<EqCurvePoint>& CurvePoints() const noexcept { return curve_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Layout (frmFXOpts_layout.cpp).
  void BuildWindow();
  void BuildEchoPanel();
  void BuildShiftPanel();
  void BuildEqualizerPage();
  void BuildAmplifierPanel();
  QSlider* MakeSlider(QWidget* parent, const char* name, int minimum, int maximum,
                      Qt::Orientation orientation = Qt::Horizontal);
  QSlider* MakeBandSlider(int32_t index);
  QLabel* MakeBandLabel(int32_t index);

  // Behaviour (frmFXOpts.cpp).
  void StripClick();
  void BuildEqualizerPanel();
  void DrawEQCurve();
  void OnAmplifier(int value);
  void OnBand(int32_t index);
  // The slider's handler runs on every change of its value: a drag, a click on its track, a
  // key or the wheel.
  void ConnectSlider(QSlider* slider, std::function<void(int)> handler);
  // A position from dsp: rounded half to even and held within the slider's range; the
  // slider's handler does not run.
  static void SetPosition(QSlider& slider, double value);

  clsDSP* dsp_ = nullptr;
  std::vector<EqCurvePoint> curve_;

  // Controls (children of this window).
  QTabBar* strip_ = nullptr;
  QFrame* picReverb_ = nullptr;
  QFrame* picShift_ = nullptr;
  QFrame* picEQ_ = nullptr;
  QFrame* picAmpl_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QSlider* sldReverbLen_ = nullptr;
  QSlider* sldReverbAmp_ = nullptr;
  QSlider* sldShDry_ = nullptr;
  QSlider* sldShWet_ = nullptr;
  QSlider* sldShFb_ = nullptr;
  QSlider* sldShSwpRate_ = nullptr;
  QSlider* sldShSwpRange_ = nullptr;
  QSlider* sldShFreq_ = nullptr;
  QSlider* sldAmplDB_ = nullptr;
  QLabel* lblAmplDB_ = nullptr;
  PictureBox* picEQAmp_ = nullptr;
  // The band sliders and their labels, same indices; element 0 is made with the layout, the
  // others by BuildEqualizerPanel.
  std::vector<QSlider*> sldEQ_;
  std::vector<QLabel*> lblEQID_;
};

}  // namespace melvora
