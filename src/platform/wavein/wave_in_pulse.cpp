#include "platform/wavein/wave_in_pulse.h"

#include "platform/core/text.h"
#include "platform/pulse/pulse_connection.h"
#include "platform/wavein/wave_in_backend.h"
#include "platform/wavein/wave_in_queue.h"

namespace melvora::platform {
namespace {

// One record stream. Fields marked "loop" are touched only with the main loop locked.
class PulseStream : public WaveInStream {
 public:
  PulseStream(std::shared_ptr<PulseConnection> connection, std::shared_ptr<WaveInQueue> queue)
      : connection_(std::move(connection)), queue_(std::move(queue)) {}

  ~PulseStream() override {
    PulseConnection::Lock lock(*connection_);
    if (!stream_) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_overflow_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }

  // device name empty: the server's default source.
  MMRESULT Connect(const std::string& device, const WAVEFORMATEX& f) {
    pa_sample_spec ss{};
    ss.format = f.wBitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    ss.rate = f.nSamplesPerSec;
    ss.channels = static_cast<uint8_t>(f.nChannels);
    PulseConnection::Lock lock(*connection_);
    if (!connection_->Good()) return MMSYSERR_NODRIVER;
    stream_ = pa_stream_new(connection_->context(), "Melvora capture", &ss, nullptr);
    if (!stream_) return MMSYSERR_NOMEM;
    pa_stream_set_state_callback(stream_, &PulseStream::stateCallback, this);
    pa_stream_set_read_callback(stream_, &PulseStream::readCallback, this);
    pa_stream_set_overflow_callback(stream_, &PulseStream::overflowCallback, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(20 * 1000, &ss));
    // A chosen device is kept: if it goes away the capture ends instead of moving elsewhere.
    auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
        (device.empty() ? 0 : PA_STREAM_DONT_MOVE));
    if (pa_stream_connect_record(stream_, device.empty() ? nullptr : device.c_str(), &attr,
                                 flags) < 0) {
      return MMSYSERR_ALLOCATED;
    }
    for (;;) {
      pa_stream_state_t s = pa_stream_get_state(stream_);
      if (s == PA_STREAM_READY) return MMSYSERR_NOERROR;
      if (!PA_STREAM_IS_GOOD(s)) return MMSYSERR_ALLOCATED;
      pa_threaded_mainloop_wait(connection_->loop());
    }
  }

  MMRESULT Start() override {
    PulseConnection::Lock lock(*connection_);
    if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) return MMSYSERR_NODRIVER;
    running_ = true;
    if (!connection_->Wait(pa_stream_cork(stream_, 0, &PulseStream::successCallback, this)))
      return MMSYSERR_ERROR;
    return MMSYSERR_NOERROR;
  }

  MMRESULT Stop() override {
    PulseConnection::Lock lock(*connection_);
    // Read callbacks run with the loop locked, so none writes into the queue after this.
    running_ = false;
    if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY)
      connection_->Wait(pa_stream_cork(stream_, 1, &PulseStream::successCallback, this));
    return MMSYSERR_NOERROR;
  }

 private:
  static void stateCallback(pa_stream* s, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    pa_stream_state_t st = pa_stream_get_state(s);
    if (st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED) {
      // The source went away (or the server did): give every buffer back at once.
      self->running_ = false;
      self->queue_->MarkLost();
      self->queue_->ReturnAll();
    }
    self->connection_->Signal();
  }

  static void readCallback(pa_stream* s, size_t, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    for (;;) {
      const void* data = nullptr;
      size_t n = 0;
      if (pa_stream_peek(s, &data, &n) < 0 || n == 0) return;
      if (self->running_) self->queue_->Write(static_cast<const uint8_t*>(data), n);
      pa_stream_drop(s);
    }
  }

  static void overflowCallback(pa_stream*, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    if (self->running_) self->queue_->CountOverrun();
  }

  static void successCallback(pa_stream*, int, void* userdata) {
    static_cast<PulseStream*>(userdata)->connection_->Signal();
  }

  std::shared_ptr<PulseConnection> connection_;
  std::shared_ptr<WaveInQueue> queue_;
  pa_stream* stream_ = nullptr;  // loop
  bool running_ = false;         // loop
};

class PulseWaveIn : public WaveInBackend {
 public:
  UINT DeviceCount() override {
    auto c = PulseConnection::Get();
    return c ? static_cast<UINT>(c->Sources().size()) : 0;
  }

  bool DeviceCaps(UINT index, WAVEINCAPSA& caps) override {
    auto c = PulseConnection::Get();
    if (!c) return false;
    auto sources = c->Sources();
    if (index >= sources.size()) return false;
    caps = WAVEINCAPSA{};
    CopyNameField(sources[index].description, caps.szPname);
    caps.dwFormats = WAVE_FORMATS_ALL;  // the server converts to any rate and layout
    caps.wChannels = 2;
    return true;
  }

  // The source's name: the server keeps it unique and unchanged while the source exists.
  std::string DeviceIdentity(UINT index) override {
    auto c = PulseConnection::Get();
    if (!c) return {};
    auto sources = c->Sources();
    return index < sources.size() ? sources[index].name : std::string();
  }

  MMRESULT Open(UINT device, const WAVEFORMATEX& format, std::shared_ptr<WaveInQueue> queue,
                std::unique_ptr<WaveInStream>& stream) override {
    auto c = PulseConnection::Get();
    if (!c) return MMSYSERR_NODRIVER;
    std::string name;
    if (device != WAVE_MAPPER) {
      auto sources = c->Sources();
      if (device >= sources.size()) return MMSYSERR_BADDEVICEID;
      name = sources[device].name;
    }
    auto s = std::make_unique<PulseStream>(c, std::move(queue));
    MMRESULT r = s->Connect(name, format);
    if (r != MMSYSERR_NOERROR) return r;
    stream = std::move(s);
    return MMSYSERR_NOERROR;
  }
};

}  // namespace

std::shared_ptr<WaveInBackend> MakePulseWaveInBackend() { return std::make_shared<PulseWaveIn>(); }

}  // namespace melvora::platform
