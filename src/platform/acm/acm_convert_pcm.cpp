// PCM destinations: a byte copy when the two formats are identical, else libswresample for
// rate, channel count and sample width.
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "platform/acm/acm_converter.h"

namespace melvora::platform {
namespace {

// Engine for identical formats: bytes pass through unchanged, so both size questions answer with
// the number they were given. It holds no audio between calls, which is why Convert ignores the
// end flag.
class CopyConverter final : public AcmConverter {
 public:
  explicit CopyConverter(uint32_t blockAlign) : align_(blockAlign) {}
  uint32_t DestSizeFor(uint32_t srcBytes) const override { return srcBytes; }
  uint32_t SourceSizeFor(uint32_t dstBytes) const override { return dstBytes; }
  MMRESULT Convert(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen, bool,
                   uint32_t& used, uint32_t& produced) override {
    uint32_t n = std::min(srcLen, dstLen);
    // Only whole blocks move: with 4-byte blocks, 1002 source bytes and a large destination, 1000
    // are copied and used tells the caller that 2 remain. align_ must not be zero.
    n -= n % align_;
    // An empty source may come with a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (n > 0) std::memcpy(dst, src, n);
    used = produced = n;
    return MMSYSERR_NOERROR;
  }

 private:
  uint32_t align_;
};

struct SwrDeleter {
  // swr_free takes the address of a pointer and nulls it; the by-value parameter supplies one.
  void operator()(SwrContext* s) const { swr_free(&s); }
};

// swr_ carries filter history from one Convert to the next, so calls must follow the order of the
// audio.
class ResampleConverter final : public AcmConverter {
 public:
  ResampleConverter(const WAVEFORMATEX& src, const WAVEFORMATEX& dst,
                    std::unique_ptr<SwrContext, SwrDeleter> swr)
      : src_(src), dst_(dst), swr_(std::move(swr)) {}

  uint32_t DestSizeFor(uint32_t srcBytes) const override {
    // From 44.1 to 48 kHz in 16-bit stereo, 17640 bytes are 4410 frames, which give 4800 + 256 =
    // 5056 output frames or 20224 bytes. 64-bit arithmetic keeps frames times rate from wrapping.
    const uint64_t frames = srcBytes / src_.nBlockAlign;
    // Output frames for that input, rounded up, plus what the filter may still hold.
    const uint64_t out = (frames * dst_.nSamplesPerSec + src_.nSamplesPerSec - 1) /
                             src_.nSamplesPerSec + kSlackFrames;
    return static_cast<uint32_t>(std::min<uint64_t>(out * dst_.nBlockAlign, 0xFFFFFFF0u));
  }
  uint32_t SourceSizeFor(uint32_t dstBytes) const override {
    const uint64_t outFrames = dstBytes / dst_.nBlockAlign;
    // A destination of 256 frames or fewer takes no input: Convert then consumes nothing, and
    // acmStreamSize turns the 0 into ACMERR_NOTPOSSIBLE.
    if (outFrames <= kSlackFrames) return 0;
    const uint64_t frames = (outFrames - kSlackFrames) * src_.nSamplesPerSec / dst_.nSamplesPerSec;
    return static_cast<uint32_t>(std::min<uint64_t>(frames * src_.nBlockAlign, 0xFFFFFFF0u));
  }
  MMRESULT Convert(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen, bool end,
                   uint32_t& used, uint32_t& produced) override {
    used = produced = 0;
    const int outCap = static_cast<int>(dstLen / dst_.nBlockAlign);
    uint8_t* out[1] = {dst};
    // Input is cut to what the destination has room for. Given more, swr_convert would buffer the
    // surplus internally, and used would count frames whose output has not appeared.
    int frames = static_cast<int>(std::min(srcLen, SourceSizeFor(dstLen)) / src_.nBlockAlign);
    if (frames > 0) {
      const uint8_t* in[1] = {src};
      const int n = swr_convert(swr_.get(), out, outCap, in, frames);
      if (n < 0) return MMSYSERR_ERROR;
      used = static_cast<uint32_t>(frames) * src_.nBlockAlign;
      produced = static_cast<uint32_t>(n) * dst_.nBlockAlign;
    }
    if (end) {
      uint8_t* rest[1] = {dst + produced};
      // Null input makes swr_convert drain what it still holds, placed right behind the output of
      // the step above. If this fails, used and produced keep that step's counts.
      const int n = swr_convert(swr_.get(), rest, outCap - static_cast<int>(produced / dst_.nBlockAlign),
                                nullptr, 0);
      if (n < 0) return MMSYSERR_ERROR;
      produced += static_cast<uint32_t>(n) * dst_.nBlockAlign;
    }
    return MMSYSERR_NOERROR;
  }

 private:
  // Frames the resampler may hold back and release later (its filter length and rounding).
  static constexpr uint64_t kSlackFrames = 256;
  WAVEFORMATEX src_, dst_;
  std::unique_ptr<SwrContext, SwrDeleter> swr_;
};

bool SamePcm(const WAVEFORMATEX& a, const WAVEFORMATEX& b) {
  return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
         a.wBitsPerSample == b.wBitsPerSample && a.nBlockAlign == b.nBlockAlign;
}

}  // namespace

std::unique_ptr<AcmConverter> MakePcmConverter(const WAVEFORMATEX& src, const WAVEFORMATEX& dst,
                                               MMRESULT& err) {
  err = MMSYSERR_NOERROR;
  if (SamePcm(src, dst)) return std::make_unique<CopyConverter>(src.nBlockAlign);

  AVChannelLayout inLayout, outLayout;
  av_channel_layout_default(&inLayout, src.nChannels);
  av_channel_layout_default(&outLayout, dst.nChannels);
  SwrContext* raw = nullptr;
  // 8-bit WAV samples are unsigned, 16-bit ones signed. The source is read as S16 without a check
  // here; acmStreamOpen has already tested it through IsConvertible.
  const AVSampleFormat outFmt = dst.wBitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
  int rc = swr_alloc_set_opts2(&raw, &outLayout, outFmt, static_cast<int>(dst.nSamplesPerSec),
                               &inLayout, AV_SAMPLE_FMT_S16, static_cast<int>(src.nSamplesPerSec),
                               0, nullptr);
  // Ownership is taken before the result is checked, so the failure return also frees a context
  // that was allocated but did not initialise.
  std::unique_ptr<SwrContext, SwrDeleter> swr(raw);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  if (rc < 0 || !swr || swr_init(swr.get()) < 0) {
    err = ACMERR_NOTPOSSIBLE;
    return nullptr;
  }
  return std::make_unique<ResampleConverter>(src, dst, std::move(swr));
}

}  // namespace melvora::platform
