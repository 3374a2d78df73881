// The oscilloscope window: its controls, the device list, the minimum size and the layout.
// The capture itself is in BaseCapture.cpp.
#include "scope/Base.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QMetaObject>
#include <QPalette>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "platform/drawing/picture_box.h"
#include "scope/MinMaxProc.h"
#include "ui/CaptureServerText.h"

namespace melvora {

using namespace platform;

namespace {

// Outer size of a newly loaded window, and the places of its controls (pixels).
constexpr int kOuterWidth = 348;
constexpr int kOuterHeight = 145;
constexpr int kMargin = 8;
constexpr int kScopeTop = 40;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 5;
constexpr int kShapeLeft = 232;
constexpr int kShapeWidth = 65;
constexpr int kShapeHeight = 23;
// Dark blue, for the marker whose size is the smallest client area.
constexpr QRgb kShapeColour = qRgb(0, 0, 128);

Base::MessageBoxHook& Hook() {
  static Base::MessageBoxHook hook;
  return hook;
}

int32_t ToColour(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

// The title bar's colours stand for the traces: the caption text colour behind them and the
// active caption colour for the pen. Qt has no caption colours of its own; the highlight pair
// of the palette is the one the desktop themes draw active titles with.
int32_t CaptionTextColour() {
  return ToColour(QApplication::palette().color(QPalette::Active, QPalette::HighlightedText));
}
int32_t ActiveCaptionColour() {
  return ToColour(QApplication::palette().color(QPalette::Active, QPalette::Highlight));
}

}  // namespace

void Base::SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

void Base::Message(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  const QString title = QStringLiteral("Ack!");
  if (Hook()) {
    Hook()(icon, title, text);
    return;
  }
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

Base::Base() : QWidget(nullptr) {
  setObjectName(QStringLiteral("Base"));
  setWindowTitle(QStringLiteral("Osciloscópio"));
  // A title bar with neither close, minimise nor maximise buttons: "Sai" closes the window.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Until the window manager has framed the window its outer size is its client size.
  resize(kOuterWidth, kOuterHeight);
  BuildControls();
  poll_.setTimerType(Qt::PreciseTimer);
  connect(&poll_, &QTimer::timeout, this, [this] { CaptureLoop(); });

  // The load.
  InitDevices();
  if (loadFailed_) return;
  ComputeMinimumSize();
  // The marker has done its one job; after the first resize the device list covers it anyway.
  shape_->hide();
  window_ = AttachWindow(this);
  minMaxProc_ = std::make_unique<MinMaxProc>(window_, MinWidth, MinHeight);
}

Base::~Base() { StopInput(); }

void Base::BuildControls() {
  // The marker first, so that the widened device list lies over it after the first resize.
  shape_ = new QFrame(this);
  shape_->setObjectName(QStringLiteral("Shape"));
  shape_->setFrameShape(QFrame::NoFrame);
  shape_->setGeometry(kShapeLeft, kMargin, kShapeWidth, kShapeHeight);
  shape_->setAutoFillBackground(true);
  QPalette shapePalette = shape_->palette();
  shapePalette.setColor(QPalette::Window, QColor(kShapeColour));
  shape_->setPalette(shapePalette);

  devicesBox_ = new QComboBox(this);
  devicesBox_->setObjectName(QStringLiteral("DevicesBox"));
  devicesBox_->setEditable(false);
  devicesBox_->move(kMargin, kMargin);
  devicesBox_->resize(kShapeLeft - 2 * kMargin, devicesBox_->sizeHint().height());

  const int32_t back = CaptionTextColour();
  const int32_t pen = ActiveCaptionColour();
  const int scopeWidth = (kOuterWidth - 13) / 2;
  for (int i = 0; i < 2; ++i) {
    auto* box = new PictureBox(this);
    box->setObjectName(QStringLiteral("Scope(%1)").arg(i));
    box->setGeometry(kMargin + i * (scopeWidth + 1), kScopeTop, scopeWidth, kOuterHeight - 75);
    PictureSurface& surface = box->Surface();
    surface.BackColor(back);
    surface.ForeColor(pen);
    surface.Cls();
    scope_[i] = box;
  }

  stuff_ = new QFrame(this);
  stuff_->setObjectName(QStringLiteral("Stuff"));
  stuff_->setFrameShape(QFrame::NoFrame);
  stuff_->setGeometry(kMargin, kOuterHeight - kButtonHeight - 3,
                      4 * kButtonWidth + 3 * kButtonGap, kButtonHeight);
  auto place = [](QWidget* w, int slot) {
    w->setGeometry(slot * (kButtonWidth + kButtonGap), 0, kButtonWidth, kButtonHeight);
  };
  startButton_ = new QPushButton(QStringLiteral("Liga"), stuff_);
  startButton_->setObjectName(QStringLiteral("StartButton"));
  place(startButton_, 0);
  stopButton_ = new QPushButton(QStringLiteral("Desliga"), stuff_);
  stopButton_->setObjectName(QStringLiteral("StopButton"));
  stopButton_->setEnabled(false);
  place(stopButton_, 1);
  flicker_ = new QCheckBox(QStringLiteral("Ajustar"), stuff_);
  flicker_->setObjectName(QStringLiteral("Flicker"));
  flicker_->setChecked(false);
  place(flicker_, 2);
  command1_ = new QPushButton(QStringLiteral("Sai"), stuff_);
  command1_->setObjectName(QStringLiteral("Command1"));
  QFont bold = command1_->font();
  bold.setBold(true);
  command1_->setFont(bold);
  place(command1_, 3);

  connect(startButton_, &QPushButton::clicked, this, [this] { StartButtonClick(); });
  connect(stopButton_, &QPushButton::clicked, this, [this] { StopButtonClick(); });
  connect(flicker_, &QCheckBox::clicked, this, [this] { FlickerClick(); });
  connect(command1_, &QPushButton::clicked, this, [this] { close(); });
}

void Base::InitDevices() {
  devicesBox_->clear();
  listedDevices_.clear();
  const UINT count = waveInGetNumDevs();
  for (UINT i = 0; i < count; ++i) {
    WAVEINCAPSA caps{};
    // A device whose capabilities cannot be read offers no format.
    if (waveInGetDevCapsA(i, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    if (!(caps.dwFormats & WAVE_FORMAT_1S08)) continue;
    // The list shows the name up to its first NUL; a name that fills all 32 bytes has none.
    const void* end = std::memchr(caps.szPname, '\0', sizeof caps.szPname);
    const auto length = end ? static_cast<const char*>(end) - caps.szPname
                            : static_cast<std::ptrdiff_t>(sizeof caps.szPname);
    // Devices without the capability are skipped, so the list position and the device index
    // part ways; the index each entry was listed with is the one opened.
    devicesBox_->addItem(QString::fromUtf8(caps.szPname, length));
    listedDevices_.push_back(i);
  }
  if (listedDevices_.empty()) {
    // A sound server that did not answer has told nothing about the devices: it is not
    // claimed that there are none.
    const bool answered = waveInDevicesAnswered();
    const bool reachable = waveInServiceReachable();
    Message(nullptr, QMessageBox::Critical,
            answered     ? QStringLiteral("Voce não tem dispositivo de audio!")
            : !reachable ? QString::fromUtf8(kNoCaptureServerText)
                         : QStringLiteral("O servidor de som não responde! Tente de novo em instantes."));
    // Only this window closes: the player's playlist and a running recording are not ours to
    // end.
    loadFailed_ = true;
    return;
  }
  devicesBox_->setCurrentIndex(0);
}

void Base::ComputeMinimumSize() {
  // The frame is known only once the window manager has framed the window; until then it
  // counts as none, and the sizes are computed again when it is known (FitInitialOuterSize).
  const int frameWidth = frameGeometry().width() - width();
  const int frameHeight = frameGeometry().height() - height();
  MinWidth = shape_->width() + frameWidth;
  MinHeight = shape_->height() + frameHeight;
}

void Base::setVisible(bool visible) {
  if (visible && loadFailed_) return;
  QWidget::setVisible(visible);
}

void Base::closeEvent(QCloseEvent* event) {
  // The device stops before the window goes, whatever block is in progress.
  StopInput();
  event->accept();
}

void Base::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitInitialOuterSize();
}

void Base::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitInitialOuterSize();
}

void Base::FitInitialOuterSize() {
  // The outer size counts the frame, which is known only once the window manager has framed
  // the window; until then (and on platforms without frames) the client area has that size.
  if (initialSizeFitted_) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.isEmpty()) return;
  initialSizeFitted_ = true;
  ComputeMinimumSize();
  resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
}

void Base::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void Base::Layout() {
  ClearScopes();
  const int scaleWidth = width();
  const int scaleHeight = height();
  stuff_->move(stuff_->x(), scaleHeight - stuff_->height() - 3);
  // Below the smallest sizes these come out negative; a control is then 0 pixels.
  const int scopeHeight = std::max(scaleHeight - 75, 0);
  const int scopeWidth = std::max((scaleWidth - 13) / 2, 0);
  PictureBox& left = Scope(0);
  left.setGeometry(left.x(), left.y(), scopeWidth, scopeHeight);
  Scope(1).setGeometry(left.x() + left.width() + 1, left.y(), scopeWidth, scopeHeight);
  devicesBox_->resize(std::max(scaleWidth - 13, 0), devicesBox_->height());
  // 255 units across, 256 down: a byte's value is its height, 0 at the top edge.
  for (PictureBox* box : scope_) box->Surface().Scale(0, 0, 255, 256);

  // The last block is drawn again once the events pending now are handled, so the boxes have
  // settled at their new size. Posted rather than drawn here: a resize arrives from inside
  // Qt's own geometry code, and the event loop is never run from inside an event. Several
  // resizes in a row cost one redraw.
  if (redrawPending_) return;
  redrawPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        redrawPending_ = false;
        if (captureStarted_) DrawScopes();
      },
      Qt::QueuedConnection);
}

}  // namespace melvora
