/*
 * Simulates capture devices whose sound arrives only when a test feeds it. Open puts the caller's
 * queue into a StreamState that the SimStream owns and current_ only watches, so Feed, LoseDevice
 * and the queries reach the latest stream and find nothing once it is destroyed. Bytes go to the
 * queue only after Start; with holding on, those that find no buffer wait in held and are offered
 * again when a buffer is added.
 */
#include "platform/sim/wave_in_sim.h"

#include <cstring>

#include "platform/core/bytes.h"
#include "platform/core/text.h"
#include "platform/wavein/wave_in_queue.h"

namespace melvora::platform {

struct SimulatedWaveIn::StreamState {
  std::shared_ptr<WaveInQueue> queue;
  bool started = false;
  bool open = true;
  bool hold = false;
  std::vector<uint8_t> held;  // bytes that found no buffer yet, oldest first

  // Hands what waits to the queued buffers as far as they hold.
  void TakeHeld() {
    // With 150 bytes held and room for 120, the oldest 120 go and the other 30 stay for the next
    // buffer.
    if (held.empty()) return;
    const std::size_t taken = queue->Take(held.data(), held.size());
    held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(taken));
  }
};

namespace {

class SimStream : public WaveInStream {
 public:
  SimStream(std::shared_ptr<SimulatedWaveIn::StreamState> state, 
            std::vector<std::string>& log, MMRESULT& failStart)
      : state_(std::move(state)), log_(log), failStart_(failStart) {
    // The queue outlives the stream (the device's record keeps it), so the hook goes first.
    state_->queue->SetBufferAddedHook([s = state_.get()] {
      if (s->started) s->TakeHeld();
    });
  }
  ~SimStream() override {
    state_->queue->SetBufferAddedHook(nullptr);
    state_->open = false;
  }
  MMRESULT Start() override {
    log_.push_back("start");
    if (failStart_ != MMSYSERR_NOERROR) {
      MMRESULT r = failStart_;
      // One call uses the failure up; failStart_ refers to the SimulatedWaveIn's own field, so the
      // next Start succeeds.
      failStart_ = MMSYSERR_NOERROR;
      return r;
    }
    state_->started = true;
    return MMSYSERR_NOERROR;
  }
  MMRESULT Stop() override {
    log_.push_back("stop");
    state_->started = false;
    state_->held.clear();  // what this run did not take is not the next run's sound
    return MMSYSERR_NOERROR;
  }

 private:
  std::shared_ptr<SimulatedWaveIn::StreamState> state_;
  std::vector<std::string>& log_;
  MMRESULT& failStart_;
};

}  // namespace

int SimulatedWaveIn::AddDevice(Device device) {
  devices_.push_back(std::move(device));
  // The counter is not reset when devices go, so identities are not reused: after adding three and
  // removing the first, index 0 has the identity the second was given.
  identities_.push_back("sim:" + std::to_string(added_++));
  return static_cast<int>(devices_.size()) - 1;
}

void SimulatedWaveIn::ClearDevices() {
  devices_.clear();
  identities_.clear();
}

void SimulatedWaveIn::RemoveDevice(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= devices_.size()) return;
  devices_.erase(devices_.begin() + index);
  identities_.erase(identities_.begin() + index);
  if (openDevice_ == index) {
    LoseDevice();
    openDevice_ = -1;
  } else if (openDevice_ > index) {
    // Follows the shift: with device 2 open, removing device 0 makes it device 1.
    --openDevice_;
  }
}

std::string SimulatedWaveIn::DeviceIdentity(UINT index) {
  return index < identities_.size() ? identities_[index] : std::string();
}

UINT SimulatedWaveIn::DeviceCount() { return static_cast<UINT>(devices_.size()); }

bool SimulatedWaveIn::DeviceCaps(UINT index, WAVEINCAPSA& caps) {
  if (index >= devices_.size()) return false;
  const Device& d = devices_[index];
  caps = WAVEINCAPSA{};
  if (!d.rawName.empty()) {
    std::memcpy(caps.szPname, d.rawName.data(), std::min<std::size_t>(d.rawName.size(), 32));
  } else {
    CopyNameField(d.name, caps.szPname);
  }
  caps.dwFormats = d.formats;
  caps.wChannels = 2;
  return true;
}

MMRESULT SimulatedWaveIn::Open(UINT device, const WAVEFORMATEX& format,
                               std::shared_ptr<WaveInQueue> queue,
                               std::unique_ptr<WaveInStream>& stream) {
  log_.push_back(device == WAVE_MAPPER ? "open mapper" : "open " + std::to_string(device));
  lastFormat_ = format;
  lastDevice_ = device;
  // The mapper has no index, so RemoveDevice does not take such a stream down.
  openDevice_ = device == WAVE_MAPPER ? -1 : static_cast<int>(device);
  // Tested after the log and the last values are set, so a refused open is recorded too.
  if (failOpen_ != MMSYSERR_NOERROR) {
    MMRESULT r = failOpen_;
    failOpen_ = MMSYSERR_NOERROR;
    return r;
  }
  auto state = std::make_shared<StreamState>();
  state->queue = std::move(queue);
  state->hold = hold_;
  current_ = state;
  stream = std::make_unique<SimStream>(state, log_, failStart_);
  return MMSYSERR_NOERROR;
}

void SimulatedWaveIn::Feed(const std::vector<uint8_t>& bytes) {
  auto s = current_.lock();
  if (!s || !s->open || !s->started) return;
  if (!s->hold) {
    s->queue->Write(bytes.data(), bytes.size());
    return;
  }
  // New bytes join behind the older ones even when a buffer is free, which keeps the sound in
  // order.
  s->held.insert(s->held.end(), bytes.begin(), bytes.end());
  s->TakeHeld();
}

void SimulatedWaveIn::HoldWhatFindsNoBuffer(bool hold) {
  hold_ = hold;
  if (auto s = current_.lock()) s->hold = hold;
}

std::size_t SimulatedWaveIn::HeldBytes() const {
  auto s = current_.lock();
  return s && s->open ? s->held.size() : 0;
}

void SimulatedWaveIn::FeedSamples(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    StoreLE16(bytes.data() + 2 * i, static_cast<uint16_t>(samples[i]));
  Feed(bytes);
}

void SimulatedWaveIn::LoseDevice() {
  auto s = current_.lock();
  if (!s || !s->open) return;
  // Cleared first, so neither Feed nor the hook hands over more sound while the buffers go back.
  // The stream itself stays open, so HasOpenStream remains true until it is destroyed.
  s->started = false;
  s->queue->MarkLost();
  s->queue->ReturnAll();
}

bool SimulatedWaveIn::HasOpenStream() const {
  auto s = current_.lock();
  return s && s->open;
}

bool SimulatedWaveIn::Started() const {
  auto s = current_.lock();
  return s && s->open && s->started;
}

}  // namespace melvora::platform
