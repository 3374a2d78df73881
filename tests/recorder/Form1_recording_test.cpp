// The recording road of the recorder window against the simulated capture device and a real
// EncoderWAV: the start refusals with their messages and reasons, the question before a file is
// replaced, the recorded time, effects switched during a recording, the stop, a full disk, a
// stop and restart from inside GotData, a device that goes away, closing the window, what a
// stop keeps, and a recording longer than one file.
#include <QGroupBox>
#include <QLocale>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

#include "recorder_fixture.h"
#include "support/readonly_folder.h"

namespace melvora {
namespace {

using testing::AnswerChooserWithPcm16;
using testing::HeaderMatchesLength;
using testing::PcmData;
using testing::ReadBytes;
using testing::RecorderFixture;

class RecordingRoad : public RecorderFixture {
 protected:
  // A recording started onto "full.wav" whose first block then finds the disk full.
  void RecordOntoADiskThatFills(testing::FailingFiles& files) {
    ChooseDevice(0);
    SetFile(dir.file("full.wav"));
    Press("cmdDo");
    ASSERT_TRUE(RecordingNow());
    files->full = true;
    FeedBlocks(1, [](int) { return int16_t(1); });
  }
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}


TEST_F(RecordingRoad, EachStartRefusalShowsItsMessageAndStaysIdle) {
  const std::string kEncoder = "Não poderia iniciar o codificador!\n";
  const std::string kRateRefused = kEncoder + "A taxa da amostra deve estar entre 1 e 96000 Hz.";
  enum class Setup { kNone, kOldTake, kFolder, kFifo, kReadOnlyFolder, kOpenRefused, kDiskFull };
  struct Case {
    const char* name;
    bool device;
    const char* file;  // in the folder; empty: none
    const char* rate;
    Setup setup;
    bool failOpen;
    std::string message;
    bool fileLeft;  // a file with a finished, empty header remains
  };
  const Case cases[] = {
      {"no file", true, "", "44100", Setup::kNone, false, "Não há arquivo de saída!", false},
      {"no device", false, "a.wav", "44100", Setup::kNone, false, "Dispositivo não selecionado!", false},
      {"rate 0", true, "b.wav", "0", Setup::kNone, false, kRateRefused, false},
      {"empty rate", true, "c.wav", "", Setup::kNone, false, kRateRefused, false},
      {"rate above the effects' range", true, "e.wav", "97000", Setup::kNone, false, kRateRefused, false},
      {"rate 99999 over an earlier take", true, "old.wav", "99999", Setup::kOldTake, false,
       kRateRefused, false},
      {"folder missing", true, "none/d.wav", "44100", Setup::kNone, false,
       kEncoder + "A pasta do arquivo não existe.", false},
      {"read-only folder", true, "ro/g.wav", "44100", Setup::kReadOnlyFolder, false,
       kEncoder + "A pasta do arquivo é somente leitura.", false},
      {"a folder as the file", true, "pasta.wav", "44100", Setup::kFolder, false,
       kEncoder + "O caminho escolhido é uma pasta, não um arquivo.", false},
      // No reader: opening it to write would wait for one, holding the window.
      {"a FIFO as the file", true, "fifo.wav", "44100", Setup::kFifo, false,
       kEncoder + "O caminho escolhido não é um arquivo comum (um pipe ou um dispositivo).", false},
      {"permission refused", true, "h.wav", "44100", Setup::kOpenRefused, false,
       kEncoder + "Permissão negada para gravar o arquivo.", false},
      {"disk full from the start", true, "i.wav", "44100", Setup::kDiskFull, false,
       kEncoder + "Não há espaço livre no disco.", false},
      {"device refuses to open", true, "f.wav", "44100", Setup::kNone, true, "Não podia começar gravar!", true},
  };
  const std::vector<uint8_t> oldTake(5000, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    boxes.clear();
    questions.clear();
    const std::string path = *c.file ? dir.file(c.file) : "";
    testing::FailingFiles files;
    std::optional<ReadOnlyFolder> readOnly;
    switch (c.setup) {
      case Setup::kNone: break;
      case Setup::kOldTake: WriteBytes(path, oldTake); break;
      case Setup::kFolder: std::filesystem::create_directory(path); break;
      case Setup::kFifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
      case Setup::kReadOnlyFolder:
        readOnly.emplace(dir.file("ro"), std::map<std::string, std::string>{});
        if (!readOnly->ready()) {
          std::printf("(no read-only folder here: case left out)\n");
          continue;
        }
        break;
      case Setup::kOpenRefused: files->openError = EACCES; break;
      case Setup::kDiskFull: files->full = true; break;
    }
    if (c.device) ChooseDevice(0);
    SetFile(path);
    Child<QComboBox>("cboSamplerate")->lineEdit()->setText(c.rate);
    if (c.failOpen) wave->FailNextOpen(platform::MMSYSERR_ALLOCATED);
    Press("cmdDo");
    EXPECT_EQ(boxes, std::vector<std::string>{c.message});
    EXPECT_EQ(titles.back(), "Melvora");
    EXPECT_TRUE(questions.empty()) << "nothing is replaced, so nothing is asked";
    EXPECT_FALSE(RecordingNow());
    EXPECT_EQ(Child<QPushButton>("cmdDo")->text(), "Iniciar Gravação");
    EXPECT_TRUE(Child<QGroupBox>("frmInp")->isEnabled());
    EXPECT_TRUE(Child<QGroupBox>("frmOut")->isEnabled());
    EXPECT_EQ(w->Session().clsEncoder()->EncoderMetrics(1), -1) << "an encoding was left open";
    EXPECT_EQ(w->Session().clsEffects().samplerate(), 44100);
    if (c.setup == Setup::kFifo) {
      EXPECT_TRUE(std::filesystem::is_fifo(path));
    }
    if (path.empty() || c.setup == Setup::kFolder || c.setup == Setup::kFifo) continue;
    const auto bytes = ReadBytes(path);
    if (c.setup == Setup::kOldTake) {
      EXPECT_EQ(bytes, oldTake) << "the earlier take was touched";
    } else if (c.fileLeft) {
      EXPECT_EQ(bytes.size(), 46u);
      EXPECT_TRUE(HeaderMatchesLength(bytes));
    } else {
      EXPECT_FALSE(std::filesystem::exists(path)) << "a file was created";
    }
  }
}

TEST_F(RecordingRoad, AStartOntoAFileHoldingSomethingAsksFirst) {
  ChooseDevice(0);
  const std::string path = dir.file("aula.wav");
  const std::vector<uint8_t> old(3000, 0x33);
  WriteBytes(path, old);
  SetFile(path);
  const std::string question =
      "O arquivo \"aula.wav\" já existe e contém uma gravação.\nSubstituí-lo pela nova gravação?";
  // "Não": the file and the window stay as they were.
  answer = false;
  Press("cmdDo");
  EXPECT_EQ(questions, std::vector<std::string>{question});
  EXPECT_FALSE(RecordingNow());
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(Child<QPushButton>("cmdDo")->text(), "Iniciar Gravação");
  EXPECT_TRUE(Child<QGroupBox>("frmOut")->isEnabled());
  EXPECT_EQ(Child<QLineEdit>("txtFile")->text().toStdString(), path);
  EXPECT_TRUE(boxes.empty());
  // "Sim": the take replaces it.
  answer = true;
  Press("cmdDo");
  EXPECT_EQ(questions.size(), 2u);
  ASSERT_TRUE(RecordingNow());
  FeedBlocks(1, [](int) { return int16_t(9); });
  Press("cmdDo");
  EXPECT_EQ(PcmData(ReadBytes(path)), std::vector<int16_t>(5120, 9));
  // The next take onto it asks again: the file now holds the last one.
  answer = false;
  Press("cmdDo");
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_FALSE(RecordingNow());
  // An empty file, or none, holds nothing to lose: no question.
  for (const bool exists : {true, false}) {
    const std::string other = dir.file(exists ? "vazio.wav" : "novo.wav");
    if (exists) WriteBytes(other, {});
    SetFile(other);
    Press("cmdDo");
    EXPECT_TRUE(RecordingNow()) << other;
    Press("cmdDo");
  }
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RecordingRoad, TenBlocksAt44100StereoAre580msAndReachTheFile) {
  const std::string path = StartOnDevice0();
  EXPECT_EQ(Child<QPushButton>("cmdDo")->text(), "Pára gravação");
  EXPECT_FALSE(Child<QGroupBox>("frmInp")->isEnabled());
  EXPECT_FALSE(Child<QGroupBox>("frmOut")->isEnabled());
  EXPECT_TRUE(Child<QGroupBox>("frmEffects")->isEnabled());
  EXPECT_EQ(w->Session().BytesPerSecond(), 176400);
  EXPECT_EQ(wave->LastFormat().nSamplesPerSec, 44100u);
  EXPECT_EQ(wave->LastFormat().nChannels, 2u);

  std::vector<int32_t> ms;
  for (int k = 0; k < 10; ++k) {
    FeedBlocks(1, [k](int) { return static_cast<int16_t>(100 * (k + 1)); });
    ms.push_back(w->Session().RecordedMs());
  }
  // Each block adds 58.05 ms, so each sum moves by 58 once rounded.
  EXPECT_EQ(ms.front(), 58);
  EXPECT_EQ(ms.back(), 580);
  EXPECT_EQ(w->Session().CurrentBlock(), std::vector<int16_t>(5120, 1000));

  w->VisTick();
  EXPECT_EQ(Child<QLabel>("Panels(1)")->text(), "Tamando do arquivo: 100 KB");  // 46 + 102400 bytes
  EXPECT_EQ(Child<QLabel>("Panels(2)")->text(), "Duração: 0:01");
  EXPECT_TRUE(Child<QLabel>("Panels(3)")->isHidden());  // nothing lost: two panels only

  Press("cmdDo");
  EXPECT_FALSE(RecordingNow());
  EXPECT_EQ(w->Session().RecordedMs(), 0);
  EXPECT_EQ(w->Session().BytesPerSecond(), 0);
  EXPECT_EQ(Child<QPushButton>("cmdDo")->text(), "Inicia gravação");
  EXPECT_TRUE(Child<QGroupBox>("frmInp")->isEnabled());
  EXPECT_TRUE(Child<QGroupBox>("frmOut")->isEnabled());
  w->VisTick();
  EXPECT_EQ(Child<QLabel>("Panels(1)")->text(), "Tamando do arquivo: 0 Bytes");
  EXPECT_EQ(Child<QLabel>("Panels(2)")->text(), "Duração: 0:00");

  const auto bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 46u + 102400u);
  EXPECT_TRUE(HeaderMatchesLength(bytes));
  const auto data = PcmData(bytes);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(data[std::size_t(k) * 5120 + 17], 100 * (k + 1)) << k;
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RecordingRoad, TheSizePanelWritesADecimalCommaWhateverTheLocale) {
  // A locale with a decimal point; the interface is Portuguese, as the lost-time panel is.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  StartOnDevice0();
  for (int k = 0; k < 103; ++k) FeedBlocks(1, [](int) { return int16_t(5); });  // 46 + 1054720 bytes
  w->VisTick();
  QLocale::setDefault(before);
  EXPECT_EQ(Child<QLabel>("Panels(1)")->text().toStdString(), "Tamando do arquivo: 1,0 MB");
  Press("cmdDo");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RecordingRoad, LostSoundShowsInAThirdPanelUntilTheNextStart) {
  StartOnDevice0();
  w->VisTick();
  QLabel* lost = Child<QLabel>("Panels(3)");
  EXPECT_TRUE(lost->isHidden());
  // The window is busy: the ring fills, then 0.3 s at 176400 bytes a second finds no buffer.
  for (int k = 0; k < 5; ++k) wave->FeedSamples(std::vector<int16_t>(5120, 7));
  wave->FeedSamples(std::vector<int16_t>(26460, 7));
  testing::DeliverPosted();
  w->VisTick();
  EXPECT_FALSE(lost->isHidden());
  EXPECT_EQ(lost->text(), "Perdido: 0,3 s");
  Press("cmdDo");  // stopped: the figure stays
  w->VisTick();
  EXPECT_FALSE(lost->isHidden());
  EXPECT_EQ(lost->text(), "Perdido: 0,3 s");
  Press("cmdDo");  // the next recording starts with nothing lost
  EXPECT_TRUE(RecordingNow());
  EXPECT_TRUE(lost->isHidden());
  Press("cmdDo");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RecordingRoad, AnEffectTickedMidRecordingShowsInTheBlocksThatFollow) {
  const std::string path = StartOnDevice0();
  FeedBlocks(2, [](int) { return int16_t(1000); });
  Child<QCheckBox>("chkFX(2)")->click();  // the amplifier, 3 dB
  FeedBlocks(2, [](int) { return int16_t(1000); });
  Child<QCheckBox>("chkFX(2)")->click();
  FeedBlocks(1, [](int) { return int16_t(1000); });
  Press("cmdDo");
  const auto data = PcmData(ReadBytes(path));
  ASSERT_EQ(data.size(), 5u * 5120);
  const int16_t loud = 1413;  // 1000 x 10^(3/20), rounded
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::size_t block = i / 5120;
    ASSERT_EQ(data[i], block == 2 || block == 3 ? loud : 1000) << i;
  }
  // The displays see the processed samples too.
  EXPECT_EQ(w->Session().CurrentBlock()[0], 1000);
}

TEST_F(RecordingRoad, TheDisplaysFollowTheLastBlock) {
  StartOnDevice0();
  std::vector<int16_t> block(5120, 0);
  for (std::size_t i = 0; i < block.size(); i += 2) block[i] = -32768;  // the left channel full
  FeedSamples(block);
  for (int tick = 0; tick < 3; ++tick) w->VisTick();
  PictureBox* left = Child<PictureBox>("picVUL");
  PictureBox* right = Child<PictureBox>("picVUR");
  // Three full-scale peaks in the left window: level 1, pure red across the whole picture.
  const PictureSurface& l = left->Surface();
  EXPECT_EQ(l.Pixel(0, 0), 255);
  EXPECT_EQ(l.Pixel(l.PixelWidth() - 1, l.PixelHeight() - 1), 255);
  // The silent right channel: a peak of 1, a bar of no width.
  const PictureSurface& r = right->Surface();
  EXPECT_EQ(r.Pixel(0, 0), r.BackColor());
  EXPECT_EQ(w->clsSmoothL().SmoothGetMax(), 32768.0f);
  EXPECT_EQ(w->clsSmoothR().SmoothGetMax(), 1.0f);
  // The spectrum was drawn: its transform exists from the first one on.
  EXPECT_NE(w->clsVis().FFT(), nullptr);
  Press("cmdDo");
  // Between recordings nothing is drawn: the pictures keep their last image.
  const QImage meter = l.Image().copy();
  const QImage spectrum = Child<PictureBox>("picFreq")->Surface().Image().copy();
  for (int tick = 0; tick < 20; ++tick) w->VisTick();
  EXPECT_EQ(l.Image(), meter);
  EXPECT_EQ(Child<PictureBox>("picFreq")->Surface().Image(), spectrum);
}

TEST_F(RecordingRoad, AFullDiskStopsTheRecordingWithItsMessage) {
  testing::FailingFiles files;
  ASSERT_NO_FATAL_FAILURE(RecordOntoADiskThatFills(files));
  EXPECT_FALSE(RecordingNow());
  EXPECT_EQ(boxes, std::vector<std::string>{"Write error (no disk space left?)!"});
  EXPECT_EQ(Child<QPushButton>("cmdDo")->text(), "Inicia gravação");
  EXPECT_EQ(w->Session().clsEncoder()->EncoderMetrics(1), -1);
  EXPECT_FALSE(wave->HasOpenStream());
  // Nothing more arrives, and the window records again afterwards.
  FeedBlocks(1, [](int) { return int16_t(2); });
  EXPECT_EQ(boxes.size(), 1u);
  files->full = false;
  const std::string path = dir.file("again.wav");
  SetFile(path);
  Press("cmdDo");
  FeedBlocks(1, [](int) { return int16_t(3); });
  Press("cmdDo");
  EXPECT_EQ(PcmData(ReadBytes(path)), std::vector<int16_t>(5120, 3));
}

TEST_F(RecordingRoad, AStopAndRestartFromInsideGotDataSplitTheBlocksBetweenTwoFiles) {
  const std::string first = StartOnDevice0("first.wav");
  const std::string second = dir.file("second.wav");
  WaveInRecorder& engine = *w->Session().clsRecorder();
  auto sessions = engine.GotData;
  int delivered = 0;
  // After the third block is taken, its own handler stops and starts again onto another file.
  engine.GotData = [&](std::vector<int16_t>& buffer, int32_t len) {
    sessions(buffer, len);
    if (++delivered != 3) return;
    Press("cmdDo");
    EXPECT_FALSE(RecordingNow());
    SetFile(second);
    Press("cmdDo");
    EXPECT_TRUE(RecordingNow());
  };
  // More blocks than the ring holds: each reaches one file, once and in order.
  for (int k = 0; k < 9; ++k) FeedBlocks(1, [k](int) { return int16_t(k + 1); });
  EXPECT_EQ(w->Session().RecordedMs(), 6 * 58);
  Press("cmdDo");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(questions.empty());
  for (const auto& [path, from, count] : {std::tuple{first, 1, 3}, std::tuple{second, 4, 6}}) {
    SCOPED_TRACE(path);
    const auto bytes = ReadBytes(path);
    EXPECT_TRUE(HeaderMatchesLength(bytes));
    const auto data = PcmData(bytes);
    ASSERT_EQ(data.size(), std::size_t(count) * 5120);
    for (int k = 0; k < count; ++k) EXPECT_EQ(data[std::size_t(k) * 5120 + 5], from + k) << k;
  }
}

TEST_F(RecordingRoad, ARecordingRestartedFromItsWriteErrorMessageGetsTheBlocksThatFollow) {
  // The write error ends the recording; the user answers its message by starting again onto
  // another file.
  testing::FailingFiles files;
  const std::string path = dir.file("second.wav");
  form->SetMessageBoxHook([&](const QString& text, const QString&) {
    boxes.push_back(text.toStdString());
    files->full = false;
    SetFile(path);
    Press("cmdDo");
  });
  ASSERT_NO_FATAL_FAILURE(RecordOntoADiskThatFills(files));
  EXPECT_EQ(boxes, std::vector<std::string>{"Write error (no disk space left?)!"});
  ASSERT_TRUE(RecordingNow());
  EXPECT_EQ(Child<QPushButton>("cmdDo")->text(), "Pára gravação");
  EXPECT_FALSE(Child<QGroupBox>("frmOut")->isEnabled());
  EXPECT_EQ(w->Session().RecordedMs(), 0);
  // The new run has the whole ring: more blocks than it holds, each once and in order.
  for (int k = 0; k < 7; ++k) FeedBlocks(1, [k](int) { return int16_t(10 + k); });
  EXPECT_EQ(w->Session().RecordedMs(), 7 * 58);
  Press("cmdDo");
  EXPECT_EQ(boxes.size(), 1u);
  const auto bytes = ReadBytes(path);
  EXPECT_TRUE(HeaderMatchesLength(bytes));
  const auto data = PcmData(bytes);
  ASSERT_EQ(data.size(), 7u * 5120);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(data[std::size_t(k) * 5120], 10 + k) << k;
}

TEST_F(RecordingRoad, AVanishedDeviceEndsTheRecordingAndKeepsTheFile) {
  const std::string path = StartOnDevice0();
  FeedBlocks(2, [](int k) { return int16_t(10 + k); });
  wave->FeedSamples(std::vector<int16_t>(1000, 12));
  wave->LoseDevice();
  testing::DeliverPosted();
  EXPECT_FALSE(RecordingNow());
  EXPECT_EQ(boxes, std::vector<std::string>{"Dispositivo de entrada perdido! A gravação foi salva."});
  EXPECT_EQ(titles, std::vector<std::string>{"Melvora"});
  EXPECT_EQ(Child<QPushButton>("cmdDo")->text(), "Inicia gravação");
  EXPECT_TRUE(Child<QGroupBox>("frmInp")->isEnabled());
  EXPECT_EQ(w->Session().RecordedMs(), 0);
  w->VisTick();
  EXPECT_EQ(Child<QLabel>("Panels(2)")->text(), "Duração: 0:00");
  const auto bytes = ReadBytes(path);
  EXPECT_TRUE(HeaderMatchesLength(bytes));
  const auto data = PcmData(bytes);
  ASSERT_EQ(data.size(), 2u * 5120 + 1000);
  EXPECT_EQ(data[5120], 11);
  EXPECT_EQ(data.back(), 12);
}

TEST_F(RecordingRoad, ClosingTheWindowWhileRecordingFinishesTheFile) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "closed" : "destroyed");
    Open();
    const std::string path = StartOnDevice0(close ? "closed.wav" : "destroyed.wav");
    FeedBlocks(3, [](int k) { return int16_t(k); });
    if (close)
      w->close();
    else
      w.reset();
    EXPECT_FALSE(wave->HasOpenStream());
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size(), 46u + 3 * 10240);
    EXPECT_TRUE(HeaderMatchesLength(bytes));
    const auto sf = testing::ReadWithSndfile(path);
    ASSERT_TRUE(sf.ok);
    EXPECT_EQ(sf.samples.size(), 3u * 5120);
  }
}

// A 2 s take stopped with "Pára gravação" keeps every frame captured up to the press: the part
// of the buffer being filled and the blocks whose notification had not been handled yet reach
// the file before its header, and both independent readers find the whole tone in it.
TEST_F(RecordingRoad, AStoppedTakeHoldsAllItsSoundUpToThePress) {
  struct Case {
    const char* name;
    int rate;
    int channels;
    int unhandled;  // 20 ms fragments at the end whose notifications wait at the press
  };
  const Case cases[] = {{"8000 Hz mono", 8000, 1, 0},
                        {"8000 Hz mono, notifications waiting", 8000, 1, 40},
                        {"44100 Hz stereo", 44100, 2, 0},
                        {"44100 Hz stereo, notifications waiting", 44100, 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    AnswerChooserWithPcm16(c.rate, c.channels);
    ChooseDevice(0);
    Child<QComboBox>("cboSamplerate")->lineEdit()->setText(QString::number(c.rate));
    Child<QCheckBox>("chkStereo")->setChecked(c.channels == 2);
    const std::string path = dir.file(std::to_string(c.rate) + "_" + std::to_string(c.unhandled) + ".wav");
    SetFile(path);
    Press("cmdDo");
    ASSERT_TRUE(RecordingNow());
    const std::vector<int16_t> tone = testing::TwoTones(c.rate, c.channels, 2.0);
    const std::size_t fragment = std::size_t(c.rate / 50 * c.channels);  // 20 ms, as a server sends
    const std::size_t fragments = tone.size() / fragment;
    for (std::size_t f = 0; f < fragments; ++f) {
      wave->FeedSamples(std::vector<int16_t>(tone.begin() + std::ptrdiff_t(f * fragment),
                                             tone.begin() + std::ptrdiff_t((f + 1) * fragment)));
      if (f + std::size_t(c.unhandled) < fragments) testing::DeliverPosted();
    }
    Press("cmdDo");
    ASSERT_FALSE(RecordingNow());
    EXPECT_TRUE(boxes.empty());
    const auto file = ReadBytes(path);
    EXPECT_TRUE(HeaderMatchesLength(file));
    const auto sf = testing::ReadWithSndfile(path);
    ASSERT_TRUE(sf.ok);
    EXPECT_EQ(sf.rate, c.rate);
    EXPECT_EQ(sf.channels, c.channels);
    std::printf("%s: %.3f s of %.3f s kept\n", c.name,
                double(sf.samples.size()) / c.channels / c.rate, double(tone.size()) / c.channels / c.rate);
    EXPECT_EQ(sf.samples.size(), tone.size());
    EXPECT_TRUE(sf.samples == tone);
    const auto av = testing::ReadWithAvformat(path);
    ASSERT_TRUE(av.ok);
    EXPECT_TRUE(av.samples == tone);
  }
}

// A recording longer than a WAV file holds (the writer's limit lowered to 25046 bytes) goes
// on in "take-2.wav", "take-3.wav", ...: the status bar counts every file and names the one
// being written, and the files in order hold exactly what was captured.
TEST_F(RecordingRoad, ALongRecordingGoesOnInNumberedFilesAndTheStatusBarCountsThemAll) {
  w->Session().clsEncoder()->FileSizeLimit(46 + 25000);
  StartOnDevice0("take.wav");
  std::vector<int16_t> input(8 * 5120);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<int16_t>(i * 13 % 30000 - 15000);
  for (int b = 0; b < 8; ++b)
    FeedSamples(std::vector<int16_t>(input.begin() + b * 5120, input.begin() + (b + 1) * 5120));
  w->VisTick();
  // 3 full files of 25046 bytes and a fourth of 46 + 6920: 82104 bytes.
  EXPECT_EQ(Child<QLabel>("Panels(1)")->text(), "Tamando do arquivo: 80 KB (take-4.wav)");
  EXPECT_EQ(w->Session().RecordedMs(), 464);
  Press("cmdDo");
  EXPECT_TRUE(boxes.empty());
  std::vector<int16_t> joined;
  for (const char* name : {"take.wav", "take-2.wav", "take-3.wav", "take-4.wav"}) {
    SCOPED_TRACE(name);
    const auto file = ReadBytes(dir.file(name));
    EXPECT_TRUE(HeaderMatchesLength(file));
    EXPECT_LE(file.size(), 25046u);
    const auto sf = testing::ReadWithSndfile(dir.file(name));
    ASSERT_TRUE(sf.ok);
    joined.insert(joined.end(), sf.samples.begin(), sf.samples.end());
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("take-5.wav")));
  EXPECT_TRUE(joined == input);
}

TEST_F(RecordingRoad, MonoRecordingsUseOneChannel) {
  ChooseDevice(0);
  Child<QCheckBox>("chkStereo")->click();  // the chooser opens and is cancelled
  Pick(Child<QComboBox>("cboSamplerate"), 2);  // 11025
  const std::string path = dir.file("mono.wav");
  SetFile(path);
  // The destination still says 44.1 kHz stereo PCM: the compression manager converts.
  Press("cmdDo");
  ASSERT_TRUE(RecordingNow());
  EXPECT_EQ(w->Session().BytesPerSecond(), 22050);
  EXPECT_EQ(wave->LastFormat().nChannels, 1u);
  EXPECT_EQ(w->Session().clsEffects().Channels(), 1);
  EXPECT_EQ(w->Session().clsEffects().samplerate(), 11025);
  FeedBlocks(5, [](int) { return int16_t(0); });
  EXPECT_EQ(w->Session().RecordedMs(), 2320);  // 5 x 464.4 ms, each sum rounded
  Press("cmdDo");
  const auto sf = testing::ReadWithSndfile(path);
  ASSERT_TRUE(sf.ok);
  EXPECT_EQ(sf.rate, 44100);
  EXPECT_EQ(sf.channels, 2);
}

TEST_F(RecordingRoad, At48000MonoEachBlockOf10667TenthsOfAMsRoundsUp) {
  // 5120 samples at 96000 bytes a second: 106.67 ms a block. Each sum is rounded to the
  // nearest millisecond, so every block adds 107 (truncated, 106: 6 s short in 10 minutes).
  ChooseDevice(0);
  Child<QComboBox>("cboSamplerate")->lineEdit()->setText("48000");
  Child<QCheckBox>("chkStereo")->click();  // the chooser opens and is cancelled
  SetFile(dir.file("48k.wav"));
  Press("cmdDo");
  ASSERT_TRUE(RecordingNow());
  EXPECT_EQ(w->Session().BytesPerSecond(), 96000);
  std::vector<int32_t> ms;
  for (int k = 0; k < 30; ++k) {
    FeedBlocks(1, [](int) { return int16_t(0); });
    ms.push_back(w->Session().RecordedMs());
  }
  EXPECT_EQ(std::vector<int32_t>(ms.begin(), ms.begin() + 3), (std::vector<int32_t>{107, 214, 321}));
  EXPECT_EQ(ms.back(), 30 * 107);
  w->VisTick();
  EXPECT_EQ(Child<QLabel>("Panels(2)")->text(), "Duração: 0:03");
  Press("cmdDo");
}

TEST_F(RecordingRoad, AtRatesBelowABufferPerSecondEveryBlockReachesTheFile) {
  // 4000 Hz mono: the engine's 10240-byte buffer is more than the encoder takes in one call
  // (one second, 8000 bytes), so each block is handed over in two pieces.
  AnswerChooserWithPcm16(4000, 1);
  ChooseDevice(0);
  Child<QComboBox>("cboSamplerate")->lineEdit()->setText("4000");
  Child<QCheckBox>("chkStereo")->click();
  const QString shown = Child<QLineEdit>("txtWAVFmt")->text();
  ASSERT_TRUE(shown.startsWith("PCM - 4") && shown.endsWith("16 Bit; Mono")) << shown.toStdString();
  const std::string path = dir.file("low.wav");
  SetFile(path);
  Press("cmdDo");
  ASSERT_TRUE(RecordingNow());
  std::vector<int16_t> input(3 * 5120);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<int16_t>(i * 7 % 20000 - 10000);
  for (int b = 0; b < 3; ++b)
    FeedSamples(std::vector<int16_t>(input.begin() + b * 5120, input.begin() + (b + 1) * 5120));
  Press("cmdDo");
  EXPECT_TRUE(boxes.empty());
  const auto sf = testing::ReadWithSndfile(path);
  ASSERT_TRUE(sf.ok);
  EXPECT_EQ(sf.rate, 4000);
  EXPECT_EQ(sf.samples, input);
}

}  // namespace
}  // namespace melvora
