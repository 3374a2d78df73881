#pragma once
// Helpers of the WAV output tests: temporary folders, known signals, file bytes, and two
// readers nobody here wrote (libsndfile, libavformat) that decode our files back to 16-bit PCM.
#include <sndfile.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/files/file_calls.h"

namespace melvora::testing {

// The real file calls, failing as a disk that fills or a refused creation would: once full is
// set every write fails with ENOSPC; while openError is not 0 every open fails with it.
// Installed for the life of the object.
class FailingFileCalls : public platform::FileCalls {
 public:
  std::atomic<bool> full{false};
  std::atomic<int> openError{0};

  int Open(const char* path, int flags, mode_t mode) override {
    if (const int e = openError.load(); e != 0) {
      errno = e;
      return -1;
    }
    return FileCalls::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t count) override {
    if (full) {
      errno = ENOSPC;
      return -1;
    }
    return FileCalls::Write(fd, buffer, count);
  }
};

class FailingFiles {
 public:
  FailingFiles() : calls_(std::make_shared<FailingFileCalls>()) { platform::setFileCalls(calls_); }
  ~FailingFiles() { platform::setFileCalls(nullptr); }
  FailingFiles(const FailingFiles&) = delete;
  FailingFiles& operator=(const FailingFiles&) = delete;
  FailingFileCalls* operator->() const { return calls_.get(); }

 private:
  std::shared_ptr<FailingFileCalls> calls_;
};

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "melvora_wav_XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline uint32_t U32At(const std::vector<uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Two tones (440 Hz and 1250 Hz, the second in the right channel louder), half of full scale
// at most: a signal every codec here carries well.
inline std::vector<int16_t> TwoTones(int rate, int channels, double seconds) {
  const auto frames = static_cast<std::size_t>(rate * seconds);
  std::vector<int16_t> s(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double a = std::sin(2 * std::numbers::pi * 440 * t);
    const double b = std::sin(2 * std::numbers::pi * 1250 * t);
    for (int c = 0; c < channels; ++c) {
      const double v = c == 0 ? 0.35 * a + 0.15 * b : 0.15 * a + 0.35 * b;
      s[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          static_cast<int16_t>(std::lrint(v * 32767));
    }
  }
  return s;
}

struct Decoded {
  bool ok = false;
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

inline Decoded ReadWithSndfile(const std::string& path, int* format = nullptr) {
  Decoded d;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (f == nullptr) return d;
  d.rate = info.samplerate;
  d.channels = info.channels;
  if (format) *format = info.format;
  d.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t got = sf_readf_short(f, d.samples.data(), info.frames);
  d.samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
  sf_close(f);
  d.ok = true;
  return d;
}

inline Decoded ReadWithAvformat(const std::string& path, AVCodecID* codec = nullptr) {
  Decoded d;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return d;
  struct FmtCloser {
    AVFormatContext** f;
    ~FmtCloser() { avformat_close_input(f); }
  } fmtCloser{&fmt};
  if (avformat_find_stream_info(fmt, nullptr) < 0) return d;
  const int si = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (si < 0) return d;
  const AVCodecParameters* par = fmt->streams[si]->codecpar;
  if (codec) *codec = par->codec_id;
  const AVCodec* dec = avcodec_find_decoder(par->codec_id);
  if (dec == nullptr) return d;
  AVCodecContext* ctx = avcodec_alloc_context3(dec);
  struct CtxCloser {
    AVCodecContext** c;
    ~CtxCloser() { avcodec_free_context(c); }
  } ctxCloser{&ctx};
  if (avcodec_parameters_to_context(ctx, par) < 0 || avcodec_open2(ctx, dec, nullptr) < 0) return d;
  d.rate = ctx->sample_rate;
  d.channels = ctx->ch_layout.nb_channels;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwrContext* swr = nullptr;
  auto take = [&]() {
    while (avcodec_receive_frame(ctx, frame) == 0) {
      if (swr == nullptr) {
        swr_alloc_set_opts2(&swr, &frame->ch_layout, AV_SAMPLE_FMT_S16, frame->sample_rate,
                            &frame->ch_layout, static_cast<AVSampleFormat>(frame->format),
                            frame->sample_rate, 0, nullptr);
        swr_init(swr);
      }
      const std::size_t at = d.samples.size();
      d.samples.resize(at + static_cast<std::size_t>(frame->nb_samples) * static_cast<std::size_t>(d.channels));
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(d.samples.data() + at)};
      const int n = swr_convert(swr, out, frame->nb_samples,
                                const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      d.samples.resize(at + static_cast<std::size_t>(std::max(n, 0)) * static_cast<std::size_t>(d.channels));
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == si) {
      avcodec_send_packet(ctx, pkt);
      take();
    }
    av_packet_unref(pkt);
  }
  avcodec_send_packet(ctx, nullptr);
  take();
  swr_free(&swr);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  d.ok = true;
  return d;
}

// Signal-to-noise ratio in dB of got against ref with got delayed by lag samples (frames ×
// channels), over the overlap, with the best gain (codecs may scale slightly).
inline double SnrDb(const std::vector<int16_t>& ref, const std::vector<int16_t>& got,
                    std::size_t lag, std::size_t skip = 0) {
  double sig = 0, err = 0;
  for (std::size_t i = skip; i < ref.size() && i + lag < got.size(); ++i) {
    const double r = ref[i];
    const double e = r - got[i + lag];
    sig += r * r;
    err += e * e;
  }
  if (err == 0) return 200;
  return 10 * std::log10(sig / err);
}

// As SnrDb, with got first scaled by the gain that fits ref best (resamplers and downmixes
// change the level).
inline double SnrDbFitted(const std::vector<int16_t>& ref, const std::vector<int16_t>& got,
                          std::size_t lag, std::size_t skip = 0) {
  double rg = 0, gg = 0;
  for (std::size_t i = skip; i < ref.size() && i + lag < got.size(); ++i) {
    rg += static_cast<double>(ref[i]) * got[i + lag];
    gg += static_cast<double>(got[i + lag]) * got[i + lag];
  }
  const double g = gg > 0 ? rg / gg : 1;
  double sig = 0, err = 0;
  for (std::size_t i = skip; i < ref.size() && i + lag < got.size(); ++i) {
    const double r = ref[i];
    const double e = r - g * got[i + lag];
    sig += r * r;
    err += e * e;
  }
  if (err == 0) return 200;
  return 10 * std::log10(sig / err);
}

// The delay (in frames) of got against ref with the best match, found over a window.
inline std::size_t BestLag(const std::vector<int16_t>& ref, const std::vector<int16_t>& got,
                           int channels, std::size_t maxLagFrames, std::size_t startFrame = 4096,
                           std::size_t window = 4096) {
  std::size_t best = 0;
  double bestErr = -1;
  const auto ch = static_cast<std::size_t>(channels);
  for (std::size_t lag = 0; lag <= maxLagFrames; ++lag) {
    double err = 0;
    for (std::size_t i = startFrame * ch; i < (startFrame + window) * ch; ++i) {
      if (i >= ref.size() || i + lag * ch >= got.size()) break;
      const double e = static_cast<double>(ref[i]) - got[i + lag * ch];
      err += e * e;
    }
    if (bestErr < 0 || err < bestErr) {
      bestErr = err;
      best = lag;
    }
  }
  return best;
}

}  // namespace melvora::testing
