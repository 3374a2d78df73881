#include "recorder/frmFXOpts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "dsp/SampleMath.h"
#include "dsp/clsDSP.h"
#include "platform/drawing/picture_box.h"

namespace melvora {
namespace {

// The band sliders stand side by side this far apart; each label starts this far into its
// slider.
constexpr int kBandGap = 20;
constexpr int kBandLabelIndent = 15;

frmFXOpts::ModalHook& Hook() {
  static frmFXOpts::ModalHook hook;
  return hook;
}

// A slider value in tenths: the quotient rounded once to the nearest float.
float Tenths(int value) noexcept { return static_cast<float>(value) / 10.0f; }

}  // namespace

frmFXOpts::frmFXOpts(QWidget* parent) : QDialog(parent) {
  BuildWindow();
  connect(strip_, &QTabBar::currentChanged, this, [this] { StripClick(); });
  ConnectSlider(sldReverbLen_, [this](int v) { dsp_->EchoLength(v); });
  ConnectSlider(sldReverbAmp_, [this](int v) { dsp_->EchoAmp(Tenths(v)); });
  ConnectSlider(sldShDry_, [this](int v) { dsp_->PhaseShiftDry(Tenths(v)); });
  ConnectSlider(sldShWet_, [this](int v) { dsp_->PhaseShiftWet(Tenths(v)); });
  ConnectSlider(sldShFb_, [this](int v) { dsp_->PhaseShiftFeedback(Tenths(v)); });
  ConnectSlider(sldShSwpRate_, [this](int v) { dsp_->PhaseShiftSweepRate(Tenths(v)); });
  ConnectSlider(sldShSwpRange_, [this](int v) { dsp_->PhaseShiftSweepRange(Tenths(v)); });
  ConnectSlider(sldShFreq_, [this](int v) { dsp_->PhaseShiftFrequency(static_cast<float>(v)); });
  ConnectSlider(sldAmplDB_, [this](int v) { OnAmplifier(v); });
  ConnectSlider(sldEQ_[0], [this](int) { OnBand(0); });
  connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
  StripClick();
}

frmFXOpts::~frmFXOpts() = default;

void frmFXOpts::SetModalHook(ModalHook hook) { Hook() = std::move(hook); }

void frmFXOpts::ShowEx(clsDSP& dsp, QWidget* owner) {
  Load(dsp);
  QWidget* ownerWindow = owner ? owner->window() : nullptr;
  if (ownerWindow) move(ownerWindow->frameGeometry().center() - rect().center());
  // Modal to the whole program, so the caller's window (and every other) waits; the event
  // loop, and with it the capture, runs on inside exec.
  setWindowModality(Qt::ApplicationModal);
  if (Hook()) {
    Hook()(*this);
    return;
  }
  if (ownerWindow) {
    winId();  // creates the native window, so it can be tied to its owner
    if (windowHandle() && ownerWindow->windowHandle()) {
      windowHandle()->setTransientParent(ownerWindow->windowHandle());
    }
  }
  exec();
}

void frmFXOpts::Load(clsDSP& dsp) {
  dsp_ = &dsp;
  curve_.assign(static_cast<std::size_t>(dsp.EqualizerBands()), EqCurvePoint{});
  StripClick();
  // Float products, as the properties are floats; a position written here runs no handler.
  SetPosition(*sldReverbAmp_, dsp.EchoAmp() * 10.0f);
  SetPosition(*sldReverbLen_, dsp.EchoLength());
  SetPosition(*sldShDry_, dsp.PhaseShiftDry() * 10.0f);
  SetPosition(*sldShWet_, dsp.PhaseShiftWet() * 10.0f);
  SetPosition(*sldShFb_, dsp.PhaseShiftFeedback() * 10.0f);
  SetPosition(*sldShFreq_, dsp.PhaseShiftFrequency());
  SetPosition(*sldShSwpRange_, dsp.PhaseShiftSweepRange() * 10.0f);
  SetPosition(*sldShSwpRate_, dsp.PhaseShiftSweepRate() * 10.0f);
  SetPosition(*sldAmplDB_, dsp.AmplifyDB());
  // Once, so that the label shows the gain (this writes the same gain again).
  OnAmplifier(sldAmplDB_->value());
  BuildEqualizerPanel();
}

void frmFXOpts::StripClick() {
  const QString key = strip_->tabData(strip_->currentIndex()).toString();
  const struct {
    const char* key;
    QFrame* panel;
  } pages[] = {{"ECHO", picReverb_}, {"SHIFT", picShift_}, {"EQ", picEQ_}, {"AMPL", picAmpl_}};
  const auto chosen = std::find_if(std::begin(pages), std::end(pages), [&](const auto& page) {
    return key == QLatin1String(page.key);
  });
  if (chosen == std::end(pages)) return;
  for (const auto& page : pages) page.panel->setVisible(page.panel == chosen->panel);
}

void frmFXOpts::BuildEqualizerPanel() {
  const auto n = static_cast<std::size_t>(std::max(dsp_->EqualizerBands(), int32_t{1}));
  const int width = sldEQ_[0]->width();
  const int first = dsp::RoundHalfEven(static_cast<double>(picEQ_->width()) / n - width);
  // Element 0 comes with the layout; the others are made here once. A window loaded again for
  // an instance with fewer bands drops the ones it no longer needs.
  while (sldEQ_.size() < n) {
    const auto index = static_cast<int32_t>(sldEQ_.size());
    sldEQ_.push_back(MakeBandSlider(index));
    lblEQID_.push_back(MakeBandLabel(index));
    ConnectSlider(sldEQ_.back(), [this, index](int) { OnBand(index); });
    sldEQ_.back()->setVisible(true);
    lblEQID_.back()->setVisible(true);
  }
  while (sldEQ_.size() > n) {
    sldEQ_.back()->hide();
    sldEQ_.back()->deleteLater();
    lblEQID_.back()->hide();
    lblEQID_.back()->deleteLater();
    sldEQ_.pop_back();
    lblEQID_.pop_back();
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int left = i == 0 ? first : sldEQ_[i - 1]->x() + width + kBandGap;
    sldEQ_[i]->move(left, sldEQ_[i]->y());
    lblEQID_[i]->move(left + kBandLabelIndent, lblEQID_[i]->y());
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto band = static_cast<int32_t>(i);
    SetPosition(*sldEQ_[i], -dsp_->EqualizerBandGainDB(band));
    lblEQID_[i]->setText(BandLabelText(dsp_->EqualizerBandFrequency(band)));
  }
  DrawEQCurve();
}

void frmFXOpts::DrawEQCurve() {
  std::vector<int32_t> sliders;
  sliders.reserve(sldEQ_.size());
  for (const QSlider* slider : sldEQ_) sliders.push_back(slider->value());
  curve_ = melvora::DrawEQCurve(picEQAmp_->Surface(), sliders);
}

void frmFXOpts::OnAmplifier(int value) {
  dsp_->AmplifyDB(value);
  lblAmplDB_->setText(QString::number(value) + QStringLiteral(" dB"));
}

void frmFXOpts::OnBand(int32_t index) {
  dsp_->EqualizerBandGainDB(index,
                            static_cast<float>(-sldEQ_[static_cast<std::size_t>(index)]->value()));
  DrawEQCurve();
}

void frmFXOpts::ConnectSlider(QSlider* slider, std::function<void(int)> handler) {
  connect(slider, &QSlider::valueChanged, this, [this, handler = std::move(handler)](int value) {
    if (dsp_) handler(value);  // nothing to edit before the first Load
  });
}

void frmFXOpts::SetPosition(QSlider& slider, double value) {
  const double held = std::isnan(value)
                          ? slider.minimum()
                          : std::clamp(value, double(slider.minimum()), double(slider.maximum()));
  const QSignalBlocker quiet(slider);
  slider.setValue(dsp::RoundHalfEven(held));
}

void frmFXOpts::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cmdClose_->click();  // the window's cancel button
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frmFXOpts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    const auto band = std::find(sldEQ_.begin(), sldEQ_.end(), watched);
    if (band != sldEQ_.end() && dsp_) {
      // The right button sets the band back to 0 dB.
      SetPosition(**band, 0.0);
      OnBand(static_cast<int32_t>(band - sldEQ_.begin()));
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace melvora
