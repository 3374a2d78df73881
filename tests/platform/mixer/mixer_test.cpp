// The mixer service's records and flags over the simulated backend.
#include "platform/mixer/mixer.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "platform/sim/mixer_sim.h"

using namespace melvora::platform;

namespace {

// Gives each test an open mixer with two destinations, and a second mixer tied to no wave-in
// device. The test keeps its own reference to the backend, so it can still count opens and read
// writes after the service has let the backend go.
class MixerSim : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_shared<SimulatedMixer>();
    MixerTopology t;
    t.name = "Sim Mixer";
    MixerDestinationDesc speakers;
    // The speakers have no sources and come first, which puts the recording destination at index
    // 1. Code that takes destination 0 for the recording one would fail here.
    speakers.lineId = 0xFFFF0000;
    speakers.componentType = 4;  // speakers
    speakers.name = "Speakers";
    t.destinations.push_back(speakers);
    // Lines (0x10, 0x11), volume controls (0x100, 0x101) and the selection control (0x200) use
    // separate id ranges, so a line id passed where a control id belongs matches nothing.
    t.destinations.push_back(SimWaveInDestination(
        0xFFFF0001,
        {SimSourceLine(0x10, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, "Microfone", 0x100),
         SimSourceLine(0x11, MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, "Entrada de linha", 0x101)},
        0x200));
    // The first argument is the wave-in device the mixer belongs to, and -1 ties it to none. The
    // order of the two calls sets the mixer indexes 0 and 1.
    sim->AddMixer(0, t);
    sim->AddMixer(-1, MixerTopology{"Other", {}});
    // The backend has to be installed before the open, because installing one closes the mixers
    // already open.
    setMixerBackend(sim);
    ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_WAVEIN), 0u);
    ASSERT_NE(mixer, 0u);
  }
  void TearDown() override {
    // A test may have lost this handle already by installing another backend; the close then
    // returns an error, which is ignored here.
    mixerClose(mixer);
    setMixerBackend(nullptr);
  }
  std::shared_ptr<SimulatedMixer> sim;
  HMIXER mixer = 0;
};

// Makes a zeroed request with its size set. The tests take a new one for each query because the
// call writes its answer into the same record, and old output would otherwise become input.
MIXERLINEA lineRequest() {
  MIXERLINEA l{};
  l.cbStruct = sizeof l;
  return l;
}

}  // namespace

TEST_F(MixerSim, OpenByWaveInDeviceFindsOnlyThatDevicesMixer) {
  // A nonzero start value shows that a failed open resets the handle to 0.
  HMIXER h = 5;
  EXPECT_EQ(mixerOpen(&h, 1, 0, 0, MIXER_OBJECTF_WAVEIN), MMSYSERR_NODRIVER);
  EXPECT_EQ(h, 0u);
  // The same number 1 now counts mixers instead of wave-in devices, so it reaches the mixer that
  // the call above could not find.
  EXPECT_EQ(mixerOpen(&h, 1, 0, 0, MIXER_OBJECTF_MIXER), 0u);  // mixer 1 belongs to no device
  EXPECT_NE(h, 0u);
  // The fixture's own handle and h.
  EXPECT_EQ(sim->OpenCount(), 2);
  EXPECT_EQ(mixerClose(h), 0u);
  EXPECT_EQ(mixerClose(h), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(sim->OpenCount(), 1);
  MIXERCAPSA caps{};
  ASSERT_EQ(mixerGetDevCapsA(mixer, &caps, sizeof caps), 0u);
  EXPECT_EQ(caps.cDestinations, 2u);
  EXPECT_STREQ(caps.szPname, "Sim Mixer");
}

TEST_F(MixerSim, InstallingABackendClosesOpenMixers) {
  EXPECT_EQ(sim->OpenCount(), 1);
  auto other = std::make_shared<SimulatedMixer>();
  setMixerBackend(other);
  EXPECT_EQ(sim->OpenCount(), 0);
  MIXERCAPSA caps{};
  // The caps call accepts a device index as well as a handle, so a stale handle is reported as a
  // bad device id, while the close, which takes handles only, reports an invalid handle.
  EXPECT_EQ(mixerGetDevCapsA(mixer, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(mixerGetNumDevs(), 0u);
}

TEST_F(MixerSim, LineInfoByDestinationSourceAndComponentType) {
  MIXERLINEA l = lineRequest();
  l.dwDestination = 1;
  ASSERT_EQ(mixerGetLineInfoA(mixer, &l, MIXER_GETLINEINFOF_DESTINATION), 0u);
  EXPECT_EQ(l.dwComponentType, MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
  EXPECT_EQ(l.cConnections, 2u);
  EXPECT_EQ(l.cControls, 1u);

  l = lineRequest();
  l.dwDestination = 1;
  l.dwSource = 1;
  ASSERT_EQ(mixerGetLineInfoA(mixer, &l, MIXER_GETLINEINFOF_SOURCE), 0u);
  EXPECT_STREQ(l.szName, "Entrada de linha");
  EXPECT_EQ(l.cChannels, 2u);
  EXPECT_EQ(l.dwLineID, 0x11u);
  EXPECT_TRUE(l.fdwLine & MIXERLINE_LINEF_SOURCE);

  l = lineRequest();
  // The search by type has to pass over the speakers at index 0 and report where it found the
  // match.
  l.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  ASSERT_EQ(mixerGetLineInfoA(mixer, &l, MIXER_GETLINEINFOF_COMPONENTTYPE), 0u);
  EXPECT_EQ(l.dwDestination, 1u);
  l = lineRequest();
  l.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
  ASSERT_EQ(mixerGetLineInfoA(mixer, &l, MIXER_GETLINEINFOF_COMPONENTTYPE), 0u);
  EXPECT_EQ(l.dwLineID, 0x10u);

  struct Bad {
    DWORD dest, source, flags;
    MMRESULT want;
  };
  // Destinations and sources are numbered 0 and 1, so 2 is the first value out of range. The last
  // case names a valid destination, leaving the flag as the only possible error.
  for (const Bad& b : {Bad{2, 0, MIXER_GETLINEINFOF_DESTINATION, MIXERR_INVALLINE},
                       Bad{1, 2, MIXER_GETLINEINFOF_SOURCE, MIXERR_INVALLINE},
                       Bad{0, 0, 9, MMSYSERR_INVALFLAG}}) {
    l = lineRequest();
    l.dwDestination = b.dest;
    l.dwSource = b.source;
    EXPECT_EQ(mixerGetLineInfoA(mixer, &l, b.flags), b.want);
  }
  l = lineRequest();
  l.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
  EXPECT_EQ(mixerGetLineInfoA(mixer, &l, MIXER_GETLINEINFOF_COMPONENTTYPE), MIXERR_INVALLINE);
  l = lineRequest();
  l.cbStruct = 12;
  EXPECT_EQ(mixerGetLineInfoA(mixer, &l, 0), MMSYSERR_INVALPARAM);
  // The record still has the bad size from above, so this also fixes the order of the checks: the
  // handle comes before the structure.
  EXPECT_EQ(mixerGetLineInfoA(0, &l, 0), MMSYSERR_INVALHANDLE);
}

TEST_F(MixerSim, ControlsOneByTypeFillOneRecordAndMuxFindsAMultiSelectMixer) {
  MIXERCONTROLA recs[3];
  MIXERLINECONTROLSA c{};
  c.cbStruct = sizeof c;
  c.dwLineID = 0xFFFF0001;
  c.dwControlType = MIXERCONTROL_CONTROLTYPE_MUX;
  // Room for three records is offered, yet a query by type returns a single control.
  c.cControls = 3;
  c.cbmxctrl = sizeof(MIXERCONTROLA);
  c.pamxctrl = recs;
  ASSERT_EQ(mixerGetLineControlsA(mixer, &c, MIXER_GETLINECONTROLSF_ONEBYTYPE), 0u);
  EXPECT_EQ(recs[0].dwControlID, 0x200u);
  EXPECT_EQ(recs[0].cMultipleItems, 2u);
  EXPECT_EQ(recs[1].dwControlType, 0u);

  c.dwLineID = 0x10;
  c.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  ASSERT_EQ(mixerGetLineControlsA(mixer, &c, MIXER_GETLINECONTROLSF_ONEBYTYPE), 0u);
  EXPECT_EQ(recs[0].dwControlID, 0x100u);
  EXPECT_EQ(recs[0].Bounds.dwMaximum, 65535u);
  // The microphone line has only a volume; the selection control belongs to the destination. A
  // type the line lacks is an error, not an empty success.
  c.dwControlType = MIXERCONTROL_CONTROLTYPE_MUX;
  EXPECT_EQ(mixerGetLineControlsA(mixer, &c, MIXER_GETLINECONTROLSF_ONEBYTYPE), MIXERR_INVALCONTROL);
  // The type is still one this line lacks, so the result shows that the pointer is checked before
  // the control is looked up.
  c.pamxctrl = nullptr;
  EXPECT_EQ(mixerGetLineControlsA(mixer, &c, MIXER_GETLINECONTROLSF_ONEBYTYPE), MMSYSERR_INVALPARAM);

  // A destination whose selection is a multiple-select mixer answers the single-select query.
  MixerTopology t;
  t.destinations.push_back(SimWaveInDestination(
      7, {SimSourceLine(8, MIXERLINE_COMPONENTTYPE_SRC_LINE, 1, "L", 9)}, 10,
      MIXERCONTROL_CONTROLTYPE_MIXER));
  // Added to the backend that is already installed; the service sees the new mixer without another
  // install.
  sim->AddMixer(3, t);
  HMIXER other = 0;
  ASSERT_EQ(mixerOpen(&other, 3, 0, 0, MIXER_OBJECTF_WAVEIN), 0u);
  c.pamxctrl = recs;
  // The request still asks for a MUX. The record that comes back carries the control's real type,
  // so the caller can tell that several items may be set at once.
  c.dwLineID = 7;
  ASSERT_EQ(mixerGetLineControlsA(other, &c, MIXER_GETLINECONTROLSF_ONEBYTYPE), 0u);
  EXPECT_EQ(recs[0].dwControlType, MIXERCONTROL_CONTROLTYPE_MIXER);
  mixerClose(other);
}

TEST_F(MixerSim, ValueTransfersCarryChannelsTimesItems) {
  sim->Values(0x101) = {1000, 2000};
  uint32_t v[2] = {7, 7};
  MIXERCONTROLDETAILS d{};
  d.cbStruct = sizeof d;
  d.dwControlID = 0x101;
  d.cChannels = 2;
  d.cbDetails = 4;
  d.paDetails = v;
  ASSERT_EQ(mixerGetControlDetailsA(mixer, &d, MIXER_GETCONTROLDETAILSF_VALUE), 0u);
  EXPECT_EQ(v[0], 1000u);
  EXPECT_EQ(v[1], 2000u);
  v[0] = 5;
  // Only one value is passed now: the recorded write is {5}, without the 2000 still in v[1].
  d.cChannels = 1;
  ASSERT_EQ(mixerSetControlDetails(mixer, &d, MIXER_SETCONTROLDETAILSF_VALUE), 0u);
  ASSERT_EQ(sim->Writes().size(), 1u);
  EXPECT_EQ(sim->Writes()[0].values, std::vector<uint32_t>{5});

  uint32_t items[2] = {0, 1};
  d.dwControlID = 0x200;
  // One channel times two items makes two values, one for each source line.
  d.cMultipleItems = 2;
  d.paDetails = items;
  ASSERT_EQ(mixerSetControlDetails(mixer, &d, MIXER_SETCONTROLDETAILSF_VALUE), 0u);
  EXPECT_EQ(sim->Values(0x200), (std::vector<uint32_t>{0, 1}));

  d.dwControlID = 0;
  EXPECT_EQ(mixerGetControlDetailsA(mixer, &d, 0), MIXERR_INVALCONTROL);
  d.dwControlID = 0x200;
  // The control id is valid again, so only the size is wrong: cbDetails is the size of one value,
  // 4 bytes, not of the whole array of 8.
  d.cbDetails = 8;
  EXPECT_EQ(mixerGetControlDetailsA(mixer, &d, 0), MMSYSERR_INVALPARAM);
  d.cbDetails = 4;
  d.paDetails = nullptr;
  EXPECT_EQ(mixerSetControlDetails(mixer, &d, 0), MMSYSERR_INVALPARAM);
}
