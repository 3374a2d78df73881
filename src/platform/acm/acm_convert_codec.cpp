// Compressed destinations through libavcodec's encoders: A-law, u-law, IMA ADPCM, Microsoft
// ADPCM, GSM 6.10 and MPEG Layer-3, always at the source's rate and channel count.
//
// Block codecs (ADPCM, GSM) consume whole source blocks of samples-per-block frames; input that
// does not complete a block stays unconsumed. Sample codecs (A-law, u-law) consume every whole
// frame. MPEG Layer-3 files have a block alignment of one byte, so every whole frame is
// consumed and the engine keeps the part of a codec frame it cannot encode yet, as the codec's
// own delay; the end flush encodes it.
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
}

#include "platform/acm/acm_converter.h"
#include "platform/acm/acm_formats.h"

namespace melvora::platform {
namespace {

// These deleters let every early return in MakeCodecConverter release what was allocated so far.
// The libav functions take the pointer's address and null it, which here affects only the
// parameter's copy.
struct CodecContextDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct DictDeleter {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

// Decides how Convert cuts its input: Sample sends chunks of varying length, Block sends exactly
// one codec block at a time, and Stream gathers a codec frame that may span several Convert calls.
enum class Family { Sample, Block, Stream };

// Frames handed to a sample codec per encoder call.
constexpr uint32_t kSampleChunk = 4096;

// Feeds 16-bit PCM to one opened encoder and collects its packets in the caller's buffer. Convert
// copies input into frame_ with Put, EncodeFrame sends it, and Drain fetches what comes out; Flush
// ends the stream for good. The source must already have the encoder's rate and channel count, as
// samples are passed on without resampling.
class CodecConverter final : public AcmConverter {
 public:
  CodecConverter(const WAVEFORMATEX& src, const WAVEFORMATEX& dst, Family family,
                 uint32_t frameSamples, std::unique_ptr<AVCodecContext, CodecContextDeleter> ctx,
                 std::unique_ptr<AVFrame, FrameDeleter> frame,
                 std::unique_ptr<AVPacket, PacketDeleter> packet)
      : src_(src), dst_(dst), family_(family), frameSamples_(frameSamples),
        ctx_(std::move(ctx)), frame_(std::move(frame)), packet_(std::move(packet)),
        planar_(av_sample_fmt_is_planar(ctx_->sample_fmt) != 0) {}

  uint32_t DestSizeFor(uint32_t srcBytes) const override {
    const uint64_t frames = srcBytes / src_.nBlockAlign;
    uint64_t bytes = 0;
    switch (family_) {
      case Family::Sample: bytes = frames * dst_.nBlockAlign; break;
      // One block more than the whole blocks in the input: with 505-frame blocks, 1200 frames hold
      // 2 whole blocks and the answer is 3 blocks.
      case Family::Block: bytes = (frames / frameSamples_ + 1) * dst_.nBlockAlign; break;
      case Family::Stream: bytes = StreamBound(frames); break;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFF0u));
  }

  uint32_t SourceSizeFor(uint32_t dstBytes) const override {
    uint64_t frames = 0;
    switch (family_) {
      case Family::Sample: frames = dstBytes / dst_.nBlockAlign; break;
      case Family::Block:
        frames = uint64_t{dstBytes / dst_.nBlockAlign} * frameSamples_;
        break;
      case Family::Stream: {
        // The exact inverse of DestSizeFor: the most frames whose bound still fits.
        const uint64_t fixed = 7200 + 3 * uint64_t{frameSamples_} * 5 / 4;
        // First estimate, which the two loops then correct for integer rounding. With 1152-sample
        // frames, fixed is 11520; 20000 bytes give 8480 * 4 / 5 = 6784 frames, whose bound is
        // exactly 20000, so neither loop moves. At 11520 bytes or fewer the answer is 0 and
        // Convert takes no input.
        frames = dstBytes > fixed ? (dstBytes - fixed) * 4 / 5 : 0;
        while (StreamBound(frames + 1) <= dstBytes) ++frames;
        while (frames > 0 && StreamBound(frames) > dstBytes) --frames;
        break;
      }
    }
    // The product can exceed 32 bits, because compressed output stands for a larger input: 3
    // billion A-law bytes match 6 billion PCM bytes. The cap is a multiple of 16, so it is still a
    // whole number of 2-byte or 4-byte source frames.
    return static_cast<uint32_t>(std::min<uint64_t>(frames * src_.nBlockAlign, 0xFFFFFFF0u));
  }

  // Takes no more input than the destination is sure to hold, so a short destination shows as a
  // small used count rather than an error. A call may succeed with used at 0, for example when a
  // block codec gets less than one block.
  MMRESULT Convert(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen, bool end,
                   uint32_t& used, uint32_t& produced) override {
    used = produced = 0;
    // After the flush the encoder accepts no more frames. Repeating the end call is harmless and
    // produces nothing, while a call without end is an error.
    if (finished_) return end ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
    dst_ptr_ = dst;
    dst_len_ = dstLen;
    produced_ = 0;
    const uint32_t ba = src_.nBlockAlign;
    uint32_t frames = std::min(srcLen, SourceSizeFor(dstLen)) / ba;
    // With 505-frame blocks, 1200 frames are cut to 1010; the other 190 are not counted in used,
    // so the caller has to present them again.
    if (family_ == Family::Block) frames -= frames % frameSamples_;

    const uint8_t* p = src;
    uint32_t left = frames;
    MMRESULT rc = MMSYSERR_NOERROR;
    while (left > 0 && rc == MMSYSERR_NOERROR) {
      uint32_t take;
      if (family_ == Family::Sample) {
        take = std::min(left, kSampleChunk);
        rc = Put(p, 0, take);
        if (rc == MMSYSERR_NOERROR) rc = EncodeFrame(take);
      } else if (family_ == Family::Block) {
        take = frameSamples_;
        rc = Put(p, 0, take);
        if (rc == MMSYSERR_NOERROR) rc = EncodeFrame(take);
      } else {
        // Takes only what completes the frame begun by earlier calls. With 1152-sample frames and
        // fill_ at 1000, at most 152 frames are copied before the frame is encoded and filling
        // restarts at 0.
        take = std::min(left, frameSamples_ - fill_);
        rc = Put(p, fill_, take);
        if (rc == MMSYSERR_NOERROR) {
          fill_ += take;
          if (fill_ == frameSamples_) {
            fill_ = 0;
            rc = EncodeFrame(frameSamples_);
          }
        }
      }
      if (rc == MMSYSERR_NOERROR) {
        p += take * ba;
        left -= take;
        // Advances only after the piece was accepted, so after a failure used does not count the
        // piece that failed.
        used += take * ba;
      }
    }
    if (rc == MMSYSERR_NOERROR && end) rc = Flush();
    produced = produced_;
    return rc;
  }

 private:
  // The encoder's own worst case (1.25 bytes per sample + 7200) over this input plus the frame
  // it holds back and its delay at the flush.
  uint64_t StreamBound(uint64_t frames) const {
    return (frames + 3 * uint64_t{frameSamples_}) * 5 / 4 + 7200;
  }

  // Writes count interleaved frames from p into the frame buffer at sample offset at.
  MMRESULT Put(const uint8_t* p, uint32_t at, uint32_t count) {
    // The encoder may still hold a reference to the buffer sent last. This call gives frame_ a
    // buffer of its own, copying the contents if they are shared, so a partly filled frame keeps
    // its samples.
    if (av_frame_make_writable(frame_.get()) < 0) return MMSYSERR_NOMEM;
    const uint32_t ch = src_.nChannels;
    if (!planar_) {
      std::memcpy(frame_->data[0] + size_t{at} * ch * 2, p, size_t{count} * ch * 2);
      return MMSYSERR_NOERROR;
    }
    for (uint32_t c = 0; c < ch; ++c) {
      auto* out = frame_->data[c] + size_t{at} * 2;
      for (uint32_t i = 0; i < count; ++i) {
        // Picks one channel out of the interleaved input, 2 bytes per sample. In stereo, c = 1 and
        // i = 1 read from byte (1 * 2 + 1) * 2 = 6, the right channel's second sample, and write
        // it at byte 2 of plane 1.
        std::memcpy(out + size_t{i} * 2, p + (size_t{i} * ch + c) * 2, 2);
      }
    }
    return MMSYSERR_NOERROR;
  }

  // Expects Put to have filled the first samples entries of frame_. Timestamps count samples,
  // matching the time base of 1 / sample_rate set when the encoder was opened.
  MMRESULT EncodeFrame(uint32_t samples) {
    frame_->nb_samples = static_cast<int>(samples);
    frame_->pts = pts_;
    pts_ += samples;
    if (avcodec_send_frame(ctx_.get(), frame_.get()) < 0) return MMSYSERR_ERROR;
    return Drain();
  }

  // Runs after every send until the encoder has nothing more to give, which leaves it ready for
  // the next frame. EAGAIN means it needs more input and EOF that the flush is complete, so both
  // are normal ends. One send may yield no packet or several.
  MMRESULT Drain() {
    for (;;) {
      const int r = avcodec_receive_packet(ctx_.get(), packet_.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return MMSYSERR_NOERROR;
      if (r < 0) return MMSYSERR_ERROR;
      const auto size = static_cast<uint32_t>(packet_->size);
      // produced_ grows only by sizes that passed this test, so it never exceeds dst_len_ and the
      // subtraction cannot wrap.
      const bool fits = size <= dst_len_ - produced_;
      if (fits) std::memcpy(dst_ptr_ + produced_, packet_->data, size);
      // Released before the size failure is returned, so the packet is empty on both paths.
      av_packet_unref(packet_.get());
      if (!fits) return MMSYSERR_ERROR;
      produced_ += size;
    }
  }

  // Only the stream family can hold a partly filled frame here; for the others this just ends the
  // stream and drains it.
  MMRESULT Flush() {
    if (family_ == Family::Stream && fill_ > 0) {
      uint32_t samples = fill_;
      if ((ctx_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) == 0) {
        // Pad the last frame with silence when the encoder takes whole frames only.
        for (int c = 0; c < (planar_ ? src_.nChannels : 1); ++c) {
          const size_t width = planar_ ? 2 : size_t{2} * src_.nChannels;
          // Clears from the first unused sample to the end of each plane; interleaved data is one
          // plane with all channels in each step. With fill_ at 200 of 1152, the last 952 frames
          // become silence instead of leftovers from the frame before.
          std::memset(frame_->data[c] + fill_ * width, 0, (frameSamples_ - fill_) * width);
        }
        samples = frameSamples_;
      }
      fill_ = 0;
      const MMRESULT rc = EncodeFrame(samples);
      if (rc != MMSYSERR_NOERROR) return rc;
    }
    // Set before the end marker is sent, so even a failed flush is not attempted a second time.
    finished_ = true;
    if (avcodec_send_frame(ctx_.get(), nullptr) < 0) return MMSYSERR_ERROR;
    return Drain();
  }

  WAVEFORMATEX src_, dst_;
  Family family_;
  uint32_t frameSamples_;
  std::unique_ptr<AVCodecContext, CodecContextDeleter> ctx_;
  std::unique_ptr<AVFrame, FrameDeleter> frame_;
  std::unique_ptr<AVPacket, PacketDeleter> packet_;
  // Declared after ctx_ on purpose: members are initialised in declaration order, and its
  // initialiser reads the sample format through ctx_.
  bool planar_;
  uint32_t fill_ = 0;  // frames waiting in frame_ (stream family only)
  int64_t pts_ = 0;
  bool finished_ = false;
  // Destination of the Convert call in progress.
  uint8_t* dst_ptr_ = nullptr;
  uint32_t dst_len_ = 0;
  uint32_t produced_ = 0;
};

// Encoders are looked up by name, so a build of libavcodec without one of them makes that format
// not possible. Plain PCM is not listed and gets null.
const char* EncoderName(uint16_t tag) {
  switch (tag) {
    case WAVE_FORMAT_ALAW: return "pcm_alaw";
    case WAVE_FORMAT_MULAW: return "pcm_mulaw";
    case WAVE_FORMAT_IMA_ADPCM: return "adpcm_ima_wav";
    case WAVE_FORMAT_ADPCM: return "adpcm_ms";
    case WAVE_FORMAT_GSM610: return "libgsm_ms";
    case WAVE_FORMAT_MPEGLAYER3: return "libmp3lame";
    default: return nullptr;
  }
}

// Accepts 16-bit samples only, since Put copies them unchanged. Interleaved is preferred and
// returned at once; planar is used if nothing better follows, and AV_SAMPLE_FMT_NONE tells the
// caller to refuse the codec. An encoder that publishes no list is taken as interleaved.
AVSampleFormat PickSampleFormat(const AVCodec* codec) {
  if (codec->sample_fmts == nullptr) return AV_SAMPLE_FMT_S16;
  AVSampleFormat planar = AV_SAMPLE_FMT_NONE;
  for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
    if (*f == AV_SAMPLE_FMT_S16) return *f;
    if (*f == AV_SAMPLE_FMT_S16P) planar = *f;
  }
  return planar;
}

}  // namespace

std::unique_ptr<AcmConverter> MakeCodecConverter(const WAVEFORMATEX& src, const uint8_t* dst,
                                                 MMRESULT& err) {
  // The default answer for every plain null return below; only failed allocations and success
  // replace it.
  err = ACMERR_NOTPOSSIBLE;
  const WAVEFORMATEX d = LoadWaveFormat(dst);
  const char* name = EncoderName(d.wFormatTag);
  const AVCodec* codec = name ? avcodec_find_encoder_by_name(name) : nullptr;
  if (codec == nullptr) return nullptr;
  const AVSampleFormat fmt = PickSampleFormat(codec);
  if (fmt == AV_SAMPLE_FMT_NONE) return nullptr;

  std::unique_ptr<AVCodecContext, CodecContextDeleter> ctx(avcodec_alloc_context3(codec));
  if (!ctx) {
    err = MMSYSERR_NOMEM;
    return nullptr;
  }
  ctx->sample_rate = static_cast<int>(d.nSamplesPerSec);
  ctx->sample_fmt = fmt;
  av_channel_layout_default(&ctx->ch_layout, d.nChannels);
  ctx->time_base = AVRational{1, ctx->sample_rate};

  Family family = Family::Sample;
  uint32_t frameSamples = kSampleChunk;
  AVDictionary* rawOpts = nullptr;
  switch (d.wFormatTag) {
    case WAVE_FORMAT_IMA_ADPCM:
    case WAVE_FORMAT_ADPCM:
      family = Family::Block;
      // The encoder derives its samples per block from this size, so it has to be passed as an
      // option at opening.
      av_dict_set_int(&rawOpts, "block_size", d.nBlockAlign, 0);
      break;
    case WAVE_FORMAT_GSM610:
      family = Family::Block;
      // The GSM encoder is made for 8000 Hz; other rates are what other WAV writers store
      // too, so allow them.
      ctx->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
      break;
    case WAVE_FORMAT_MPEGLAYER3:
      family = Family::Stream;
      // The record holds bytes per second and the encoder wants bits: 16000 becomes 128000.
      ctx->bit_rate = int64_t{d.nAvgBytesPerSec} * 8;
      break;
    default:
      break;
  }
  std::unique_ptr<AVDictionary, DictDeleter> opts(rawOpts);
  // avcodec_open2 frees the dictionary and puts the unused entries in a new one, so ownership is
  // given up before the call and whatever comes back is taken over after it. Keeping the old
  // pointer would free it twice.
  AVDictionary* openOpts = opts.release();
  const int rc = avcodec_open2(ctx.get(), codec, &openOpts);
  opts.reset(openOpts);
  if (rc < 0) return nullptr;

  if (family != Family::Sample) {
    // frame_size is known only once the encoder is open. Sample codecs set no fixed size, so they
    // keep kSampleChunk.
    frameSamples = static_cast<uint32_t>(ctx->frame_size);
    uint32_t expected = 0;
    switch (d.wFormatTag) {
      case WAVE_FORMAT_IMA_ADPCM: expected = ImaSamplesPerBlock(d.nBlockAlign, d.nChannels); break;
      case WAVE_FORMAT_ADPCM: expected = MsAdpcmSamplesPerBlock(d.nBlockAlign, d.nChannels); break;
      case WAVE_FORMAT_GSM610: expected = kGsmSamplesPerBlock; break;
      default: expected = Mp3SamplesPerFrame(d.nSamplesPerSec); break;
    }
    // The file's record must describe what the encoder writes.
    if (frameSamples != expected) return nullptr;
    // Block codecs must also write blocks of the record's size, because the size estimates count
    // in dst_.nBlockAlign.
    if (family == Family::Block && ctx->block_align != d.nBlockAlign) return nullptr;
  }

  std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
  std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
  if (!frame || !packet) {
    err = MMSYSERR_NOMEM;
    return nullptr;
  }
  frame->format = fmt;
  frame->sample_rate = ctx->sample_rate;
  // Format, channel layout and sample count must be set before av_frame_get_buffer, which sizes
  // the buffer from them. This count is the most Put may write into one frame.
  frame->nb_samples = static_cast<int>(frameSamples);
  if (av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout) < 0 ||
      av_frame_get_buffer(frame.get(), 0) < 0) {
    err = MMSYSERR_NOMEM;
    return nullptr;
  }
  err = MMSYSERR_NOERROR;
  return std::make_unique<CodecConverter>(src, d, family, frameSamples, std::move(ctx),
                                          std::move(frame), std::move(packet));
}

}  // namespace melvora::platform
