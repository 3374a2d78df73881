// The PulseAudio mixer against the test server: a source without ports is one line named after
// it; its volume is the source's volume with 100 % = 65535.
#include "platform/mixer/mixer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/mixer/mixer_pulse.h"
#include "platform/wavein/wave_in.h"
#include "platform/wavein/wave_in_backend.h"
#include "platform/pulse/pulse_connection.h"
#include "platform/wavein/wave_in_test_support.h"

using namespace melvora::platform;
using melvora::testing::Shell;

namespace {

// Returns the index of the first wave-in device whose name equals `name` in full, or -1. `szPname`
// is a fixed 32-byte array, so strnlen bounds the read even when no terminator is found.
int findDevice(const std::string& name) {
  for (UINT i = 0; i < waveInGetNumDevs(); ++i) {
    WAVEINCAPSA caps{};
    waveInGetDevCapsA(i, &caps, sizeof caps);
    if (name == std::string(caps.szPname, strnlen(caps.szPname, 32))) return int(i);
  }
  return -1;
}

}  // namespace

TEST(MixerPulse, SourceWithoutPortsIsOneLineAndItsVolumeScalesTo65535) {
  MELVORA_NEED_PULSE();
  setWaveInBackend(nullptr);
  setMixerBackend(nullptr);
  int dev = findDevice("Sine source at 440 Hz");
  ASSERT_GE(dev, 0);
  HMIXER m = 0;
  // With MIXER_OBJECTF_WAVEIN the second argument is a wave-in device index, not a mixer index,
  // which is why the result of findDevice can be passed straight in.
  ASSERT_EQ(mixerOpen(&m, UINT(dev), 0, 0, MIXER_OBJECTF_WAVEIN), 0u);
  MIXERLINEA l{};
  l.cbStruct = sizeof l;
  ASSERT_EQ(mixerGetLineInfoA(m, &l, MIXER_GETLINEINFOF_DESTINATION), 0u);
  EXPECT_EQ(l.dwComponentType, MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
  EXPECT_EQ(l.cConnections, 1u);
  MIXERLINEA s{};
  s.cbStruct = sizeof s;
  // The zeroed record asks for source 0 of destination 0, the only source there is, since
  // cConnections was 1.
  ASSERT_EQ(mixerGetLineInfoA(m, &s, MIXER_GETLINEINFOF_SOURCE), 0u);
  EXPECT_STREQ(s.szName, "Sine source at 440 Hz");
  EXPECT_EQ(s.cChannels, 1u);

  MIXERCONTROLA vol{};
  MIXERLINECONTROLSA c{};
  c.cbStruct = sizeof c;
  c.dwLineID = s.dwLineID;
  c.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  c.cControls = 1;
  c.cbmxctrl = sizeof vol;
  c.pamxctrl = &vol;
  ASSERT_EQ(mixerGetLineControlsA(m, &c, MIXER_GETLINECONTROLSF_ONEBYTYPE), 0u);

  // Half of the scale: 32768 of 65535 shows as 50% in pactl. With cChannels at 1 only the first
  // element takes part in the transfers below.
  uint32_t v[2] = {32768, 32768};
  MIXERCONTROLDETAILS d{};
  d.cbStruct = sizeof d;
  d.dwControlID = vol.dwControlID;
  d.cChannels = 1;
  d.cbDetails = 4;
  d.paDetails = v;
  ASSERT_EQ(mixerSetControlDetails(m, &d, 0), 0u);
  EXPECT_NE(Shell("pactl get-source-volume melvora_sine").find("50%"), std::string::npos)
      << Shell("pactl get-source-volume melvora_sine");
  // Cleared so that a read that succeeds without writing anything cannot pass on the value left
  // from the set.
  v[0] = 0;
  ASSERT_EQ(mixerGetControlDetailsA(m, &d, 0), 0u);
  EXPECT_EQ(v[0], 32768u);
  // The volume now changes behind the mixer's back, so the next read must ask the server again and
  // not repeat what was last set through this handle.
  Shell("pactl set-source-volume melvora_sine 100%");
  ASSERT_EQ(mixerGetControlDetailsA(m, &d, 0), 0u);
  EXPECT_EQ(v[0], 65535u);
  mixerClose(m);
}

TEST(MixerPulse, VolumeScaleRoundTrips) {
  struct Case {
    pa_volume_t pulse;
    uint32_t mixer;
  };
  // PA_VOLUME_NORM is 65536, so half of it scales to 32767.5 and must round up to 32768. One and a
  // half times the norm, 98304, is above the mixer's range and is held at 65535.
  for (const Case& c : {Case{0, 0}, Case{PA_VOLUME_NORM, 65535}, Case{PA_VOLUME_NORM / 2, 32768},
                        Case{PA_VOLUME_NORM * 3 / 2, 65535}}) {
    EXPECT_EQ(PulseToMixerVolume(c.pulse), c.mixer) << c.pulse;
  }
  // The trip starts on the mixer scale because its 65536 steps fit into the 65537 Pulse volumes
  // from 0 to the norm; the other way round two volumes would have to share a step.
  for (uint32_t m : {0u, 1u, 100u, 32767u, 65534u, 65535u})
    EXPECT_EQ(PulseToMixerVolume(MixerToPulseVolume(m)), m);
  // Input above 65535 is clamped, so the mixer never asks for more than 100 %.
  EXPECT_EQ(MixerToPulseVolume(70000), PA_VOLUME_NORM);
}

// A source with ports, as a sound card's input has them: the ports are the lines in server
// order, the active port is the marked item, counted from the end.
TEST(MixerPulse, PortsAreLinesAndTheActivePortIsTheReversedItem) {
  // The source is filled in by hand and only the conversion functions are called, so this test
  // needs no server.
  PulseSource src;
  src.name = "alsa_input.pci";
  src.description = "Built-in Audio Analog Stereo";
  src.sampleSpec.channels = 2;
  src.ports = {{"analog-input-mic", "Microphone"},
               {"analog-input-linein", "Line In"},
               {"analog-input-cd", "CD"}};
  src.activePort = "analog-input-mic";
  MixerTopology t = PulseSourceTopology(src);
  ASSERT_EQ(t.destinations.size(), 1u);
  const auto& d = t.destinations[0];
  EXPECT_EQ(d.componentType, MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
  ASSERT_EQ(d.sources.size(), 3u);
  EXPECT_EQ(d.sources[0].name, "Microphone");
  EXPECT_EQ(d.sources[0].componentType, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
  EXPECT_EQ(d.sources[1].componentType, MIXERLINE_COMPONENTTYPE_SRC_LINE);
  EXPECT_EQ(d.sources[2].componentType, MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC);
  EXPECT_EQ(d.sources[1].channels, 2u);
  ASSERT_EQ(d.controls.size(), 1u);
  // The selection control has one item for each source line.
  EXPECT_EQ(d.controls[0].multipleItems, 3u);

  uint32_t v[3];
  PulseMuxValues(src, 3, v);
  EXPECT_EQ(std::vector<uint32_t>(v, v + 3), (std::vector<uint32_t>{0, 0, 1}));  // line 0
  const uint32_t pickLineIn[3] = {0, 1, 0};
  EXPECT_EQ(PulsePortForMux(src, 3, pickLineIn), "analog-input-linein");
  // Item 2 maps back to port 0, the microphone. An empty name means there is no port to switch to.
  const uint32_t pickMic[3] = {0, 0, 1};
  EXPECT_EQ(PulsePortForMux(src, 3, pickMic), "");  // already active
  const uint32_t none[3] = {0, 0, 0};
  EXPECT_EQ(PulsePortForMux(src, 3, none), "");

  // No ports: one line named after the source, always selected.
  src.ports.clear();
  // Cleared together with the ports, so that the source does not name an active port it no longer
  // has.
  src.activePort.clear();
  src.sampleSpec.channels = 1;
  t = PulseSourceTopology(src);
  ASSERT_EQ(t.destinations[0].sources.size(), 1u);
  EXPECT_EQ(t.destinations[0].sources[0].name, "Built-in Audio Analog Stereo");
  EXPECT_EQ(t.destinations[0].sources[0].channels, 1u);
  // v[0] still holds 0 from the first call, so the 1 expected here must have been written by this
  // one.
  PulseMuxValues(src, 1, v);
  EXPECT_EQ(v[0], 1u);
}
