// The PulseAudio mixer against the test server: a source without ports is one line named after
// it; its volume is the source's volume with 100 % = 65535.
#include "platform/mixer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/mixer_pulse.h"
#include "platform/wave_in.h"
#include "platform/wave_in_backend.h"
#include "platform/wave_in_pulse_connection.h"
#include "platform/wave_in_test_support.h"

using namespace melvora::platform;

namespace {

// Gives -1 when no device has exactly this name, which the caller's ASSERT_GE turns into a failure
// before the index is used.
int findDevice(const std::string& name) {
  for (UINT i = 0; i < waveInGetNumDevs(); ++i) {
    WAVEINCAPSA caps{};
    waveInGetDevCapsA(i, &caps, sizeof caps);
    if (name == std::string(caps.szPname, strnlen(caps.szPname, 32))) return int(i);
  }
  return -1;
}

// Runs pactl through the shell and returns its standard output, joined from pieces of up to 511
// characters. Error messages are dropped and the exit status is ignored, so a failed command
// usually shows only as missing text.
std::string pactl(const std::string& args) {
  std::string out;
  if (FILE* p = ::popen(("pactl " + args + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

}  // namespace

TEST(MixerPulse, SourceWithoutPortsIsOneLineAndItsVolumeScalesTo65535) {
  MELVORA_NEED_PULSE();
  setWaveInBackend(nullptr);
  setMixerBackend(nullptr);
  int dev = findDevice("Sine source at 440 Hz");
  ASSERT_GE(dev, 0);
  HMIXER m = 0;
  ASSERT_EQ(mixerOpen(&m, UINT(dev), 0, 0, MIXER_OBJECTF_WAVEIN), 0u);
  MIXERLINEA l{};
  l.cbStruct = sizeof l;
  ASSERT_EQ(mixerGetLineInfoA(m, &l, MIXER_GETLINEINFOF_DESTINATION), 0u);
  EXPECT_EQ(l.dwComponentType, MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
  EXPECT_EQ(l.cConnections, 1u);
  MIXERLINEA s{};
  s.cbStruct = sizeof s;
  // Both indexes in the record are 0, which selects the first source of the first destination.
  ASSERT_EQ(mixerGetLineInfoA(m, &s, MIXER_GETLINEINFOF_SOURCE), 0u);
  EXPECT_STREQ(s.szName, "Sine source at 440 Hz");
  EXPECT_EQ(s.cChannels, 1u);

  MIXERCONTROLA vol{};
  MIXERLINECONTROLSA c{};
  c.cbStruct = sizeof c;
  // The volume control is looked up on the source line, not on the destination, so the line id has
  // to come from the second query.
  c.dwLineID = s.dwLineID;
  c.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  c.cControls = 1;
  c.cbmxctrl = sizeof vol;
  c.pamxctrl = &vol;
  ASSERT_EQ(mixerGetLineControlsA(m, &c, MIXER_GETLINECONTROLSF_ONEBYTYPE), 0u);

  uint32_t v[2] = {32768, 32768};
  MIXERCONTROLDETAILS d{};
  d.cbStruct = sizeof d;
  d.dwControlID = vol.dwControlID;
  d.cChannels = 1;
  d.cbDetails = 4;
  d.paDetails = v;
  ASSERT_EQ(mixerSetControlDetails(m, &d, 0), 0u);
  // The streamed second call runs only when the expectation fails, and then shows what the server
  // reported.
  EXPECT_NE(pactl("get-source-volume melvora_sine").find("50%"), std::string::npos)
      << pactl("get-source-volume melvora_sine");
  v[0] = 0;
  ASSERT_EQ(mixerGetControlDetailsA(m, &d, 0), 0u);
  EXPECT_EQ(v[0], 32768u);
  pactl("set-source-volume melvora_sine 100%");
  // Uses the same request as before; only the server's volume has changed, so 65535 must come from
  // a fresh read.
  ASSERT_EQ(mixerGetControlDetailsA(m, &d, 0), 0u);
  EXPECT_EQ(v[0], 65535u);
  mixerClose(m);
}

TEST(MixerPulse, VolumeScaleRoundTrips) {
  struct Case {
    pa_volume_t pulse;
    uint32_t mixer;
  };
  // The third case pins the rounding: 32768 * 65535 / 65536 is 32767.5, and cutting it off would
  // give 32767. The last one pins the upper limit.
  for (const Case& c : {Case{0, 0}, Case{PA_VOLUME_NORM, 65535}, Case{PA_VOLUME_NORM / 2, 32768},
                        Case{PA_VOLUME_NORM * 3 / 2, 65535}}) {
    EXPECT_EQ(PulseToMixerVolume(c.pulse), c.mixer) << c.pulse;
  }
  // Covers both ends and their neighbours, where a rounding error of one step in either direction
  // would show.
  for (uint32_t m : {0u, 1u, 100u, 32767u, 65534u, 65535u})
    EXPECT_EQ(PulseToMixerVolume(MixerToPulseVolume(m)), m);
  EXPECT_EQ(MixerToPulseVolume(70000), PA_VOLUME_NORM);
}
