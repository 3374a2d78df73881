/*
 * Presents each PulseAudio source as one mixer: its ports become input lines, each with a volume
 * control, and a selection control picks the active port. PulseMixer opens a device by its place
 * in the connection's source list, and the device then keeps only the source's name. Each
 * topology, read or write looks that name up again through current(), so it works from the state
 * the connection reports at that moment. The free functions below translate between a PulseSource
 * and mixer terms without touching the server.
 */
#include "platform/mixer/mixer_pulse.h"

#include <algorithm>
#include <cmath>

#include "platform/core/text.h"
#include "platform/mixer/mixer_backend.h"
#include "platform/pulse/pulse_connection.h"

namespace melvora::platform {
namespace {

constexpr DWORD kDestinationLineId = 0xFFFF0000;
constexpr DWORD kSourceLineIdBase = 0x00010000;
constexpr DWORD kMuxControlId = 1;
constexpr DWORD kVolumeControlBase = 0x100;

// The tests run in order and the first hit decides, so a name holding both "mic" and "line" counts
// as a microphone. A monitor source is settled before its name is looked at.
DWORD lineType(const PulseSource& src, const std::string& portName) {
  if (src.monitor) return MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
  const std::string n = toLowerAscii(portName);
  if (n.find("mic") != std::string::npos) return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
  if (n.find("line") != std::string::npos) return MIXERLINE_COMPONENTTYPE_SRC_LINE;
  if (n.find("cd") != std::string::npos) return MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
  if (n.find("spdif") != std::string::npos || n.find("iec958") != std::string::npos)
    return MIXERLINE_COMPONENTTYPE_SRC_DIGITAL;
  return MIXERLINE_COMPONENTTYPE_SRC_ANALOG;
}

// Every volume control of a device acts on the one volume of the source, so changing it through
// one line changes what all lines report.
class PulseMixerDevice : public MixerDevice {
 public:
  PulseMixerDevice(std::shared_ptr<PulseConnection> c, std::string sourceName)
      : connection_(std::move(c)), sourceName_(std::move(sourceName)) {}

  bool Topology(MixerTopology& t) override {
    PulseSource src;
    if (!current(src)) return false;
    t = PulseSourceTopology(src);
    return true;
  }

  MMRESULT GetValues(const MixerControlDesc& c, DWORD channels, DWORD items,
                     uint32_t* values) override {
    PulseSource src;
    if (!current(src)) return MMSYSERR_NODRIVER;
    if (c.id == kMuxControlId) {
      PulseMuxValues(src, items, values);
      return MMSYSERR_NOERROR;
    }
    const pa_cvolume& v = src.volume;
    // Guards the reads of v.values[0] below, which need at least one channel.
    if (v.channels == 0) return MIXERR_INVALCONTROL;
    // A caller asking for one value gets the average of all channels. With more, channels the
    // source lacks repeat channel 0: a mono source asked for two gives the same value twice.
    if (channels == 1) {
      values[0] = PulseToMixerVolume(pa_cvolume_avg(&v));
    } else {
      values[0] = PulseToMixerVolume(v.values[0]);
      values[1] = PulseToMixerVolume(v.values[v.channels > 1 ? 1 : 0]);
      for (DWORD i = 2; i < channels; ++i)
        values[i] = PulseToMixerVolume(v.values[i < v.channels ? i : 0]);
    }
    return MMSYSERR_NOERROR;
  }

  MMRESULT SetValues(const MixerControlDesc& c, DWORD channels, DWORD items,
                     const uint32_t* values) override {
    PulseSource src;
    if (!current(src)) return MMSYSERR_NODRIVER;
    PulseConnection::Lock lock(*connection_);
    // Checked again under the lock, since the connection may have been lost after current() read
    // the source.
    if (!connection_->Good()) return MMSYSERR_NODRIVER;
    if (c.id == kMuxControlId) {
      const std::string port = PulsePortForMux(src, items, values);
      // An empty name means there is nothing to switch, so no request is sent and the call still
      // succeeds.
      if (!port.empty()) {
        connection_->Wait(pa_context_set_source_port_by_name(
            connection_->context(), sourceName_.c_str(), port.c_str(), &successCallback,
            connection_.get()));
      }
      return MMSYSERR_NOERROR;
    }
    pa_cvolume v = src.volume;
    if (v.channels == 0) return MIXERR_INVALCONTROL;
    // One value, or a mono source, sets every channel from values[0]; a second value given for a
    // mono source is ignored.
    if (channels == 1 || v.channels == 1) {
      pa_cvolume_set(&v, v.channels, MixerToPulseVolume(values[0]));
    } else if (v.channels == 2) {
      v.values[0] = MixerToPulseVolume(values[0]);
      v.values[1] = MixerToPulseVolume(values[1]);
    } else {
      // Sources with more than two channels are shown to callers as stereo, so all channels take
      // the louder of the two values: 20000 and 40000 set every channel from 40000.
      pa_cvolume_set(&v, v.channels, MixerToPulseVolume(std::max(values[0], values[1])));
    }
    connection_->Wait(pa_context_set_source_volume_by_name(
        connection_->context(), sourceName_.c_str(), &v, &successCallback, connection_.get()));
    return MMSYSERR_NOERROR;
  }

 private:
  static void successCallback(pa_context*, int, void* userdata) {
    static_cast<PulseConnection*>(userdata)->Signal();
  }

  bool current(PulseSource& out) {
    for (auto& s : connection_->Sources()) {
      if (s.name == sourceName_) {
        out = std::move(s);
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<PulseConnection> connection_;
  // Identity is the name, not the index, because positions in the list can shift as sources come
  // and go.
  const std::string sourceName_;
};

class PulseMixer : public MixerBackend {
 public:
  UINT DeviceCount() override {
    auto c = PulseConnection::Get();
    return c ? static_cast<UINT>(c->Sources().size()) : 0;
  }
  std::shared_ptr<MixerDevice> Open(UINT index) override {
    auto c = PulseConnection::Get();
    if (!c) return nullptr;
    auto sources = c->Sources();
    if (index >= sources.size()) return nullptr;
    return std::make_shared<PulseMixerDevice>(c, sources[index].name);
  }
  std::shared_ptr<MixerDevice> OpenForWaveIn(UINT waveInDevice) override {
    // Wave-input device n and mixer n are taken to be the same entry of Sources().
    return Open(waveInDevice);
  }
};

}  // namespace

// A source without ports still gets one line, named and classified from the source itself, so the
// selection control never has zero items. Channel counts are reported as 1 for mono and 2 for
// anything wider.
MixerTopology PulseSourceTopology(const PulseSource& src) {
  MixerTopology t;
  t.name = src.description;
  MixerDestinationDesc d;
  d.lineId = kDestinationLineId;
  d.componentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  d.channels = src.sampleSpec.channels == 1 ? 1 : 2;
  d.name = "Recording Control";
  const std::size_t lines = src.ports.empty() ? 1 : src.ports.size();
  for (std::size_t s = 0; s < lines; ++s) {
    MixerLineDesc l;
    l.lineId = kSourceLineIdBase + static_cast<DWORD>(s);
    l.channels = src.sampleSpec.channels == 1 ? 1 : 2;
    l.name = src.ports.empty() ? src.description : src.ports[s].description;
    l.componentType = lineType(src, src.ports.empty() ? src.name : src.ports[s].name);
    l.controls.push_back(MixerControlDesc{kVolumeControlBase + static_cast<DWORD>(s),
                                          MIXERCONTROL_CONTROLTYPE_VOLUME, 0, "Volume"});
    d.sources.push_back(std::move(l));
  }
  d.controls.push_back(MixerControlDesc{kMuxControlId, MIXERCONTROL_CONTROLTYPE_MUX,
                                        static_cast<DWORD>(lines), "Mux"});
  t.destinations.push_back(std::move(d));
  return t;
}

// Items run opposite to the source lines: item k stands for port n-1-k. With three ports and the
// first one active, the values are 0, 0, 1. Items beyond the last port read 0. PulsePortForMux
// must use the same reversal, or a selection read back would name another port.
void PulseMuxValues(const PulseSource& src, DWORD items, uint32_t* values) {
  const std::size_t n = src.ports.empty() ? 1 : src.ports.size();
  for (DWORD k = 0; k < std::max<DWORD>(1, items); ++k) {
    bool marked = false;
    if (k < n) marked = src.ports.empty() || src.ports[n - 1 - k].name == src.activePort;
    values[k] = marked ? 1 : 0;
  }
}

// The first nonzero item wins and later ones are ignored. Returns an empty string when no change
// is needed: nothing is marked, or the marked port is already active.
std::string PulsePortForMux(const PulseSource& src, DWORD items, const uint32_t* values) {
  if (src.ports.empty()) return "";  // one line, always selected
  const std::size_t n = src.ports.size();
  for (DWORD k = 0; k < std::max<DWORD>(1, items) && k < n; ++k) {
    if (!values[k]) continue;
    const std::string& port = src.ports[n - 1 - k].name;
    return port == src.activePort ? "" : port;
  }
  return "";
}

std::shared_ptr<MixerBackend> MakePulseMixerBackend() { return std::make_shared<PulseMixer>(); }

// PA_VOLUME_NORM (65536) maps to 65535. PulseAudio allows amplification above that, and such
// volumes all read as 65535.
uint32_t PulseToMixerVolume(pa_volume_t v) {
  double scaled = std::nearbyint(double(v) * 65535.0 / double(PA_VOLUME_NORM));
  return scaled >= 65535.0 ? 65535u : static_cast<uint32_t>(scaled);
}

// Rounding here and in PulseToMixerVolume lets every value in 0..65535 come back unchanged: 32768
// becomes 32769 for PulseAudio and reads back as 32768.
pa_volume_t MixerToPulseVolume(uint32_t v) {
  if (v > 65535u) v = 65535u;
  return static_cast<pa_volume_t>(std::nearbyint(double(v) * double(PA_VOLUME_NORM) / 65535.0));
}

}  // namespace melvora::platform
