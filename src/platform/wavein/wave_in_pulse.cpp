#include "platform/wavein/wave_in_pulse.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/core/text.h"
#include "platform/pulse/pulse_connection.h"
#include "platform/wavein/capture_clock.h"
#include "platform/wavein/mono_mix.h"
#include "platform/wavein/wave_in_backend.h"
#include "platform/wavein/wave_in_queue.h"

namespace melvora::platform {
namespace {

// How much sound is held while no buffer of the caller's queue is free: bursty sources deliver
// seconds at a time, and the user-interface thread that gives buffers back may be busy for as
// long.
constexpr pa_usec_t kHoldUsec = 10 * PA_USEC_PER_SEC;

// How far below the hold a cut starts, so that the record buffer never fills when the server
// caps it at the hold: the server sends in fragments, but after a freeze many come at once,
// before the next read callback.
constexpr pa_usec_t kHeadroomUsec = PA_USEC_PER_SEC / 2;

// One record stream. Fields marked "loop" are touched only with the main loop locked.
//
// Sound is taken from the stream only into a free buffer of the queue; what does not fit stays
// in the stream's record buffer (the current fragment is kept peeked, `offset_` bytes of it
// already taken) and is taken as soon as a buffer is added. Two kinds of loss are counted:
//  - The record buffer fills up (the buffers stay away, or a server that was stopped sends the
//    time it missed at once). The library would then refuse what the server sends next without
//    a word, piece by piece, so that what is kept is spliced from scraps. Before that, the
//    oldest half of what is held is dropped in one piece and counted; while such a burst lasts
//    nothing is handed on, so what follows the cut runs on without a splice.
//  - The server does not deliver the sound at all (it was stopped, and on resuming goes on
//    from the present). Nothing in the stream says so; the gap shows in its timing, as the
//    frames that arrived fall behind the clock (CaptureClock).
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
    // Mono is taken as two channels and mixed down here (mono_mix.h).
    mixDown_ = f.nChannels == 1;
    ss.channels = mixDown_ ? 2 : static_cast<uint8_t>(f.nChannels);
    PulseConnection::Lock lock(*connection_);
    if (!connection_->Good()) return MMSYSERR_NODRIVER;
    stream_ = pa_stream_new(connection_->context(), "Melvora capture", &ss, nullptr);
    if (!stream_) return MMSYSERR_NOMEM;
    pa_stream_set_state_callback(stream_, &PulseStream::stateCallback, this);
    pa_stream_set_read_callback(stream_, &PulseStream::readCallback, this);
    pa_stream_set_overflow_callback(stream_, &PulseStream::overflowCallback, this);
    pa_buffer_attr attr{};
    // The server's own queue for the stream is as long as the record buffer: as long as it
    // allows, so that a server that was stopped can send all the time it missed without
    // dropping pieces of it. What is held here is kept to kHoldUsec (makeRoom).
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
    const std::size_t hold = pa_usec_to_bytes(kHoldUsec, &ss);
    if (const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_))
      holdBytes_ = std::min<std::size_t>(hold, got->maxlength);
    const pa_sample_spec* granted = pa_stream_get_sample_spec(stream_);
    frameBytes_ = pa_frame_size(granted);
    queueFrameBytes_ = f.nBlockAlign;
    sampleBytes_ = static_cast<int>(pa_sample_size(granted));
    headroom_ = pa_usec_to_bytes(kHeadroomUsec, granted);
    clock_ = CaptureClock(granted->rate);
    return MMSYSERR_NOERROR;
  }

  // Start and Stop wait on the server for one request at most (pulse_connection.h): on a
  // connection that broke, Start fails and Stop only stops taking sound, at once.
  MMRESULT Start() override {
    PulseConnection::Lock lock(*connection_);
    if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY || !connection_->Good())
      return MMSYSERR_NODRIVER;
    running_ = true;
    cutting_ = false;
    clock_.Restart();
    if (!connection_->Wait(pa_stream_cork(stream_, 0, &PulseStream::successCallback, this))) {
      running_ = false;
      return connection_->Good() ? MMSYSERR_ERROR : MMSYSERR_NODRIVER;
    }
    return MMSYSERR_NOERROR;
  }

  MMRESULT Stop() override {
    PulseConnection::Lock lock(*connection_);
    // Read callbacks run with the loop locked, so none writes into the queue after this.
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
  using Clock = std::chrono::steady_clock;

  static void stateCallback(pa_stream* s, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    pa_stream_state_t st = pa_stream_get_state(s);
    if (st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED) {
      // The source went away (or the server did): give every buffer back at once.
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

  // Called for every piece the server sends, whether or not it is taken now.
  static void readCallback(pa_stream* s, size_t, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    if (self->running_) {
      const std::size_t held = pa_stream_readable_size(s);
      if (held != static_cast<std::size_t>(-1) && self->frameBytes_ > 0) {
        const uint64_t frames = (self->consumed_ + held) / self->frameBytes_;
        if (const uint64_t missed = self->clock_.Arrived(frames, Clock::now()))
          self->queue_->CountLoss(missed * self->queueFrameBytes_);
      }
    }
    self->drain(s);
  }

  // Hands the stream's sound to the queue while it has a free buffer (loop locked). Stopped,
  // it discards what the server sends.
  void drain(pa_stream* s) {
    if (cutting_ && Clock::now() - lastCut_ > kBurstQuiet) cutting_ = false;
    for (;;) {
      const void* data = nullptr;
      size_t n = 0;
      if (pa_stream_peek(s, &data, &n) < 0 || n == 0) return;
      if (running_ && offset_ < n) {
        if (!cutting_) {
          const auto* from = data ? static_cast<const uint8_t*>(data) + offset_ : nullptr;
          offset_ += take(from, n - offset_);
        }
        if (offset_ < n) {  // no free buffer: the rest waits in the stream
          if (!makeRoom(s)) return;
          continue;
        }
      }
      dropFragment(s, n);
    }
  }

  // Hands `bytes` of the stream's sound (whole frames; null: a hole) to the queue, mixed down
  // when mono was asked for; returns the stream's bytes taken.
  std::size_t take(const uint8_t* from, std::size_t bytes) {
    if (!mixDown_) return queue_->Take(from, bytes);
    std::size_t taken = 0;
    while (taken < bytes) {
      const std::size_t frames = std::min(bytes - taken, sizeof mixed_ * 2) / frameBytes_;
      if (frames == 0) break;
      MixToMono(from ? from + taken : nullptr, frames, sampleBytes_, mixed_);
      const std::size_t monoBytes = frames * queueFrameBytes_;
      const std::size_t got = queue_->Take(mixed_, monoBytes);
      taken += got / queueFrameBytes_ * frameBytes_;
      if (got < monoBytes) break;
    }
    return taken;
  }

  void dropFragment(pa_stream* s, std::size_t n) {
    pa_stream_drop(s);
    consumed_ += n;
    offset_ = 0;
  }

  // When what is held leaves no room for what may come next, drops the older half of what it
  // holds, counted as lost; returns whether it dropped anything.
  bool makeRoom(pa_stream* s) {
    if (holdBytes_ == 0) return false;
    std::size_t held = pa_stream_readable_size(s);
    if (held == static_cast<std::size_t>(-1) || held + headroom_ < holdBytes_) return false;
    uint64_t dropped = 0;
    while (held > holdBytes_ / 2) {
      const void* data = nullptr;
      size_t n = 0;
      if (pa_stream_peek(s, &data, &n) < 0 || n == 0) break;
      dropped += n - offset_;
      dropFragment(s, n);
      held -= std::min(held, n);
    }
    if (dropped == 0) return false;
    queue_->CountLoss(dropped / frameBytes_ * queueFrameBytes_);
    cutting_ = true;
    lastCut_ = Clock::now();
    return true;
  }

  // Servers that report an overflow of their own queue: the amount is not told (the timing
  // finds it).
  static void overflowCallback(pa_stream*, void* userdata) {
    auto* self = static_cast<PulseStream*>(userdata);
    if (self->running_) self->queue_->CountLoss(0);
  }

  static void successCallback(pa_stream*, int, void* userdata) {
    static_cast<PulseStream*>(userdata)->connection_->Signal();
  }

  // A burst that fills the record buffer is over once no cut was needed for this long (sound
  // that comes in real time takes seconds to fill half the buffer again).
  static constexpr std::chrono::milliseconds kBurstQuiet{250};

  std::shared_ptr<PulseConnection> connection_;
  std::shared_ptr<WaveInQueue> queue_;
  pa_stream* stream_ = nullptr;  // loop; null again once a failed stream is let go
  bool running_ = false;         // loop
  std::size_t offset_ = 0;       // loop: bytes of the peeked fragment already taken
  uint64_t consumed_ = 0;        // loop: bytes dropped from the stream since it was made
  bool cutting_ = false;         // loop: a burst is being cut, nothing is handed on
  Clock::time_point lastCut_;    // loop
  std::size_t holdBytes_ = 0;    // what is held at most: kHoldUsec, or less if the server caps it
  std::size_t headroom_ = 0;
  std::size_t frameBytes_ = 0;       // a frame of the stream
  std::size_t queueFrameBytes_ = 0;  // a frame as the caller asked for it
  int sampleBytes_ = 2;
  bool mixDown_ = false;
  uint8_t mixed_[4096];              // loop: one piece of the mix-down
  CaptureClock clock_{0};        // loop
};

class PulseWaveIn : public WaveInBackend {
 public:
  UINT DeviceCount() override {
    auto c = PulseConnection::Get();
    const std::optional<std::vector<PulseSource>> sources = sourceList(c.get());
    reachable_ = c || !PulseConnection::Unreachable();
    return sources ? static_cast<UINT>(sources->size()) : 0;
  }

  bool DevicesAnswered() const override { return answered_; }
  bool ServiceReachable() const override { return reachable_; }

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
      const std::optional<PulseSource> source = sourceAt(c.get(), device);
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
  // The server's sources in its order, none when there is no server (null) or it did not
  // answer; every device query goes through here, so answered_ tells of the last one.
  std::optional<std::vector<PulseSource>> sourceList(PulseConnection* connection) {
    std::optional<std::vector<PulseSource>> sources;
    if (connection) sources = connection->TrySources();
    answered_ = sources.has_value();
    return sources;
  }
  // The source at index in the server's list, or none for an unknown index (or no server).
  std::optional<PulseSource> sourceAt(PulseConnection* connection, UINT index) {
    std::optional<std::vector<PulseSource>> sources = sourceList(connection);
    if (!sources || index >= sources->size()) return std::nullopt;
    return std::move((*sources)[index]);
  }
  std::optional<PulseSource> sourceAt(UINT index) {
    return sourceAt(PulseConnection::Get().get(), index);
  }

  bool answered_ = true;  // user-interface thread: the last query got the server's answer
  bool reachable_ = true;  // user-interface thread: the last count found a server to ask
};

}  // namespace

std::shared_ptr<WaveInBackend> MakePulseWaveInBackend() { return std::make_shared<PulseWaveIn>(); }

}  // namespace melvora::platform
