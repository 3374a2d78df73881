// The recorder window's device list following simulated devices that come and go: the choice
// is kept (with its lines and volume) while its device exists, found again by identity and not
// by name, cleared when the device goes, and a running recording is left to its own end.
#include "recorder_fixture.h"

namespace melvora {
namespace {

using testing::RecorderFixture;

class RecorderDevices : public RecorderFixture {
 protected:
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    auto* devices = Child<QComboBox>("cboDev");
    for (int i = 0; i < devices->count(); ++i) names.push_back(devices->itemText(i).toStdString());
    return names;
  }
  int Chosen() { return Child<QComboBox>("cboDev")->currentIndex(); }
  int LineCount() { return Child<QComboBox>("cboRecLine")->count(); }
  int Volume() { return Child<QSlider>("sldVol")->value(); }
};

TEST_F(RecorderDevices, TheTimerReadsTheDevicesTwiceASecondFromLoadToUnload) {
  EXPECT_TRUE(w->tmrDev().isActive());
  EXPECT_EQ(w->tmrDev().interval(), 500);
  wave->AddDevice("Fone USB");
  EXPECT_TRUE(testing::RunUntil([&] { return Listed().size() == 4; }, 3000));
  w->close();
  EXPECT_FALSE(w->tmrDev().isActive());
}

TEST_F(RecorderDevices, TheChoiceIsKeptWithItsLinesAndVolumeWhileItsDeviceExists) {
  ChooseDevice(2);  // three lines, volume 1000 (no selection control: one box)
  ASSERT_EQ(LineCount(), 3);
  ASSERT_EQ(Volume(), 1000);
  boxes.clear();
  mixer->ClearWrites();

  // A device appears after it: listed, the choice untouched.
  wave->AddDevice("Fone USB");
  w->DevicesTick();
  EXPECT_EQ(Listed(),
            (std::vector<std::string>{"Placa de som", "USB sem mixer", "Placa sem seleção", "Fone USB"}));
  EXPECT_EQ(Chosen(), 2);

  // One before it goes: the chosen entry moves up a place, in the list and in the engine.
  wave->RemoveDevice(1);
  w->DevicesTick();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Placa de som", "Placa sem seleção", "Fone USB"}));
  EXPECT_EQ(Chosen(), 1);
  EXPECT_EQ(w->Session().clsRecorder()->SelectedDevice(), 1);
  EXPECT_EQ(LineCount(), 3);
  EXPECT_EQ(Volume(), 1000);
  EXPECT_EQ(Child<QLabel>("lblVolPer")->text(), "1%");
  EXPECT_TRUE(boxes.empty()) << "the device's choice did not run again";
  EXPECT_TRUE(mixer->Writes().empty()) << "nothing was written to the mixer";

  // A recording then opens the device where it now is.
  wave->ClearLog();
  SetFile(dir.file("moved.wav"));
  Press("cmdDo");
  ASSERT_TRUE(RecordingNow());
  EXPECT_EQ(wave->Log().front(), "open 1");
  Press("cmdDo");
  EXPECT_FALSE(RecordingNow());

  // The chosen device goes: nothing is chosen, its lines are gone, and a start says so.
  wave->RemoveDevice(1);
  w->DevicesTick();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Placa de som", "Fone USB"}));
  EXPECT_EQ(Chosen(), -1);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(w->Session().clsRecorder()->SelectedDevice(), -1);
  Press("cmdDo");
  EXPECT_FALSE(RecordingNow());
  EXPECT_EQ(boxes, std::vector<std::string>{"Dispositivo não selecionado!"});

  // The window goes on: another device can be chosen and its lines come.
  ChooseDevice(0);
  EXPECT_EQ(LineCount(), 3);
  EXPECT_EQ(w->Session().clsRecorder()->SelectedDevice(), 0);
}

TEST_F(RecorderDevices, ANewDeviceOfTheSameNameIsNotTakenForTheChosenOne) {
  ChooseDevice(0);
  ASSERT_EQ(LineCount(), 3);
  wave->AddDevice("Placa de som");
  w->DevicesTick();
  EXPECT_EQ(Chosen(), 0);
  wave->RemoveDevice(0);  // the chosen one goes; its namesake stays, last in the list
  w->DevicesTick();
  EXPECT_EQ(Listed(),
            (std::vector<std::string>{"USB sem mixer", "Placa sem seleção", "Placa de som"}));
  EXPECT_EQ(Chosen(), -1);
  EXPECT_EQ(LineCount(), 0);
}

TEST_F(RecorderDevices, ARunningRecordingIsLeftToItsOwnEnd) {
  const std::string path = StartOnDevice0();
  FeedBlocks(2, [](int k) { return static_cast<int16_t>(100 + k); });

  // While the run goes on the list stays as it started with it: its controls are disabled.
  const std::vector<std::string> before = Listed();
  wave->AddDevice("Fone USB");
  w->DevicesTick();
  EXPECT_EQ(Listed(), before);
  EXPECT_EQ(Chosen(), 0);
  FeedBlocks(1, [](int) { return int16_t{300}; });
  EXPECT_TRUE(RecordingNow());
  EXPECT_EQ(form->Session().RecordedMs(), 174);  // three buffers of 58.05 ms

  // The recording's device goes: until the engine has ended the run the list stays as it was.
  wave->RemoveDevice(0);
  w->DevicesTick();
  EXPECT_EQ(Listed(), before);
  EXPECT_EQ(Chosen(), 0);
  testing::DeliverPosted();
  EXPECT_FALSE(RecordingNow());
  EXPECT_EQ(boxes, std::vector<std::string>{"Dispositivo de entrada perdido! A gravação foi salva."});
  const std::vector<int16_t> kept = testing::PcmData(testing::ReadBytes(path));
  EXPECT_EQ(kept.size(), 3u * 5120u);

  // Once the run has ended the list follows, the choice cleared.
  w->DevicesTick();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"USB sem mixer", "Placa sem seleção", "Fone USB"}));
  EXPECT_EQ(Chosen(), -1);
  EXPECT_EQ(LineCount(), 0);
}

}  // namespace
}  // namespace melvora
