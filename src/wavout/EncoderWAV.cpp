#include "wavout/EncoderWAV.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/core/bytes.h"
#include "platform/core/error.h"
#include "platform/acm/acm_formats.h"
#include "platform/acm/locale_text.h"

namespace melvora {
namespace {

using namespace platform;

constexpr int kHeaderFixedBytes = 28;  // "RIFF", size, "WAVE", "fmt ", F, "data", size

// "44.1 16 Bit stereo": kHz rounded to one decimal (halves to even), the user's decimal
// separator, no decimal part when whole.
std::string PcmDescription(int32_t samplerate, int16_t channels) {
  const auto tenths = static_cast<int64_t>(std::nearbyint(static_cast<double>(samplerate) / 100.0));
  const int64_t magnitude = tenths < 0 ? -tenths : tenths;
  std::string text = tenths < 0 ? "-" : "";
  text += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) {
    text += DecimalSeparator();
    text += std::to_string(magnitude % 10);
  }
  text += " 16 Bit ";
  text += channels == 2 ? "stereo" : "mono";
  return text;
}

}  // namespace

EncoderWAV::EncoderWAV() : FormatBuffer_(kFormatBufferSize, 0) {
  const WAVEFORMATEX pcm = MakePCMFormat(44100, 2, 16);
  StoreWaveFormat(pcm, FormatBuffer_.data());
  FormatLength_ = static_cast<int32_t>(kWaveFormatSize);
  FormatTag_ = "PCM";
  // The rate written as the chooser writes it: "44.1 kHz 16 Bit Stereo".
  FormatID_ = KiloHertzText(44100) + " 16 Bit Stereo";
}

EncoderWAV::~EncoderWAV() { EncoderClose(); }

void EncoderWAV::WriteHeader(bool bln) {
  if (IsOpen()) throw Error(90, "Encoder already running!");
  WriteHeader_ = bln;
}

void EncoderWAV::SetPCMFormat(int32_t samplerate, int16_t Channels, const std::string& FormatID,
                              const std::string& FormatTag) {
  const WAVEFORMATEX pcm = MakePCMFormat(samplerate, Channels, 16);
  std::array<uint8_t, kWaveFormatSize> bytes{};
  StoreWaveFormat(pcm, bytes.data());
  SetFormat(bytes.data(), static_cast<int32_t>(bytes.size()),
            FormatID.empty() ? PcmDescription(samplerate, Channels) : FormatID,
            FormatTag.empty() ? "PCM" : FormatTag);
}

void EncoderWAV::SetFormat(const void* wfx_ptr, int32_t wfx_len, const std::string& FormatID,
                           const std::string& FormatTag) {
  if (wfx_len < 0 || (wfx_ptr == nullptr && wfx_len > 0)) return;
  const auto len = static_cast<std::size_t>(wfx_len);
  if (FormatBuffer_.size() < len) FormatBuffer_.assign(len, 0);
  if (len > 0) std::memcpy(FormatBuffer_.data(), wfx_ptr, len);
  FormatLength_ = wfx_len;
  FormatID_ = FormatID;
  FormatTag_ = FormatTag;
}

uint32_t EncoderWAV::OutputBytesPerSecond() const {
  if (FormatLength_ < static_cast<int32_t>(kWaveFormatSize)) return 0;
  return LoadWaveFormat(FormatBuffer_.data()).nAvgBytesPerSec;
}

int32_t EncoderWAV::CodecBlockBytes(int32_t sourceBlockAlign) const {
  if (FormatLength_ < static_cast<int32_t>(kWaveFormatSize + 2)) return 0;
  const WAVEFORMATEX w = LoadWaveFormat(FormatBuffer_.data());
  switch (w.wFormatTag) {
    case WAVE_FORMAT_IMA_ADPCM:
    case WAVE_FORMAT_ADPCM:
    case WAVE_FORMAT_GSM610: {
      // These records carry the samples per block as the first extra field, right after the
      // common record.
      if (w.cbSize < 2) return 0;
      const uint8_t* extra = FormatBuffer_.data() + kWaveFormatSize;
      const int32_t samples = extra[0] | (extra[1] << 8);
      return samples * sourceBlockAlign;
    }
    default:
      return 0;
  }
}

void EncoderWAV::ReleaseStream() {
  if (Stream.get() != 0) acmStreamUnprepareHeader(Stream.get(), &StreamHeader, 0);
  Stream.reset();
}

int32_t EncoderWAV::EncoderInit(int32_t samplerate, int16_t Channels, const std::string& output) {
  EncoderClose();
  FileError_ = 0;
  if (samplerate < 1 || Channels < 1) return kEncoderStreamError;
  SourceFormat = MakePCMFormat(samplerate, Channels, 16);
  // The header stores FormatLength bytes while the stream reads 18 + cbSize: a record that
  // does not hold its own extra bytes would give a fmt chunk that contradicts itself.
  if (FormatLength_ < static_cast<int32_t>(kWaveFormatSize) ||
      FormatLength_ < static_cast<int32_t>(kWaveFormatSize + LoadWaveFormat(FormatBuffer_.data()).cbSize)) {
    return kEncoderStreamError;
  }

  HACMSTREAM handle = 0;
  if (acmStreamOpen(&handle, nullptr, &SourceFormat,
                    reinterpret_cast<const WAVEFORMATEX*>(FormatBuffer_.data()), nullptr, 0, 0,
                    0) != MMSYSERR_NOERROR) {
    return kEncoderStreamError;
  }
  Stream = AcmStream(handle);
  // SourceSize changes only together with SourceBuffer: Encode's length check is what keeps
  // its copy inside the buffer, also after a refused size query.
  const uint32_t sourceSize = SourceFormat.nAvgBytesPerSec;
  uint32_t destSize = 0;
  if (acmStreamSize(Stream.get(), sourceSize, &destSize, ACM_STREAMSIZEF_SOURCE) !=
      MMSYSERR_NOERROR) {
    Stream.reset();
    return kEncoderStreamError;
  }
  SourceSize = static_cast<int32_t>(sourceSize);
  DestSize = destSize;
  SourceBuffer.assign(sourceSize, 0);
  DestBuffer.assign(DestSize, 0);
  StreamHeader = ACMSTREAMHEADER{};
  StreamHeader.cbStruct = sizeof(ACMSTREAMHEADER);
  StreamHeader.pbSrc = SourceBuffer.data();
  StreamHeader.cbSrcLength = static_cast<uint32_t>(SourceSize);
  StreamHeader.pbDst = DestBuffer.data();
  StreamHeader.cbDstLength = DestSize;
  if (acmStreamPrepareHeader(Stream.get(), &StreamHeader, 0) != MMSYSERR_NOERROR) {
    Stream.reset();
    return kEncoderStreamError;
  }

  errno = 0;
  OutFile = FileOpen(output, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS);
  if (!IsOpen()) {
    FileError_ = errno != 0 ? errno : EIO;
    ReleaseStream();
    return kEncoderFileError;
  }
  FileError_ = 0;
  UnflushedInput = 0;
  FirstPath_ = output;
  FileCount_ = 1;
  LastNumber_ = 1;
  FinishedBytes_ = 0;
  if (!WriteHeader_) return kEncoderOk;
  // The placeholder is already the header of an empty file, so that the file is a valid WAV
  // from its first byte on; the sizes follow the audio as it is written.
  const std::vector<uint8_t> placeholder = HeaderBytes(HeaderLength() - 8);
  errno = 0;
  if (FileWrite(OutFile, placeholder.data(), static_cast<uint32_t>(placeholder.size())) !=
      static_cast<int64_t>(placeholder.size())) {
    // A disk full from the first byte: nothing could be recorded into this file, and a file
    // without a header is no WAV, so it goes.
    FileError_ = errno != 0 ? errno : ENOSPC;
    ReleaseStream();
    FileClose(OutFile);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(output, ignored)) std::filesystem::remove(output, ignored);
    return kEncoderFileError;
  }
  return kEncoderOk;
}

int32_t EncoderWAV::Encode(const void* buffer_ptr, int32_t buffer_len, int32_t& buffer_used) {
  if (buffer_len < 0 || buffer_len > SourceSize) return kEncoderBlockTooLarge;
  if (buffer_len > 0 && buffer_ptr == nullptr) {
    buffer_used = 0;
    return kEncoderConvertError;
  }
  if (buffer_len > 0) std::memcpy(SourceBuffer.data(), buffer_ptr, static_cast<std::size_t>(buffer_len));
  StreamHeader.cbSrcLength = static_cast<uint32_t>(buffer_len);
  const MMRESULT rc = acmStreamConvert(Stream.get(), &StreamHeader, ACM_STREAMCONVERTF_BLOCKALIGN);
  const uint32_t used = rc == MMSYSERR_INVALHANDLE ? 0 : StreamHeader.cbSrcLengthUsed;
  buffer_used = static_cast<int32_t>(used);
  if (rc != MMSYSERR_NOERROR) return used == 0 ? kEncoderConvertError : kEncoderOk;

  const uint32_t produced = StreamHeader.cbDstLengthUsed;
  return Append(DestBuffer.data(), produced, used) ? kEncoderOk : kEncoderWriteError;
}

int32_t EncoderWAV::EncoderClose() {
  if (!IsOpen()) return kEncoderFileError;
  StreamHeader.cbSrcLength = 0;
  const MMRESULT rc = acmStreamConvert(Stream.get(), &StreamHeader, ACM_STREAMCONVERTF_END);
  StreamHeader.cbSrcLength = static_cast<uint32_t>(SourceSize);
  const uint32_t produced = rc == MMSYSERR_INVALHANDLE ? 0 : StreamHeader.cbDstLengthUsed;
  if (produced > 0) Append(DestBuffer.data(), produced, 0);
  if (WriteHeader_) WriteWavHeader();
  ReleaseStream();
  FileClose(OutFile);
  return kEncoderOk;
}

int32_t EncoderWAV::EncoderMetrics(int32_t info) const {
  switch (info) {
    case 0: return IsOpen() ? SourceFormat.nBlockAlign : -1;
    case 1: return IsOpen() ? static_cast<int32_t>(SourceFormat.nAvgBytesPerSec) : -1;
    default: return 0;
  }
}

std::optional<uint64_t> EncoderWAV::Position() const {
  LONG high = 0;
  const DWORD low = SetFilePointer(OutFile.Handle.get(), 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && high == -1) return std::nullopt;
  return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low;
}

void EncoderWAV::MoveTo(uint64_t position) {
  LONG high = static_cast<LONG>(position >> 32);
  SetFilePointer(OutFile.Handle.get(), static_cast<LONG>(position & 0xFFFFFFFF), &high, FILE_BEGIN);
}

void EncoderWAV::FileSizeLimit(uint64_t bytes) { FileSizeLimit_ = std::min(bytes, kMaxFileBytes); }

bool EncoderWAV::FitsLimit(std::optional<uint64_t> at, uint32_t count) const {
  if (!WriteHeader_) return true;  // headerless output has no size fields to outgrow
  if (!at) return true;            // not seekable: the write decides
  return *at + count <= FileSizeLimit_;
}

bool EncoderWAV::Append(const uint8_t* data, uint32_t count, uint32_t consumed) {
  std::optional<uint64_t> at = Position();
  while (!FitsLimit(at, count)) {  // at is known here: an unseekable file is never full
    // The whole blocks there is room for close this file; the rest starts the next one.
    const uint32_t block = BlockBytes();
    const uint64_t room = FileSizeLimit_ > *at ? FileSizeLimit_ - *at : 0;  // below count
    const auto first = static_cast<uint32_t>(block == 0 ? 0 : room - room % block);
    if (first > 0) {
      if (!WriteBlocks(at, data, first)) return false;
      KeepFileReadable(at, 0, first);
      data += first;
      count -= first;
    }
    // A new file that has no room for one block would never take any.
    if (!FitsLimit(HeaderLength(), block == 0 ? count : std::min(block, count))) return false;
    if (!NextFile()) return false;
    at = Position();
  }
  if (!WriteBlocks(at, data, count)) return false;
  KeepFileReadable(at, consumed, count);
  return true;
}

std::string EncoderWAV::ContinuationPath(const std::string& first, int32_t number) {
  const std::filesystem::path path(first);
  std::filesystem::path name = path.stem();
  name += "-" + std::to_string(number);
  name += path.extension();
  return (path.parent_path() / name).string();
}

bool EncoderWAV::NextFile() {
  // The next file is made before the current one is finished, so a failure leaves the
  // encoding where it was: its file complete up to here, closed normally by EncoderClose.
  FileRecord next;
  int32_t number = LastNumber_;
  for (int tries = 0; tries < kMaxContinuationTries && next.Handle.get() == INVALID_HANDLE_VALUE;
       ++tries) {
    ++number;
    const std::string path = ContinuationPath(FirstPath_, number);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(path), error) || error) continue;
    // Made only if it is still not there: a file someone else made meanwhile is left alone.
    next = FileOpen(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW);
    // A name that is free and still cannot be made (the folder gone or read-only, the disk
    // full): the next names would fare no better.
    if (next.Handle.get() == INVALID_HANDLE_VALUE && !std::filesystem::exists(path, error)) break;
  }
  if (next.Handle.get() == INVALID_HANDLE_VALUE) return false;
  // Its header first: a file the disk has no room for even that goes again, no WAV at all.
  const std::vector<uint8_t> placeholder = HeaderBytes(HeaderLength() - 8);
  if (FileWrite(next, placeholder.data(), static_cast<uint32_t>(placeholder.size())) !=
      static_cast<int64_t>(placeholder.size())) {
    const std::string path = next.Path;
    FileClose(next);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
  }
  WriteWavHeader();
  FinishedBytes_ += FileSize(OutFile);
  FlushFileBuffers(OutFile.Handle.get());
  FileClose(OutFile);
  OutFile = std::move(next);
  LastNumber_ = number;
  ++FileCount_;
  return true;
}

void EncoderWAV::KeepFileReadable(std::optional<uint64_t> at, uint32_t consumed,
                                  uint32_t produced) {
  // Not seekable: no header to mend.
  if (WriteHeader_ && produced > 0 && at) RefreshHeaderSizes(*at + produced);
  UnflushedInput += consumed;
  if (UnflushedInput >= static_cast<uint64_t>(SourceSize)) {
    FlushFileBuffers(OutFile.Handle.get());  // fails harmlessly on pipes and devices
    UnflushedInput = 0;
  }
}

uint32_t EncoderWAV::HeaderLength() const {
  return static_cast<uint32_t>(FormatLength_) + kHeaderFixedBytes;
}

std::vector<uint8_t> EncoderWAV::HeaderBytes(uint32_t riffSize) const {
  std::vector<uint8_t> header(HeaderLength(), 0);
  std::memcpy(header.data(), "RIFF", 4);
  StoreLE32(header.data() + 4, riffSize);
  std::memcpy(header.data() + 8, "WAVE", 4);
  std::memcpy(header.data() + 12, "fmt ", 4);
  StoreLE32(header.data() + 16, static_cast<uint32_t>(FormatLength_));
  std::memcpy(header.data() + 20, FormatBuffer_.data(), static_cast<std::size_t>(FormatLength_));
  std::memcpy(header.data() + 20 + FormatLength_, "data", 4);
  return header;
}

void EncoderWAV::RefreshHeaderSizes(uint64_t end) {
  const uint64_t headerBytes = HeaderLength();
  if (end < headerBytes || end > kMaxFileBytes) return;
  std::array<uint8_t, 4> size{};
  StoreLE32(size.data(), static_cast<uint32_t>(end - 8));
  FileSeek(OutFile, 4, FILE_BEGIN);
  FileWrite(OutFile, size.data(), 4);
  StoreLE32(size.data(), static_cast<uint32_t>(end - headerBytes));
  FileSeek(OutFile, static_cast<int32_t>(headerBytes - 4), FILE_BEGIN);
  FileWrite(OutFile, size.data(), 4);
  MoveTo(end);  // back to the end, where the next block goes
}

void EncoderWAV::WriteWavHeader() {
  uint32_t size = FileSize(OutFile);
  FileSeek(OutFile, 0, FILE_BEGIN);
  // All but the data size, which is what follows the header once it is in place.
  const std::vector<uint8_t> head = HeaderBytes(size - 8);
  FileWrite(OutFile, head.data(), static_cast<uint32_t>(head.size() - 4));
  size = FileSize(OutFile);
  const uint32_t position = FilePosition(OutFile);
  std::array<uint8_t, 4> dataSize{};
  StoreLE32(dataSize.data(), size - position - 4);
  FileWrite(OutFile, dataSize.data(), static_cast<uint32_t>(dataSize.size()));
}

FileRecord EncoderWAV::FileOpen(const std::string& path, DWORD access, DWORD share,
                                DWORD disposition) {
  FileRecord f;
  f.Handle = UniqueFile(CreateFileA(path.c_str(), access, share, nullptr, disposition, 0,
                                    INVALID_HANDLE_VALUE));
  f.Path = path;
  return f;
}

int64_t EncoderWAV::FileWrite(const FileRecord& file, const void* address, uint32_t count,
                              uint32_t* reached) {
  if (reached != nullptr) *reached = 0;
  if (file.Handle.get() == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  const BOOL ok = WriteFile(file.Handle.get(), address, count, &written, nullptr);
  if (reached != nullptr) *reached = written;
  if (ok == 0) return -1;
  return written;
}

uint32_t EncoderWAV::BlockBytes() const {
  const WAVEFORMATEX destination = LoadWaveFormat(FormatBuffer_.data());
  if (destination.wFormatTag == WAVE_FORMAT_MPEGLAYER3) return 0;
  return destination.nBlockAlign > 0 ? destination.nBlockAlign : 1u;
}

bool EncoderWAV::WriteBlocks(std::optional<uint64_t> at, const void* address, uint32_t count) {
  uint32_t reached = 0;
  if (FileWrite(OutFile, address, count, &reached) == int64_t{count}) return true;
  if (!at) return false;  // not seekable: nothing to cut
  // The block in progress when the space ran out is taken off again: a reader would take its
  // bytes as the start of a block, and every later block would be shifted by them.
  const uint32_t block = BlockBytes();
  const uint32_t kept = block == 0 ? 0 : reached - reached % block;
  MoveTo(*at + kept);
  SetEndOfFile(OutFile.Handle.get());
  return false;
}

uint32_t EncoderWAV::FileSeek(const FileRecord& file, int32_t distance, DWORD method) {
  return SetFilePointer(file.Handle.get(), distance, nullptr, method);
}

uint32_t EncoderWAV::FilePosition(const FileRecord& file) { return FileSeek(file, 0, FILE_CURRENT); }

uint32_t EncoderWAV::FileSize(const FileRecord& file) {
  return GetFileSize(file.Handle.get(), nullptr);
}

void EncoderWAV::FileClose(FileRecord& file) {
  file.Handle.reset();
  file.Path.clear();
}

}  // namespace melvora
