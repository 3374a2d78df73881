#include "player/SeekBar.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <algorithm>

#include "player/SliderScale.h"
#include "player/TimeText.h"
#include "ui/LayoutUnits.h"

namespace melvora {
namespace {

// The bounds that hold the slider's left edge while the user moves it: past the end of its
// travel, up to the window's right side.
constexpr double kSliderMinLeft = 120.0;
constexpr double kSliderMaxLeft = 4920.0;
constexpr int kTop = 3120;

const QColor kSliderBlue(0, 0, 255);
const QColor kSliderOverWindow(255, 128, 255);
const QColor kSliderOverTrack(0, 255, 0);

// Mouse places arrive in pixels; the bar's arithmetic is in layout units.
double UnitsX(const QMouseEvent* event) { return event->position().x() * 15.0; }

}  // namespace

SeekBar::SeekBar(QWidget& window) : sliderLeft_(kSliderStart) {
  posTrack_ = new QFrame(&window);
  posTrack_->setObjectName(QStringLiteral("PosTrack"));
  posTrack_->setGeometry(Px(120), Px(kTop), Px(3615), Px(135));
  posTrack_->setAutoFillBackground(true);
  QPalette grey = posTrack_->palette();
  grey.setColor(QPalette::Window, QColor(64, 64, 64));
  posTrack_->setPalette(grey);
  posTrack_->setToolTip(QStringLiteral("Position Bar"));
  posTrack_->setMouseTracking(true);
  posTrack_->installEventFilter(this);

  posSlider_ = new QPushButton(&window);
  posSlider_->setObjectName(QStringLiteral("PosSlider"));
  posSlider_->setGeometry(Px(kSliderStart), Px(kTop), Px(375), Px(195));
  posSlider_->setFlat(true);
  posSlider_->setAutoFillBackground(true);
  posSlider_->setFocusPolicy(Qt::NoFocus);
  posSlider_->setToolTip(QStringLiteral("Position Slider"));
  // Movement over the slider holds it in its bounds also when no button is down.
  posSlider_->setMouseTracking(true);
  posSlider_->installEventFilter(this);
  posSlider_->raise();
  SliderColour(kSliderBlue);
}

void SeekBar::PlaceSlider(double left) {
  // The position tick places the slider every 10 ms, where it mostly stands already.
  if (left == sliderLeft_) return;
  sliderLeft_ = left;
  posSlider_->move(Px(left), posSlider_->y());
}

void SeekBar::ClampSliderLeft() {
  PlaceSlider(std::clamp(sliderLeft_, kSliderMinLeft, kSliderMaxLeft));
}

void SeekBar::MouseOverWindow() { SliderColour(kSliderOverWindow); }

void SeekBar::SliderColour(const QColor& colour) {
  QPalette palette = posSlider_->palette();
  palette.setColor(QPalette::Button, colour);
  palette.setColor(QPalette::Window, colour);
  posSlider_->setPalette(palette);
}

void SeekBar::OnSliderDown(double x) {
  sliderDragging_ = true;
  dragStartX_ = static_cast<int16_t>(std::clamp(RoundHalfEven(x), -32768.0, 32767.0));
  emit SeekStarted();
}

void SeekBar::OnSliderMove(double x) {
  if (sliderDragging_) PlaceSlider(sliderLeft_ + x - dragStartX_);
  ClampSliderLeft();
}

void SeekBar::OnSliderUp(double x) {
  PlaceSlider(sliderLeft_ + x - dragStartX_);
  sliderDragging_ = false;
  ClampSliderLeft();
  emit SeekFinished(sliderLeft_);
}

void SeekBar::OnTrackDown(double x) {
  emit SeekStarted();
  PlaceSlider(x);
  ClampSliderLeft();
  emit SeekFinished(sliderLeft_);
}

bool SeekBar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                     type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
  if (!mouse) return QObject::eventFilter(watched, event);
  auto* m = static_cast<QMouseEvent*>(event);
  if (watched == posSlider_) {
    // A button takes a double-click's second press as a press of its own, so a double-click
    // on the slider is two drags.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
      OnSliderDown(UnitsX(m));
    else if (type == QEvent::MouseMove)
      OnSliderMove(UnitsX(m));
    else
      OnSliderUp(UnitsX(m));
  } else if (watched == posTrack_) {
    // The bar, like a picture, reports a double-click's second press as the double-click
    // alone: one mouse down.
    if (type == QEvent::MouseButtonPress)
      OnTrackDown(UnitsX(m));
    else if (type == QEvent::MouseMove)
      SliderColour(kSliderOverTrack);
  }
  // The controls go on to handle the event as their own.
  return QObject::eventFilter(watched, event);
}

}  // namespace melvora
