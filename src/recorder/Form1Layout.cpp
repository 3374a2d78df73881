// The recorder window's controls: their places (in pixels), captions, ranges and initial
// states, and the connections of their events to the handlers in Form1.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>

#include "platform/drawing/picture_box.h"
#include "recorder/Form1.h"
#include "recorder/RateBox.h"
#include "ui/Fonts.h"

namespace melvora {
namespace {

constexpr int kClientWidth = 409;
constexpr int kClientHeight = 376;
constexpr int kStatusHeight = 22;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                  int width) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(left, top, width, 16);
  return label;
}

// A picture box with the sunken border of the platform's picture controls: its drawable area
// is 2 pixels in from each side of its outer size.
PictureBox* MakePicture(QWidget* parent, const char* name, int left, int top, int width,
                        int height, int32_t backColour) {
  auto* box = new PictureBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  box->setLineWidth(2);
  box->setGeometry(left, top, width, height);
  box->Surface().BackColor(backColour);
  box->Surface().Cls();
  return box;
}

int32_t ColourOf(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

}  // namespace

void Form1::BuildWindow() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Wave Recorder"));
  // Tahoma 8.25, through the family that keeps its metrics, so captions fit their controls.
  setFont(DesignFont(QStringLiteral("Tahoma"), 8.25, false));
  setFixedSize(kClientWidth, kClientHeight);
  BuildInput();
  BuildOutput();
  BuildEffectsAndDisplays();
  BuildSettingsAccess();

  sbar_ = new QStatusBar(this);
  sbar_->setObjectName(QStringLiteral("sbar"));
  sbar_->setSizeGripEnabled(false);
  sbar_->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
  panel1_ = new QLabel(QStringLiteral("Tamando do arquivo: 0 Bytes"), sbar_);
  panel1_->setObjectName(QStringLiteral("Panels(1)"));
  panel2_ = new QLabel(QStringLiteral("Duração: 0:00"), sbar_);
  panel2_->setObjectName(QStringLiteral("Panels(2)"));
  sbar_->addWidget(panel1_, 3);
  sbar_->addWidget(panel2_, 2);
  // Shown only once a recording has lost sound; hidden, it takes no room from the other two.
  panel3_ = new QLabel(sbar_);
  panel3_->setObjectName(QStringLiteral("Panels(3)"));
  sbar_->addWidget(panel3_, 2);
  panel3_->hide();
  // Shown only while a recording runs short of disk space, the same way.
  panel4_ = new QLabel(sbar_);
  panel4_->setObjectName(QStringLiteral("Panels(4)"));
  sbar_->addWidget(panel4_, 2);
  panel4_->hide();

  tmrVis_ = new QTimer(this);
  tmrVis_->setObjectName(QStringLiteral("tmrVis"));
  tmrVis_->setInterval(kTimerMs);
  connect(tmrVis_, &QTimer::timeout, this, &Form1::VisTick);
}

void Form1::BuildInput() {
  frmInp_ = new QGroupBox(QStringLiteral("Entrada"), this);
  frmInp_->setObjectName(QStringLiteral("frmInp"));
  frmInp_->setGeometry(8, 4, 393, 104);

  MakeLabel(frmInp_, "lblDev", QStringLiteral("Dispositivo:"), 10, 22, 72);
  cboDev_ = new QComboBox(frmInp_);
  cboDev_->setObjectName(QStringLiteral("cboDev"));
  cboDev_->setGeometry(84, 19, 299, 22);
  connect(cboDev_, &QComboBox::activated, this, [this] { cboDev_Click(); });

  MakeLabel(frmInp_, "lblRecLine", QStringLiteral("Linha:"), 10, 49, 72);
  cboRecLine_ = new QComboBox(frmInp_);
  cboRecLine_->setObjectName(QStringLiteral("cboRecLine"));
  cboRecLine_->setGeometry(84, 46, 299, 22);
  connect(cboRecLine_, &QComboBox::activated, this, [this] { cboRecLine_Click(); });

  MakeLabel(frmInp_, "lblVol", QStringLiteral("Volume:"), 10, 78, 72);
  sldVol_ = new QSlider(Qt::Horizontal, frmInp_);
  sldVol_->setObjectName(QStringLiteral("sldVol"));
  sldVol_->setGeometry(80, 74, 256, 24);
  sldVol_->setRange(0, kVolumeMax);
  sldVol_->setPageStep(2000);
  sldVol_->setSingleStep(1);
  // Dragging, clicking the track and the keys all change the value: each runs the update.
  connect(sldVol_, &QSlider::valueChanged, this, [this] { VolumeUpdate(); });

  lblVolPer_ = new QLabel(frmInp_);  // the slider's value, from the load on
  lblVolPer_->setObjectName(QStringLiteral("lblVolPer"));
  lblVolPer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblVolPer_->setGeometry(340, 78, 43, 16);
}

void Form1::BuildOutput() {
  frmOut_ = new QGroupBox(QStringLiteral("Saída"), this);
  frmOut_->setObjectName(QStringLiteral("frmOut"));
  frmOut_->setGeometry(8, 112, 393, 104);

  txtFile_ = new QLineEdit(frmOut_);
  txtFile_->setObjectName(QStringLiteral("txtFile"));
  txtFile_->setReadOnly(true);
  txtFile_->setGeometry(10, 20, 343, 22);
  cmdBrowse_ = new QPushButton(QStringLiteral("..."), frmOut_);
  cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
  cmdBrowse_->setGeometry(357, 19, 26, 24);
  connect(cmdBrowse_, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });

  MakeLabel(frmOut_, "lblSamplerate", QStringLiteral("Taxa da amostra:"), 10, 50, 96);
  auto* rate = new RateBox(frmOut_);
  cboSamplerate_ = rate;
  cboSamplerate_->setObjectName(QStringLiteral("cboSamplerate"));
  cboSamplerate_->addItems({QStringLiteral("44100"), QStringLiteral("22050"),
                            QStringLiteral("11025"), QStringLiteral("8000")});
  cboSamplerate_->setGeometry(108, 47, 80, 22);
  connect(rate, &RateBox::picked, this, [this] { cboSamplerate_Click(); });

  chkStereo_ = new QCheckBox(QStringLiteral("Estéreo"), frmOut_);
  chkStereo_->setObjectName(QStringLiteral("chkStereo"));
  chkStereo_->setGeometry(200, 49, 90, 18);
  connect(chkStereo_, &QCheckBox::toggled, this, [this] { chkStereo_Click(); });

  MakeLabel(frmOut_, "lblWAVFmt", QStringLiteral("Formato WAV:"), 10, 78, 96);
  txtWAVFmt_ = new QLineEdit(frmOut_);
  txtWAVFmt_->setObjectName(QStringLiteral("txtWAVFmt"));
  txtWAVFmt_->setReadOnly(true);
  QPalette grey = txtWAVFmt_->palette();
  grey.setColor(QPalette::Base, grey.color(QPalette::Button));
  txtWAVFmt_->setPalette(grey);
  txtWAVFmt_->setGeometry(108, 75, 245, 22);
  cmdSelFmt_ = new QPushButton(QStringLiteral("..."), frmOut_);
  cmdSelFmt_->setObjectName(QStringLiteral("cmdSelFmt"));
  cmdSelFmt_->setGeometry(357, 74, 26, 24);
  connect(cmdSelFmt_, &QPushButton::clicked, this, [this] { cmdSelFmt_Click(); });
}

void Form1::BuildEffectsAndDisplays() {
  frmEffects_ = new QGroupBox(QStringLiteral("Efeito/Filtros"), this);
  frmEffects_->setObjectName(QStringLiteral("frmEffects"));
  frmEffects_->setGeometry(8, 220, 200, 66);
  const QString captions[4] = {QStringLiteral("Eco"), QStringLiteral("Fase"),
                               QStringLiteral("Amplificador"), QStringLiteral("Equalizador")};
  for (int i = 0; i < 4; ++i) {
    chkFX_[i] = new QCheckBox(captions[i], frmEffects_);
    chkFX_[i]->setObjectName(QStringLiteral("chkFX(%1)").arg(i));
    chkFX_[i]->setGeometry(10 + (i % 2) * 92, 20 + (i / 2) * 22, 90, 18);
    connect(chkFX_[i], &QCheckBox::toggled, this, [this, i] { chkFX_Click(i); });
  }

  // Created hidden, and nothing makes it visible; its click (the effects settings window) is
  // reached from the effects frame's menu and the window's Ctrl+E instead.
  cmdFXOpts_ = new QPushButton(QStringLiteral("Settings"), this);
  cmdFXOpts_->setObjectName(QStringLiteral("cmdFXOpts"));
  cmdFXOpts_->setGeometry(216, 262, 80, 24);
  cmdFXOpts_->setVisible(false);

  cmdDo_ = new QPushButton(QStringLiteral("Iniciar Gravação"), this);
  cmdDo_->setObjectName(QStringLiteral("cmdDo"));
  cmdDo_->setGeometry(216, 226, 185, 30);
  connect(cmdDo_, &QPushButton::clicked, this, [this] { cmdDo_Click(); });

  picFreq_ = MakePicture(this, "picFreq", 8, 294, 100, 54, 0);
  picAmpl_ = MakePicture(this, "picAmpl", 114, 294, 104, 54, 0);
  picAmpl_->Surface().FillColor(0);  // its outline rectangle clears the trace to black

  const int32_t face = ColourOf(palette().color(QPalette::Button));
  MakeLabel(this, "lblVUL", QStringLiteral("Canal esquerdo:"), 226, 262, 175);
  picVUL_ = MakePicture(this, "picVUL", 226, 279, 175, 16, face);
  MakeLabel(this, "lblVUR", QStringLiteral("Canal direito:"), 226, 313, 175);
  picVUR_ = MakePicture(this, "picVUR", 226, 330, 175, 16, face);

  // The clip lamp, in the gap between the two meters at their right end; the meters keep
  // their places and sizes.
  auto* clipLabel = MakeLabel(this, "lblClip", QStringLiteral("Saturação:"), 290, 297, 93);
  clipLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  clipLabel->setFixedHeight(14);
  picClip_ = MakePicture(this, "picClip", 387, 297, 14, 14, kClipDark);
  picClip_->setToolTip(QStringLiteral("Acende quando uma amostra chega ao fundo de escala"));
}

}  // namespace melvora
