// The recorder window's controls and handlers, idle: what loading leaves, the device and line
// choice with their messages, the volume, the sample-rate keys, the format chooser that opens
// by itself, and the file dialog with its ".wav" rule and its question before a replace.
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLocale>
#include <QStatusBar>
#include <QWheelEvent>
#include <QTest>
#include <fstream>

#include "platform/core/wave_format.h"
#include "platform/drawing/picture_box.h"
#include "recorder_fixture.h"
#include "ui/Fonts.h"

namespace melvora {
namespace {

using testing::RecorderFixture;

class Recorder : public RecorderFixture {};

TEST_F(Recorder, LoadingLeavesTheControlsAsTheTableGivesThem) {
  EXPECT_EQ(w->windowTitle(), "Wave Recorder");
  EXPECT_EQ(w->objectName(), "Form1");
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->font().family(), MetricFamily("Tahoma"));
  EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 8.25);
  EXPECT_EQ(w->minimumSize(), w->maximumSize());  // fixed border
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);

  struct Caption {
    const char* name;
    const char* text;
  };
  for (const Caption& c : {Caption{"frmInp", "Entrada"}, Caption{"frmOut", "Saída"},
                           Caption{"frmEffects", "Efeito/Filtros"}})
    EXPECT_EQ(Child<QGroupBox>(c.name)->title().toStdString(), c.text) << c.name;
  for (const Caption& c :
       {Caption{"cmdBrowse", "..."}, Caption{"cmdSelFmt", "..."}, Caption{"cmdFXOpts", "Settings"},
        Caption{"cmdDo", "Iniciar Gravação"}})
    EXPECT_EQ(Child<QPushButton>(c.name)->text().toStdString(), c.text) << c.name;
  for (const Caption& c :
       {Caption{"lblDev", "Dispositivo:"}, Caption{"lblRecLine", "Linha:"},
        Caption{"lblVol", "Volume:"}, Caption{"lblVolPer", "0%"},
        Caption{"lblSamplerate", "Taxa da amostra:"}, Caption{"lblWAVFmt", "Formato WAV:"},
        Caption{"lblVUL", "Canal esquerdo:"}, Caption{"lblVUR", "Canal direito:"},
        Caption{"Panels(1)", "Tamando do arquivo: 0 Bytes"}, Caption{"Panels(2)", "Duração: 0:00"}})
    EXPECT_EQ(Child<QLabel>(c.name)->text().toStdString(), c.text) << c.name;
  const char* fx[4] = {"Eco", "Fase", "Amplificador", "Equalizador"};
  for (int i = 0; i < 4; ++i) {
    auto* box = Child<QCheckBox>(("chkFX(" + std::to_string(i) + ")").c_str());
    EXPECT_EQ(box->text().toStdString(), fx[i]);
    EXPECT_FALSE(box->isChecked());
  }
  EXPECT_TRUE(Child<QCheckBox>("chkStereo")->isChecked());
  EXPECT_EQ(Child<QCheckBox>("chkStereo")->text(), "Estéreo");
  EXPECT_FALSE(Child<QPushButton>("cmdFXOpts")->isVisible());

  auto* rate = Child<QComboBox>("cboSamplerate");
  EXPECT_TRUE(rate->isEditable());
  EXPECT_EQ(rate->currentText(), "44100");
  ASSERT_EQ(rate->count(), 4);
  EXPECT_EQ(rate->itemText(3), "8000");
  auto* dev = Child<QComboBox>("cboDev");
  EXPECT_FALSE(dev->isEditable());
  ASSERT_EQ(dev->count(), 3);
  EXPECT_EQ(dev->itemText(2), "Placa sem seleção");
  EXPECT_EQ(dev->currentIndex(), -1);
  EXPECT_EQ(Child<QComboBox>("cboRecLine")->count(), 0);
  auto* vol = Child<QSlider>("sldVol");
  EXPECT_EQ(vol->minimum(), 0);
  EXPECT_EQ(vol->maximum(), 65535);
  EXPECT_EQ(vol->pageStep(), 2000);
  EXPECT_EQ(vol->singleStep(), 1);
  EXPECT_EQ(vol->value(), 0);  // no device chosen yet: the label says the same
  EXPECT_TRUE(Child<QLineEdit>("txtFile")->text().isEmpty());
  EXPECT_TRUE(Child<QLineEdit>("txtFile")->isReadOnly());
  EXPECT_EQ(Child<QLineEdit>("txtWAVFmt")->text(), "PCM - 44.1 kHz 16 Bit Stereo");
  EXPECT_NE(w->findChild<QStatusBar*>("sbar"), nullptr);
  for (const char* p : {"picFreq", "picAmpl", "picVUL", "picVUR"}) EXPECT_NE(Child<PictureBox>(p), nullptr);

  EXPECT_TRUE(w->Loaded());
  EXPECT_EQ(w->Session().CurrentBlock(), std::vector<int16_t>(1024, 0));
  EXPECT_EQ(w->Session().RecordedMs(), 0);
  EXPECT_EQ(w->Session().BytesPerSecond(), 0);
  EXPECT_EQ(w->Session().clsEffects().samplerate(), 44100);
  EXPECT_EQ(w->Session().clsEffects().Channels(), 2);
  EXPECT_EQ(w->Session().clsEffects().EffectsUsed(), 0);
  EXPECT_EQ(w->clsSmoothL().Capacity(), 3);
  EXPECT_EQ(w->clsSmoothR().Capacity(), 3);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Recorder, TheTimerRunsEvery25msFromLoadToUnload) {
  Form1 fresh;
  EXPECT_TRUE(fresh.tmrVis().isActive());
  EXPECT_EQ(fresh.tmrVis().interval(), 25);
  fresh.close();
  EXPECT_FALSE(fresh.tmrVis().isActive());
  EXPECT_TRUE(fresh.Unloaded());
  EXPECT_EQ(fresh.Session().clsRecorder(), nullptr);
  EXPECT_EQ(fresh.Session().clsEncoder(), nullptr);
}

TEST_F(Recorder, ChoosingADeviceListsItsLinesAndLoadsTheCurrentOne) {
  ChooseDevice(0);
  auto* lines = Child<QComboBox>("cboRecLine");
  ASSERT_EQ(lines->count(), 3);
  EXPECT_EQ(lines->itemText(0), "Microfone");  // shown up to the name's first NUL
  EXPECT_EQ(lines->currentIndex(), 1);
  EXPECT_EQ(Child<QSlider>("sldVol")->value(), 32768);
  EXPECT_EQ(Child<QLabel>("lblVolPer")->text(), "50%");
  EXPECT_EQ(w->Session().clsRecorder()->SelectedDevice(), 0);
  EXPECT_TRUE(boxes.empty());

  // The user picks another line: it is selected and its volume loaded.
  Pick(lines, 0);
  EXPECT_EQ(mixer->Values(kMux), (std::vector<uint32_t>{0, 0, 1}));
  EXPECT_EQ(Child<QSlider>("sldVol")->value(), 40000);
  EXPECT_EQ(Child<QLabel>("lblVolPer")->text(), "61%");  // 61.03 truncated

  // Moving the slider writes the line's volume, in the mixer's units.
  mixer->ClearWrites();
  Child<QSlider>("sldVol")->setValue(65535);
  EXPECT_EQ(mixer->Values(0x100), (std::vector<uint32_t>{65535}));
  EXPECT_EQ(Child<QLabel>("lblVolPer")->text(), "100%");
  Child<QSlider>("sldVol")->setValue(0);
  EXPECT_EQ(Child<QLabel>("lblVolPer")->text(), "0%");
  EXPECT_EQ(mixer->Writes().size(), 2u);
}

TEST_F(Recorder, DeviceAndLineRefusalsSayWhatFailed) {
  ChooseDevice(0);
  ChooseDevice(1);  // no mixer: the line list stays empty
  EXPECT_EQ(boxes, std::vector<std::string>{"Couldn't select device!"});
  EXPECT_EQ(titles, std::vector<std::string>{"Melvora"});
  EXPECT_EQ(Child<QComboBox>("cboRecLine")->count(), 0);
  EXPECT_EQ(w->Session().clsRecorder()->SelectedDevice(), -1);

  boxes.clear();
  ChooseDevice(2);  // lines, but no way to select one: reported, the volume still loaded
  EXPECT_EQ(boxes, std::vector<std::string>{"Couldn't select mixer line!"});
  EXPECT_EQ(Child<QComboBox>("cboRecLine")->count(), 3);
  EXPECT_EQ(Child<QSlider>("sldVol")->value(), 1000);  // the last line, "CD"
  EXPECT_EQ(Child<QLabel>("lblVolPer")->text(), "1%");
}

// Keys go to the box, as the user's do (the box hands them to its line edit).
TEST_F(Recorder, TheRateBoxTakesFiveDigitsAndBackspace) {
  auto* rate = Child<QComboBox>("cboSamplerate");
  QLineEdit* edit = rate->lineEdit();
  edit->clear();
  QTest::keyClicks(rate, "2a2-0.5 07");
  EXPECT_EQ(edit->text(), "22050");  // the letters and signs discarded, the sixth digit too
  QTest::keyClick(rate, Qt::Key_Backspace);
  QTest::keyClick(rate, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "220");
  QTest::keyClick(rate, Qt::Key_Left);  // keys that type nothing pass
  QTest::keyClicks(rate, "9");
  EXPECT_EQ(edit->text(), "2290");
  // Five digits, all selected: what is typed replaces them.
  QTest::keyClicks(rate, "1");
  edit->selectAll();
  QTest::keyClicks(rate, "8000");
  EXPECT_EQ(edit->text(), "8000");
  EXPECT_EQ(Form1::NumberOf(edit->text()), 8000);
  EXPECT_EQ(Form1::NumberOf(""), 0);
}

// The chooser opens for an entry picked from the open list, with the mouse or the keyboard;
// the wheel over the box without the focus changes nothing, and with it, like Enter on a
// typed rate or the arrow keys, changes the rate without opening the chooser.
TEST_F(Recorder, OnlyAPickFromTheListOpensTheChooser) {
  int opened = 0;
  platform::SetFormatChooserHook([&](platform::FormatChooserDialog&) { ++opened; });
  auto* rate = Child<QComboBox>("cboSamplerate");
  const auto pickWithTheMouse = [&](int row) {
    rate->showPopup();
    QAbstractItemView* list = rate->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
  };
  pickWithTheMouse(1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(rate->currentText(), "22050");
  EXPECT_EQ(w->Session().clsEffects().samplerate(), 22050);
  rate->showPopup();
  QTest::keyClick(rate->view(), Qt::Key_Down);
  QTest::keyClick(rate->view(), Qt::Key_Return);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(rate->currentText(), "11025");

  const auto wheel = [&] {
    const QPoint at = rate->rect().center();
    QWheelEvent notch(QPointF(at), QPointF(rate->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rate, &notch);
  };
  // The window system gives a notch's widget the focus first when its policy takes the focus
  // from the wheel (what a real notch does, and no event sent here can): the box never does.
  EXPECT_NE(rate->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
  ASSERT_FALSE(rate->hasFocus());
  wheel();
  EXPECT_EQ(rate->currentText(), "11025");
  QApplication::setActiveWindow(w.get());
  rate->setFocus();
  ASSERT_TRUE(rate->hasFocus());
  wheel();
  EXPECT_EQ(rate->currentText(), "8000");
  QTest::keyClick(rate, Qt::Key_Up);
  EXPECT_EQ(rate->currentText(), "11025");
  rate->lineEdit()->clear();
  QTest::keyClicks(rate, "22050");
  QTest::keyClick(rate, Qt::Key_Return);
  EXPECT_EQ(rate->currentText(), "22050");
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(w->Session().clsEffects().samplerate(), 11025);  // the effects follow picks only
  EXPECT_TRUE(boxes.empty());
}

// The chooser opens on what the window shows: after a rate or stereo change on 16-bit PCM at
// that rate and channel count (so Enter records what the window says), from "..." on the
// destination format chosen now. Window and chooser write the rate the same way.
TEST_F(Recorder, TheChooserOpensOnTheFormatTheWindowShows) {
  struct LocaleBack {
    ~LocaleBack() { QLocale::setDefault(QLocale::c()); }
  } localeBack;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  Open();  // the encoder writes its first text in this locale
  EXPECT_EQ(Child<QLineEdit>("txtWAVFmt")->text(), "PCM - 44,1 kHz 16 Bit Stereo");
  std::vector<std::string> shown;
  std::string changeTo;  // the tag to pick before OK; empty: OK on what it opened with
  platform::SetFormatChooserHook([&](platform::FormatChooserDialog& d) {
    shown.push_back(d.tagList()->currentText().toStdString() + " / " +
                    d.formatList()->currentText().toStdString());
    if (!changeTo.empty()) d.tagList()->setCurrentIndex(d.tagList()->findText(QString::fromStdString(changeTo)));
    d.okButton()->click();
  });
  Press("cmdSelFmt");
  Pick(Child<QComboBox>("cboSamplerate"), 1);  // 22050
  Child<QCheckBox>("chkStereo")->click();       // mono
  changeTo = "IMA ADPCM";
  Press("cmdSelFmt");
  changeTo.clear();
  Press("cmdSelFmt");
  EXPECT_EQ(shown, (std::vector<std::string>{"PCM / 44,1 kHz; 16 Bit; Stereo",
                                             "PCM / 22,05 kHz; 16 Bit; Stereo",
                                             "PCM / 22,05 kHz; 16 Bit; Mono",
                                             "PCM / 22,05 kHz; 16 Bit; Mono",
                                             "IMA ADPCM / 22,05 kHz; 4 Bit; Mono"}));
  EXPECT_EQ(Child<QLineEdit>("txtWAVFmt")->text(), "IMA ADPCM - 22,05 kHz; 4 Bit; Mono");

  // Enter right after a pick records what the window shows.
  Pick(Child<QComboBox>("cboSamplerate"), 3);  // 8000
  const platform::WAVEFORMATEX f = platform::LoadWaveFormat(w->Session().clsEncoder()->FormatBuffer().data());
  EXPECT_EQ(f.wFormatTag, platform::WAVE_FORMAT_PCM);
  EXPECT_EQ(f.nSamplesPerSec, 8000u);
  EXPECT_EQ(f.nChannels, 1);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(Child<QLineEdit>("txtWAVFmt")->text(), "PCM - 8 kHz; 16 Bit; Mono");
}

TEST_F(Recorder, PickingARateOrTogglingStereoOpensTheChooser) {
  std::vector<std::string> titles;
  std::vector<std::string> firstTags;
  platform::SetFormatChooserHook([&](platform::FormatChooserDialog& d) {
    titles.push_back(d.windowTitle().toStdString());
    firstTags.push_back(d.tagList()->itemText(0).toStdString());
    // Cancel: the hook presses nothing.
  });
  auto* rate = Child<QComboBox>("cboSamplerate");
  Pick(rate, 3);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "Selecione saída no formato WAV");
  EXPECT_EQ(firstTags[0], "PCM");
  EXPECT_EQ(Child<QLineEdit>("txtWAVFmt")->text(), "PCM - 44.1 kHz 16 Bit Stereo");  // unchanged
  EXPECT_EQ(w->Session().clsEffects().samplerate(), 8000);

  Child<QCheckBox>("chkStereo")->click();
  EXPECT_EQ(titles.size(), 2u);
  EXPECT_EQ(w->Session().clsEffects().Channels(), 1);

  // A confirmed choice is shown.
  platform::SetFormatChooserHook([](platform::FormatChooserDialog& d) {
    d.tagList()->setCurrentIndex(d.tagList()->findText("IMA ADPCM"));
    d.okButton()->click();
  });
  Press("cmdSelFmt");
  EXPECT_TRUE(Child<QLineEdit>("txtWAVFmt")->text().startsWith("IMA ADPCM - "));
  EXPECT_EQ(w->Session().clsEncoder()->FormatTag(), "IMA ADPCM");

  // A typed rate the effects processor refuses: the stereo box opens nothing, changes nothing.
  titles.clear();
  platform::SetFormatChooserHook([&](platform::FormatChooserDialog& d) {
    titles.push_back(d.windowTitle().toStdString());
  });
  rate->lineEdit()->setText("99999");
  Child<QCheckBox>("chkStereo")->click();
  EXPECT_TRUE(titles.empty());
  EXPECT_EQ(w->Session().clsEffects().Channels(), 1);
  EXPECT_EQ(w->Session().clsEffects().samplerate(), 8000);
  rate->lineEdit()->setText("");
  Child<QCheckBox>("chkStereo")->click();
  EXPECT_TRUE(titles.empty());
  // The "..." button itself asks the chooser for a rate of 0: nothing can be chosen, and the
  // destination stays as it was.
  Press("cmdSelFmt");
  EXPECT_TRUE(Child<QLineEdit>("txtWAVFmt")->text().startsWith("IMA ADPCM - "));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Recorder, TheEffectBoxesSwitchTheirBits) {
  auto* echo = Child<QCheckBox>("chkFX(0)");
  auto* eq = Child<QCheckBox>("chkFX(3)");
  eq->click();
  EXPECT_EQ(w->Session().clsEffects().EffectsUsed(), 8);
  echo->click();
  EXPECT_EQ(w->Session().clsEffects().EffectsUsed(), 9);
  eq->click();
  EXPECT_EQ(w->Session().clsEffects().EffectsUsed(), 1);
  Child<QCheckBox>("chkFX(1)")->click();
  Child<QCheckBox>("chkFX(2)")->click();
  EXPECT_EQ(w->Session().clsEffects().EffectsUsed(), 7);
}

TEST_F(Recorder, TheFileDialogOffersWavFilesAndTheNameGetsItsExtension) {
  struct Case {
    const char* typed;    // empty: cancelled
    const char* expected; // txtFile afterwards, relative to the folder
  };
  const Case cases[] = {{"take", "take.wav"},
                        {"TAKE.WAV", "TAKE.WAV"},
                        {"voz.Wav", "voz.Wav"},
                        {"take.mp3", "take.mp3.wav"},
                        {"", "take.mp3.wav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    bool asked = false;
    w->SetFileDialogHook([&](QFileDialog& d) {
      asked = true;
      EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
      EXPECT_EQ(d.nameFilters(), QStringList{"Wave ACM Encoder (*.wav)"});
      // The window asks itself, about the name it will use (below).
      EXPECT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite));
      if (*c.typed == '\0') return;  // cancel
      d.selectFile(QString::fromStdString(dir.file(c.typed)));
      static_cast<QDialog&>(d).accept();  // QFileDialog::accept, as its OK button does
    });
    Press("cmdBrowse");
    EXPECT_TRUE(asked);
    EXPECT_EQ(Child<QLineEdit>("txtFile")->text().toStdString(), dir.file(c.expected));
  }
  EXPECT_TRUE(questions.empty());
}

TEST_F(Recorder, TheFileDialogAsksAboutTheNameThatWillBeWritten) {
  const auto write = [](const std::string& path) { std::ofstream(path) << "uma gravação"; };
  write(dir.file("aula.mp3.wav"));  // what "aula.mp3" becomes
  write(dir.file("song.mp3"));      // typed, but "song.mp3.wav" is what is written
  std::string typed;
  w->SetFileDialogHook([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(dir.file(typed)));
    static_cast<QDialog&>(d).accept();
  });
  // "song.mp3" exists but is never touched: nothing to ask.
  typed = "song.mp3";
  Press("cmdBrowse");
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(Child<QLineEdit>("txtFile")->text().toStdString(), dir.file("song.mp3.wav"));
  // "aula.mp3" would replace "aula.mp3.wav": "Não" leaves the choice as it was.
  typed = "aula.mp3";
  answer = false;
  Press("cmdBrowse");
  EXPECT_EQ(questions, std::vector<std::string>{"O arquivo \"aula.mp3.wav\" já existe e contém uma "
                                                "gravação.\nSubstituí-lo pela nova gravação?"});
  EXPECT_EQ(Child<QLineEdit>("txtFile")->text().toStdString(), dir.file("song.mp3.wav"));
  // "Sim" takes it, and the start that follows does not ask again.
  answer = true;
  Press("cmdBrowse");
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(Child<QLineEdit>("txtFile")->text().toStdString(), dir.file("aula.mp3.wav"));
  ChooseDevice(0);
  Press("cmdDo");
  EXPECT_TRUE(RecordingNow());
  EXPECT_EQ(questions.size(), 2u);
  Press("cmdDo");
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace melvora
