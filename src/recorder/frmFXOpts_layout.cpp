// The controls of the effects settings window and their places (pixels). The pages keep the
// order of their settings; the band sliders and labels are placed by BuildEqualizerPanel.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>

#include "platform/drawing/picture_box.h"
#include "recorder/frmFXOpts.h"

namespace melvora {
namespace {

// Creates the widgets of the effects settings window at fixed pixel positions and leaves their
// deletion to Qt's parent-child ownership. BuildWindow drives the work: it makes the tab strip and
// the four panels, has one builder fill each panel, then sizes the window around the result. The
// builders keep the sliders in members, while captions that are not needed again are reachable
// only through their parent. The equalizer page starts with band 0 alone; MakeBandSlider and
// MakeBandLabel take an index so that further bands can be made alike.
constexpr int kMargin = 8;
constexpr int kPanelWidth = 396;
constexpr int kPanelHeight = 204;
constexpr int kSliderHeight = 26;  // horizontal sliders
constexpr int kLabelHeight = 16;

// Band sliders: vertical, 30 pixels wide; labels under them.
constexpr int kBandWidth = 30;
constexpr int kBandTop = 56;
constexpr int kBandHeight = 116;
// 56 + 116 + 2 = 174, so the 16-pixel labels end at 190, inside the 204-pixel panel.
constexpr int kBandLabelTop = kBandTop + kBandHeight + 2;
constexpr int kBandLabelWidth = 48;

// The parent owns the label, so a caller may drop the returned pointer. The height is fixed, and
// text wider than width is cut off rather than wrapped.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(left, top, width, kLabelHeight);
  label->setAlignment(align);
  return label;
}

QFrame* MakePanel(QWidget* parent, const char* name, int top) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  panel->setGeometry(kMargin, top, kPanelWidth, kPanelHeight);
  return panel;
}

}  // namespace

// Sets no geometry: each caller places the slider itself. The name is copied into a QString, so it
// need only live for the call.
QSlider* frmFXOpts::MakeSlider(QWidget* parent, const char* name, int minimum, int maximum,
                               Qt::Orientation orientation) {
  auto* slider = new QSlider(orientation, parent);
  slider->setObjectName(QString::fromLatin1(name));
  // A new slider holds 0, and setRange moves that to the nearest allowed value: 0 stays for -12 to
  // 12, but 1 to 1000 starts at 1 and 30 to 60 starts at 30.
  slider->setRange(minimum, maximum);
  slider->setSingleStep(1);
  slider->setPageStep(5);
  slider->setTracking(true);  // a value is applied while the thumb is dragged
  return slider;
}

void frmFXOpts::BuildWindow() {
  setObjectName(QStringLiteral("frmFXOpts"));
  setWindowTitle(QStringLiteral("effects settings"));
  // A tool window: title and close box only, not in the task bar.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  strip_ = new QTabBar(this);
  strip_->setObjectName(QStringLiteral("strip"));
  strip_->setDrawBase(false);
  strip_->setExpanding(false);
  const struct {
    const char* caption;
    const char* key;
  } tabs[] = {
      {"Echo", "ECHO"}, {"Phase Shift", "SHIFT"}, {"Equalizer", "EQ"}, {"Amplifier", "AMPL"}};
  for (const auto& tab : tabs) {
    const int index = strip_->addTab(QString::fromLatin1(tab.caption));
    // The key identifies the page independently of the caption, so a caption can be reworded
    // without touching it.
    strip_->setTabData(index, QString::fromLatin1(tab.key));
  }
  // Asked for only after the tabs are added, since the hint depends on them as well as on the font
  // and style. Everything below the strip is placed from this height.
  const int stripHeight = strip_->sizeHint().height();
  strip_->setGeometry(kMargin, kMargin, kPanelWidth, stripHeight);

  const int panelTop = kMargin + stripHeight;
  // The four panels fill the same rectangle, so only one can be seen at a time. They must exist
  // before the builders run, which use these pointers as parents.
  picReverb_ = MakePanel(this, "picReverb", panelTop);
  picShift_ = MakePanel(this, "picShift", panelTop);
  picEQ_ = MakePanel(this, "picEQ", panelTop);
  picAmpl_ = MakePanel(this, "picAmpl", panelTop);
  BuildEchoPanel();
  BuildShiftPanel();
  BuildEqualizerPage();
  BuildAmplifierPanel();

  cmdClose_ = new QPushButton(QStringLiteral("Close"), this);
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  // Enter must not close the window; only Esc (keyPressEvent) presses this button.
  cmdClose_->setAutoDefault(false);
  cmdClose_->setDefault(false);
  const int closeTop = panelTop + kPanelHeight + kMargin;
  cmdClose_->setGeometry(kMargin + kPanelWidth - 80, closeTop, 80, 25);

  // The width is 396 + 2 * 8 = 412. The height follows the strip: a 30-pixel strip puts the button
  // at 250 and gives 283.
  setFixedSize(kPanelWidth + 2 * kMargin, closeTop + 25 + kMargin);
}

void frmFXOpts::BuildEchoPanel() {
  QFrame* p = picReverb_;
  const int width = kPanelWidth - 24;
  MakeLabel(p, QStringLiteral("Length (ms):"), 12, 14, width);
  sldReverbLen_ = MakeSlider(p, "sldReverbLen", 1, 1000);
  sldReverbLen_->setGeometry(12, 32, width, kSliderHeight);
  MakeLabel(p, QStringLiteral("1 ms"), 12, 60, 80);
  MakeLabel(p, QStringLiteral("1000 ms"), 12 + width - 80, 60, 80,
            Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(p, QStringLiteral("Amplifier:"), 12, 96, width);
  sldReverbAmp_ = MakeSlider(p, "sldReverbAmp", 1, 9);
  sldReverbAmp_->setGeometry(12, 114, width, kSliderHeight);
}

void frmFXOpts::BuildShiftPanel() {
  QFrame* p = picShift_;
  const int columnWidth = 176;
  // The columns start at 12 and 208; the right one ends at 384, leaving the same 12-pixel margin
  // as on the left.
  const int columns[2] = {12, 12 + columnWidth + 20};
  const struct {
    QSlider** slider;
    const char* name;
    const char* caption;
    int minimum;
    int maximum;
  } rows[] = {
      {&sldShDry_, "sldShDry", "Dry:", -10, 10},
      {&sldShWet_, "sldShWet", "Wet:", -10, 10},
      {&sldShFb_, "sldShFb", "Feedback:", -9, 9},
      {&sldShSwpRate_, "sldShSwpRate", "Sweep Rate:", 1, 15},
      {&sldShSwpRange_, "sldShSwpRange", "Sweep Range:", 30, 60},
      {&sldShFreq_, "sldShFreq", "Frequency:", -10, 150},
  };
  // Three settings per column, read down the left column first.
  for (int i = 0; i < 6; ++i) {
    // Setting 4 (Sweep Range) has i / 3 = 1 and i % 3 = 1, so it lands at left 208, top 56. The
    // last row's sliders end at 146, above the credits at 156.
    const int left = columns[i / 3];
    const int top = 8 + (i % 3) * 48;
    MakeLabel(p, QString::fromLatin1(rows[i].caption), left, top, columnWidth);
    *rows[i].slider = MakeSlider(p, rows[i].name, rows[i].minimum, rows[i].maximum);
    (*rows[i].slider)->setGeometry(left, top + kLabelHeight, columnWidth, kSliderHeight);
  }
  auto* credits =
      new QLabel(QStringLiteral("Phase shifter: four swept all-pass stages with feedback. "
                                "Background on the design: www.musicdsp.org"),
                 p);
  credits->setGeometry(12, 156, kPanelWidth - 24, 36);
  credits->setWordWrap(true);
  credits->setTextInteractionFlags(Qt::NoTextInteraction);
}

void frmFXOpts::BuildEqualizerPage() {
  QFrame* p = picEQ_;
  picEQAmp_ = new PictureBox(p);
  picEQAmp_->setObjectName(QStringLiteral("picEQAmp"));
  picEQAmp_->setFrameStyle(QFrame::Box | QFrame::Plain);
  picEQAmp_->setLineWidth(1);
  picEQAmp_->setGeometry((kPanelWidth - 182) / 2, 8, 182, 25);  // 180 x 23 inside
  auto* range = MakeLabel(p, QStringLiteral("[-12;12] dB"), 8, 36, 100);
  range->setObjectName(QStringLiteral("lbl12DB"));
  // Slider and label are added as a pair, so one index finds both for a band.
  sldEQ_.push_back(MakeBandSlider(0));
  lblEQID_.push_back(MakeBandLabel(0));
}

QSlider* frmFXOpts::MakeBandSlider(int32_t index) {
  // The array must be a named local: constData() points into it until MakeSlider has copied the
  // name.
  const QByteArray name = "sldEQ(" + QByteArray::number(index) + ")";
  QSlider* slider = MakeSlider(picEQ_, name.constData(), -12, 12, Qt::Vertical);
  // -12 (a boost of 12 dB) at the top; keys and the wheel move the thumb the way they point.
  slider->setInvertedAppearance(true);
  slider->setInvertedControls(true);
  // Every band starts at left 0, so bands overlap until they are moved apart.
  slider->setGeometry(0, kBandTop, kBandWidth, kBandHeight);
  // The window's eventFilter sees this slider's events before the slider does.
  slider->installEventFilter(this);
  return slider;
}

QLabel* frmFXOpts::MakeBandLabel(int32_t index) {
  QLabel* label = MakeLabel(picEQ_, QStringLiteral("0 Hz"), 0, kBandLabelTop, kBandLabelWidth);
  label->setObjectName(QStringLiteral("lblEQID(%1)").arg(index));
  return label;
}

void frmFXOpts::BuildAmplifierPanel() {
  QFrame* p = picAmpl_;
  MakeLabel(p, QStringLiteral("Amplify by:"), 12, 40, 80);
  sldAmplDB_ = MakeSlider(p, "sldAmplDB", -12, 12);
  // Top 35 centres the 26-pixel slider on the 16-pixel labels at 40: both have their middle at 48.
  sldAmplDB_->setGeometry(96, 35, 220, kSliderHeight);
  lblAmplDB_ = MakeLabel(p, QStringLiteral("dB"), 324, 40, 60);
  lblAmplDB_->setObjectName(QStringLiteral("lblAmplDB"));
}

}  // namespace melvora
