#include "platform/wavein/wave_in_pulse.h"

#include <chrono>
#include <optional>

#include "platform/core/text.h"
#include "platform/pulse/pulse_connection.h"
#include "platform/wavein/wave_in_backend.h"
#include "platform/wavein/wave_in_queue.h"

namespace melvora::platform {
namespace {

// How much sound the stream's record buffer holds while no buffer of the caller's queue is free:
// bursty sources deliver seconds at a time, and the user-interface thread that gives buffers
// back may be busy for as long.
constexpr pa_usec_t kHoldUsec = 10 * PA_USEC_PER_SEC;

// One record stream. Fields marked "loop" are touched only with the main loop locked.
//
// Sound is taken from the stream only into a free buffer of the queue; what does not fit stays
// in the stream's record buffer (the current fragment is kept peeked, `offset_` bytes of it
// already taken) and is taken as soon as a buffer is added. Sound is lost only when that
// record buffer is full: the library then refuses what the server sends, without a word, so
// the time the buffer stays full is counted as lost.
class PulseStream : public WaveInStream {
 public:
  PulseStream(std::shared_ptr<PulseConnection> connection, std::shared_ptr<WaveInQueue> queue)
      : connection_(std::move(connection)), queue_(std::move(queue)) {
    queue_->SetBufferAddedHook([this] {
      PulseConnection::Lock lock(*connection_);
      if (stream_) drain(stream_);
    });
  }

  ~PulseStream() override {
    queue_->SetBufferAddedHook(nullptr);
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
    attr.maxlength = static_cast<uint32_t>(pa_usec_to_bytes(kHoldUsec, &ss));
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
    const bool ready = connection_->WaitUntil([this] {
      if (!stream_) return PulseConnection::Progress::Failed;  // failed and let go
      const pa_stream_state_t s = pa_stream_get_state(stream_);
      if (s == PA_STREAM_READY) return PulseConnection::Progress::Done;
      return PA_STREAM_IS_GOOD(s) && connection_->Good() ? PulseConnection::Progress::Waiting
                                                           : PulseConnection::Progress::Failed;
    });
    // A server that did not answer in time is as good as none.
    if (!ready) return connection_->Good() ? MMSYSERR_ALLOCATED : MMSYSERR_NODRIVER;
    // The server may grant less than asked (it caps every queue): what it granted is what
    // fills up.
    if (const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_)) {
      maxlength_ = got->maxlength;
      fragsize_ = got->fragsize;
    }
    return MMSYSERR_NOERROR;
  }

  // Start and Stop wait on the server for one request at most (pulse_connection.h): on a
  // connection that broke, Start fails and Stop only stops taking sound, at once.
  MMRESULT Start() override {
    PulseConnection::Lock lock(*connection_);
    if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY || !connection_->Good())
      return MMSYSERR_NODRIVER;
    running_ = true;
    fullSince_.reset();
    if (!connection_->Wait(pa_stream_cork(stream_, 0, &PulseStream::successCallback, this))) {
      running_ = false;
      return connection_->Good() ? MMSYSERR_ERROR : MMSYSERR_NODRIVER;
    }
    return MMSYSERR_NOERROR;
  }

  MMRESULT Stop() override {
    PulseConnection::Lock lock(*connection_);
    // Read callbacks run with the loop locked, so none writes into the queue after this.
    endFullSpell();
    if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) {
      if (connection_->Good())
        connection_->Wait(pa_stream_cork(stream_, 1, &PulseStream::successCallback, this));
      // What the server sent up to the cork was captured before the stop: it goes into the
      // buffers still queued, so the caller gets it with them.
      drain(stream_);
    }
    running_ = false;
    if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY)
      drain(stream_);  // what found no buffer is not the next run's sound
    return MMSYSERR_NOERROR;
  }

 private:
  static void stateCallback(pa_stream* s, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    pa_stream_state_t st = pa_stream_get_state(s);
    if (st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED) {
      // The source went away (or the server did): give every buffer back at once.
      self->endFullSpell();
      self->running_ = false;
      self->queue_->MarkLost();
      self->queue_->ReturnAll();
      self->release();
    }
    self->connection_->Signal();
  }

  // Lets the dead stream go (loop locked, from its state callback; the library holds a
  // reference of its own until the callback returns). The fragment kept peeked is let go only
  // when the library frees the stream: a failed stream refuses the drop. And when the
  // connection dies the library's thread, with the loop locked, waits until every block of the
  // memory the server shared with this process is let go; a fragment still held by a stream
  // that nobody frees would keep it waiting for ever, and every caller of Lock with it.
  void release() {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_overflow_callback(stream_, nullptr, nullptr);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    offset_ = 0;
  }

  static void readCallback(pa_stream* s, size_t, void* userdata) {
    static_cast<PulseStream*>(userdata)->drain(s);
  }

  // Hands the stream's sound to the queue while it has a free buffer (loop locked). Stopped,
  // it discards what the server sends.
  void drain(pa_stream* s) {
    for (;;) {
      const void* data = nullptr;
      size_t n = 0;
      if (pa_stream_peek(s, &data, &n) < 0 || n == 0) return;
      if (running_ && offset_ < n) {
        const auto* from = data ? static_cast<const uint8_t*>(data) + offset_ : nullptr;
        const std::size_t took = queue_->Take(from, n - offset_);
        offset_ += took;
        if (took > 0) endFullSpell();
        if (offset_ < n) {  // no free buffer: the rest waits in the stream
          noteIfFull(s);
          return;
        }
      }
      pa_stream_drop(s);
      offset_ = 0;
    }
  }

  // Starts a spell of loss when the record buffer has no room for another fragment.
  void noteIfFull(pa_stream* s) {
    if (fullSince_ || maxlength_ == 0) return;
    const std::size_t held = pa_stream_readable_size(s);
    if (held != static_cast<std::size_t>(-1) && held + fragsize_ >= maxlength_)
      fullSince_ = std::chrono::steady_clock::now();
  }

  // Ends a spell of loss: the sound the source made while the buffer was full is gone. A spell
  // only starts on a connected stream (noteIfFull) and a stream that fails ends its spell
  // before it is let go, so stream_ is there when one ends.
  void endFullSpell() {
    if (!fullSince_) return;
    const auto lost = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - *fullSince_);
    fullSince_.reset();
    queue_->CountLoss(pa_usec_to_bytes(static_cast<pa_usec_t>(lost.count()),
                                       pa_stream_get_sample_spec(stream_)));
  }

  // Servers that report an overflow of their own queue: the amount is not told.
  static void overflowCallback(pa_stream*, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    if (self->running_) self->queue_->CountLoss(0);
  }

  static void successCallback(pa_stream*, int, void* userdata) {
    static_cast<PulseStream*>(userdata)->connection_->Signal();
  }

  std::shared_ptr<PulseConnection> connection_;
  std::shared_ptr<WaveInQueue> queue_;
  pa_stream* stream_ = nullptr;  // loop; null again once a failed stream is let go
  bool running_ = false;         // loop
  std::size_t offset_ = 0;       // loop: bytes of the peeked fragment already taken
  std::size_t maxlength_ = 0;    // the record buffer the server granted, in bytes
  std::size_t fragsize_ = 0;
  std::optional<std::chrono::steady_clock::time_point> fullSince_;  // loop
};

class PulseWaveIn : public WaveInBackend {
 public:
  UINT DeviceCount() override {
    auto c = PulseConnection::Get();
    const std::optional<std::vector<PulseSource>> sources =
        c ? c->TrySources() : std::optional<std::vector<PulseSource>>();
    answered_ = sources.has_value();
    return sources ? static_cast<UINT>(sources->size()) : 0;
  }

  bool DevicesAnswered() const override { return answered_; }

  bool DeviceCaps(UINT index, WAVEINCAPSA& caps) override {
    const std::optional<PulseSource> source = sourceAt(index);
    if (!source) return false;
    caps = WAVEINCAPSA{};
    CopyNameField(source->description, caps.szPname);
    caps.dwFormats = WAVE_FORMATS_ALL;  // the server converts to any rate and layout
    caps.wChannels = 2;
    return true;
  }

  // The source's name: the server keeps it unique and unchanged while the source exists.
  std::string DeviceIdentity(UINT index) override {
    const std::optional<PulseSource> source = sourceAt(index);
    return source ? source->name : std::string();
  }

  MMRESULT Open(UINT device, const WAVEFORMATEX& format, std::shared_ptr<WaveInQueue> queue,
                std::unique_ptr<WaveInStream>& stream) override {
    auto c = PulseConnection::Get();
    if (!c) return MMSYSERR_NODRIVER;
    std::string name;
    if (device != WAVE_MAPPER) {
      const std::optional<PulseSource> source = sourceAt(*c, device);
      if (!source) return MMSYSERR_BADDEVICEID;
      name = source->name;
    }
    auto s = std::make_unique<PulseStream>(c, std::move(queue));
    MMRESULT r = s->Connect(name, format);
    if (r != MMSYSERR_NOERROR) return r;
    stream = std::move(s);
    return MMSYSERR_NOERROR;
  }

 private:
  // The source at index in the server's list, or none for an unknown index (or no server).
  std::optional<PulseSource> sourceAt(PulseConnection& connection, UINT index) {
    std::optional<std::vector<PulseSource>> sources = connection.TrySources();
    answered_ = sources.has_value();
    if (!sources || index >= sources->size()) return std::nullopt;
    return std::move((*sources)[index]);
  }
  std::optional<PulseSource> sourceAt(UINT index) {
    const std::shared_ptr<PulseConnection> c = PulseConnection::Get();
    if (!c) {
      answered_ = false;
      return std::nullopt;
    }
    return sourceAt(*c, index);
  }

  bool answered_ = true;  // user-interface thread: the last query got the server's answer
};

}  // namespace

std::shared_ptr<WaveInBackend> MakePulseWaveInBackend() { return std::make_shared<PulseWaveIn>(); }

}  // namespace melvora::platform
