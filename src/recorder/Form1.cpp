// The recorder window's load, unload and control handlers. The window's side of the recording
// (start, stop, the display tick) is in Form1Record.cpp, the session's work in Recording.cpp;
// the controls are built in Form1Layout.cpp. Texts pass between the controls and the plain C++
// classes as UTF-8, which is what QString's std::string conversions use.
#include "recorder/Form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <limits>

#include "platform/drawing/picture_box.h"
#include "recorder/frmFXOpts.h"

namespace melvora {
namespace {

const QString kAppTitle = QStringLiteral("Melvora");

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  BuildWindow();
  BuildDeviceWatch();
  Load();
}

Form1::~Form1() { Unload(); }

void Form1::Load() {
  // The objects the window owns: the smoothers of the two meters, the recording session (the
  // capture engine, the encoder, the effects processor) and the drawing of the displays.
  clsSmoothL_ = std::make_unique<clsSmooth>();
  clsSmoothR_ = std::make_unique<clsSmooth>();
  session_ = std::make_unique<Recording>();
  clsVis_ = std::make_unique<clsDraw>();
  clsSmoothL_->SmoothNew(3);
  clsSmoothR_->SmoothNew(3);
  session_->Ended = [this](Recording::End why) { RecordingEnded(why); };

  // The default rate and stereo. The stereo box's handler runs and does nothing yet: the
  // window is still loading, so the format chooser stays closed.
  cboSamplerate_->setEditText(QStringLiteral("44100"));
  chkStereo_->setChecked(true);
  // From here on, a rate picked or stereo toggled opens the chooser.
  Loaded_ = true;
  // The encoder's default format, and the devices (none chosen yet). The volume label says
  // what the slider shows until a line's volume is loaded into it.
  ShowFormat();
  ListDevices();
  ShowVolume();
  // The effects work at the shown rate and channel count until a recording sets its own.
  session_->clsEffects().samplerate(SampleRate());
  session_->clsEffects().Channels(ChannelCount());
  // The owner shows the window; the timers run from now to the unload.
  tmrVis_->start();
  tmrDev_->start();
}

void Form1::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // An open settings window edits the effects processor, which goes with this window.
  if (settings_) settings_->close();
  if (session_->IsRecording()) cmdDo_Click();
  tmrVis_->stop();
  tmrDev_->stop();
  // The engine stops any capture as it goes; the encoder closes any open encoding with a
  // complete header.
  session_->Release();
}

void Form1::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

// ---- input ----------------------------------------------------------------------------------

void Form1::cboDev_Click() {
  if (!clsRecorder()) return;
  cboRecLine_->clear();
  if (clsRecorder()->SelectDevice(cboDev_->currentIndex()))
    ListMixerLines();
  else
    ShowMessage(QStringLiteral("Couldn't select device!"));
}

void Form1::cboRecLine_Click() {
  if (!clsRecorder()) return;
  if (!clsRecorder()->SelectMixerLine(cboRecLine_->currentIndex())) {
    const QPointer<Form1> alive(this);
    ShowMessage(QStringLiteral("Couldn't select mixer line!"));
    if (!alive || !clsRecorder()) return;  // the program ended while the box was open
  }
  {
    const QSignalBlocker quiet(sldVol_);  // the update below runs once, explicitly
    sldVol_->setValue(std::clamp<int32_t>(clsRecorder()->MixerLineVolume(), 0, kVolumeMax));
  }
  VolumeUpdate();
}

void Form1::VolumeUpdate() {
  if (!clsRecorder()) return;
  clsRecorder()->MixerLineVolume(sldVol_->value());
  ShowVolume();
}

void Form1::ShowVolume() {
  const auto percent =
      static_cast<int32_t>(static_cast<double>(sldVol_->value()) / sldVol_->maximum() * 100);
  lblVolPer_->setText(QString::number(percent) + QStringLiteral("%"));
}

// ---- output ---------------------------------------------------------------------------------

int32_t Form1::NumberOf(const QString& text) {
  int64_t value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    value = std::min<int64_t>(value * 10 + (c.unicode() - u'0'), std::numeric_limits<int32_t>::max());
  }
  return static_cast<int32_t>(value);
}

int32_t Form1::SampleRate() const { return NumberOf(cboSamplerate_->currentText()); }

int16_t Form1::ChannelCount() const { return chkStereo_->isChecked() ? 2 : 1; }

bool Form1::RateAccepted() const { return Recording::RateAccepted(SampleRate()); }

void Form1::cboSamplerate_Click() {
  // A rate the effects processor refuses is left alone (only typing can produce one).
  if (!Loaded_ || !RateAccepted()) return;
  ChooseFormat(EncoderWAV::ChooserStart::Pcm16);
  session_->clsEffects().samplerate(SampleRate());
}

void Form1::chkStereo_Click() {
  if (!Loaded_ || !RateAccepted()) return;
  ChooseFormat(EncoderWAV::ChooserStart::Pcm16);
  session_->clsEffects().Channels(ChannelCount());
}

void Form1::chkFX_Click(int index) {
  clsDSP& effects = session_->clsEffects();
  const int32_t bit = 1 << index;
  const int32_t used = effects.EffectsUsed();
  effects.EffectsUsed(chkFX_[index]->isChecked() ? (used | bit) : (used & ~bit));
}

void Form1::cmdBrowse_Click() {
  const EncoderWAV* encoder = session_->clsEncoder();
  if (!encoder) return;
  const QString extension = QString::fromStdString(encoder->Extension());
  // On the heap, like the message boxes: the program may end while the dialog is open, and
  // the window's teardown then deletes it with its other children.
  const QPointer<Form1> alive(this);
  const QPointer<QFileDialog> dlg(new QFileDialog(this));
  // A save dialog. It does not ask about replacing the name as typed: the name used may get
  // ".wav" appended, so the question below asks about the name that will be written.
  dlg->setAcceptMode(QFileDialog::AcceptSave);
  dlg->setFileMode(QFileDialog::AnyFile);
  dlg->setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg->setNameFilter(QString::fromStdString(encoder->Description()) + QStringLiteral(" (*.") +
                     extension + QStringLiteral(")"));
  dlg->setDefaultSuffix(extension);
  dlg->selectFile(QString());
  if (fileDialogHook_)
    fileDialogHook_(*dlg);
  else
    dlg->exec();
  if (!alive || unloaded_ || !dlg) return;
  QString name;
  if (dlg->result() == QDialog::Accepted && !dlg->selectedFiles().isEmpty())
    name = dlg->selectedFiles().constFirst();
  delete dlg.data();
  if (name.isEmpty()) return;
  if (name.right(4).toLower() != QStringLiteral(".wav")) name += QStringLiteral(".wav");
  // "Não" is a cancel: the file and the window stay as they were.
  if (!MayReplace(name)) return;
  replaceAgreed_ = name;
  txtFile_->setText(name);
}

void Form1::cmdSelFmt_Click() { ChooseFormat(EncoderWAV::ChooserStart::CurrentFormat); }

void Form1::ChooseFormat(EncoderWAV::ChooserStart start) {
  EncoderWAV* encoder = session_->clsEncoder();
  if (!encoder) return;
  // A cancelled chooser leaves the format as it was; the texts are shown again either way.
  encoder->SelectFormat(SampleRate(), ChannelCount(), this, "Selecione saída no formato WAV",
                        start);
  ShowFormat();
}

void Form1::ShowFormat() {
  const EncoderWAV* encoder = session_->clsEncoder();
  if (!encoder) return;
  txtWAVFmt_->setText(QString::fromStdString(encoder->FormatTag()) + QStringLiteral(" - ") +
                      QString::fromStdString(encoder->FormatID()));
}

void Form1::EnableSettings(bool enabled) {
  frmOut_->setEnabled(enabled);
  frmInp_->setEnabled(enabled);
}

void Form1::ShowMessage(const QString& text) {
  if (messageBoxHook_) {
    messageBoxHook_(text, kAppTitle);
    return;
  }
  // On the heap: the program may end while the box is open, and the window's teardown then
  // deletes it with its other children.
  auto* box = new QMessageBox(QMessageBox::Warning, kAppTitle, text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->exec();
}

bool Form1::Ask(const QString& text) {
  if (questionHook_) return questionHook_(text, kAppTitle);
  const QPointer<Form1> alive(this);
  auto* box = new QMessageBox(QMessageBox::Question, kAppTitle, text, QMessageBox::NoButton, this);
  box->setAttribute(Qt::WA_DeleteOnClose);  // as in ShowMessage
  QPushButton* yes = box->addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
  QPushButton* no = box->addButton(QStringLiteral("Não"), QMessageBox::NoRole);
  box->setDefaultButton(no);
  box->setEscapeButton(no);
  bool agreed = false;
  connect(box, &QMessageBox::buttonClicked, box,
          [&agreed, yes](QAbstractButton* button) { agreed = button == yes; });
  box->exec();
  return alive && !unloaded_ && agreed;
}

bool Form1::MayReplace(const QString& output) {
  std::error_code error;
  const std::filesystem::path file(output.toStdString());
  if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) == 0 || error)
    return true;
  return Ask(QStringLiteral("O arquivo \"") + QString::fromStdString(file.filename().string()) +
             QStringLiteral("\" já existe e contém uma gravação.\nSubstituí-lo pela nova gravação?"));
}

}  // namespace melvora
