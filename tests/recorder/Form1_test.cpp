// The recorder window's controls and handlers, idle: what loading leaves, the device and line
// choice with their messages, the volume, the sample-rate keys, the format chooser that opens
// by itself, and the file dialog with its ".wav" rule.
#include <QFileDialog>
#include <QGroupBox>
#include <QStatusBar>
#include <QTest>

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
        Caption{"lblVol", "Volume:"}, Caption{"lblVolPer", "100%"},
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

TEST_F(Recorder, TheRateBoxTakesFiveDigitsAndBackspace) {
  QLineEdit* edit = Child<QComboBox>("cboSamplerate")->lineEdit();
  edit->clear();
  QTest::keyClicks(edit, "2a2-0.5 07");
  EXPECT_EQ(edit->text(), "22050");  // the letters and signs discarded, the sixth digit too
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "220");
  QTest::keyClick(edit, Qt::Key_Left);  // keys that type nothing pass
  QTest::keyClicks(edit, "9");
  EXPECT_EQ(edit->text(), "2290");
  EXPECT_EQ(Form1::NumberOf(edit->text()), 2290);
  EXPECT_EQ(Form1::NumberOf(""), 0);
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
      EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
      if (*c.typed == '\0') return;  // cancel
      d.selectFile(QString::fromStdString(dir.file(c.typed)));
      static_cast<QDialog&>(d).accept();  // QFileDialog::accept, as its OK button does
    });
    Press("cmdBrowse");
    EXPECT_TRUE(asked);
    EXPECT_EQ(Child<QLineEdit>("txtFile")->text().toStdString(), dir.file(c.expected));
  }
}

}  // namespace
}  // namespace melvora
