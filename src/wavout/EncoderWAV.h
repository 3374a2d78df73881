#pragma once
// EncoderWAV: captured 16-bit PCM blocks converted to the chosen destination format and
// written to a RIFF/WAVE file. The header of an empty file is written at EncoderInit, its two
// sizes are brought up to date after every block, and the real header is written at
// EncoderClose, so no audio is ever moved. Plain C++ over the platform's file
// service and compression manager; all calls on the user-interface thread.
//
// A WAV file describes at most 4 GiB (its sizes are 32-bit). A recording that reaches that
// goes on in a new file beside the first: "name.wav", then "name-2.wav", "name-3.wav", ...
// (a name that exists already is passed over, so no file is replaced). Each file is a
// complete WAV file of its own; the audio is cut between two destination blocks (sample
// frames for PCM, codec blocks for ADPCM and GSM 6.10, the conversion's frames for MPEG
// Layer-3), so the files in order hold exactly the audio one file would have held.
//
// Ownership: the encoder owns its output file, its conversion stream and both conversion
// buffers; destroying it finishes an open encoding, header included.
//
// The output is a regular file, new or replaced: a FIFO, a device, a socket or a directory
// named as output is refused by EncoderInit (2, the caller's failure message) before anything
// is truncated, and the open never waits for another program (a FIFO's reader).
//
// File calls, all on the caller's thread (the user-interface thread), each one call to the
// file system that holds the file and bounded only by it (local disks answer in microseconds
// to milliseconds):
//  - EncoderInit: the path's status, the open, the truncation and the placeholder's write.
//  - Encode, once per block: the position, the block's write, two 4-byte size writes with their
//    seeks; once per second of input also a flush to the disk (fdatasync), the longest of them
//    on a slow device.
//  - EncoderClose: the end of the conversion's write, the header's writes with the file's size
//    and position, and the close.
// None waits for another program: no lock is taken and no FIFO or device is written. A
// network or removable file system that stops answering holds the call that meets it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/acm/acm.h"
#include "platform/files/files.h"
#include "platform/core/wave_format.h"
#include "wavout/Encoder.h"

class QWidget;

namespace melvora {

struct FileRecord {
  platform::UniqueFile Handle;  // INVALID_HANDLE_VALUE when no file is open
  std::string Path;             // the text the file was opened with; empty when none
};

class EncoderWAV final : public Encoder {
 public:
  static constexpr int32_t kFormatBufferSize = 131072;
  // The RIFF sizes are 32-bit: a file never grows past this many bytes.
  static constexpr uint64_t kMaxFileBytes = 0xFFFFFFFFu;
  // Names that exist already are passed over at most this many times for one continuation.
  static constexpr int kMaxContinuationTries = 10000;

  EncoderWAV();
  ~EncoderWAV() override;
  EncoderWAV(const EncoderWAV&) = delete;
  EncoderWAV& operator=(const EncoderWAV&) = delete;

  bool WriteHeader() const { return WriteHeader_; }
  // Throws Error 90 "Encoder already running!" while an encoding is open.
  void WriteHeader(bool bln);

  const std::string& FormatTag() const { return FormatTag_; }
  const std::string& FormatID() const { return FormatID_; }
  // The destination record bytes (FormatLength of them are meaningful).
  const std::vector<uint8_t>& FormatBuffer() const { return FormatBuffer_; }
  int32_t FormatLength() const { return FormatLength_; }
  // The destination format's bytes per second (what the file grows by); 0 when the record is
  // too short to say.
  uint32_t OutputBytesPerSecond() const;
  // The input bytes of one codec block of the destination format, for 16-bit PCM input of
  // sourceBlockAlign bytes per frame: samples per block × frame size for the block codecs
  // (IMA and Microsoft ADPCM, GSM 6.10), which consume whole codec blocks only; 0 for formats
  // that consume every whole frame.
  int32_t CodecBlockBytes(int32_t sourceBlockAlign) const;

  void SetPCMFormat(int32_t samplerate, int16_t Channels, const std::string& FormatID,
                    const std::string& FormatTag);
  // A negative length, or a null record with a positive length, is not readable: nothing
  // changes. A zero length copies nothing but still sets FormatLength and the texts (such a
  // destination is then refused by EncoderInit).
  void SetFormat(const void* wfx_ptr, int32_t wfx_len, const std::string& FormatID,
                 const std::string& FormatTag);
  // What the format chooser shows when it opens.
  enum class ChooserStart {
    CurrentFormat,  // the destination format held now
    Pcm16,          // 16-bit PCM at samplerate and Channels, the input unchanged
  };
  // When start's format is not among those offered, the chooser opens on 16-bit PCM at
  // samplerate and Channels.
  // Shows the compression manager's format chooser over hwndOwner for a conversion from
  // samplerate / Channels 16-bit PCM; OK takes the chosen record and texts, anything else keeps
  // the format and answers kEncoderChoiceFailed. Defined in the wavout_select library
  // (EncoderWAVSelect.cpp), which brings the dialog: a program that calls it links that one.
  int32_t SelectFormat(int32_t samplerate, int16_t Channels, QWidget* hwndOwner,
                       const std::string& Title, ChooserStart start = ChooserStart::CurrentFormat);

  // The size at which a file is full and the recording goes on in the next one:
  // kMaxFileBytes unless lowered; larger values are taken as kMaxFileBytes. Takes effect with
  // the next block. Only a file with a header is limited.
  void FileSizeLimit(uint64_t bytes);
  uint64_t FileSizeLimit() const { return FileSizeLimit_; }
  // The file being written now (the path EncoderInit got, or a continuation of it); empty while
  // no encoding is open.
  const std::string& CurrentPath() const { return OutFile.Path; }
  // 1 for the first file of the encoding, 2 for "name-2.wav", and so on; 0 while idle.
  int32_t FileCount() const { return IsOpen() ? FileCount_ : 0; }
  // Bytes of the encoding's files before the current one, headers included.
  uint64_t FinishedBytes() const { return FinishedBytes_; }
  // "dir/name.wav" and 3 give "dir/name-3.wav"; a name without an extension gets "-3".
  static std::string ContinuationPath(const std::string& first, int32_t number);

  std::string Description() const override { return "Wave ACM Encoder"; }
  std::string Extension() const override { return "wav"; }
  int32_t EncoderInit(int32_t samplerate, int16_t Channels, const std::string& output) override;
  int32_t Encode(const void* buffer_ptr, int32_t buffer_len, int32_t& buffer_used) override;
  int32_t EncoderClose() override;
  int32_t EncoderMetrics(int32_t info) const override;
  // Why the last EncoderInit gave 2: the system's error number (errno) of the file's creation
  // or of its header's first write (ENOSPC: the disk is full; the file is then removed again).
  // 0 after an EncoderInit that did not fail on the file.
  int FileError() const { return FileError_; }

 private:
  friend struct EncoderWAVTestAccess;  // tests move the write position (size limit checks)

  bool IsOpen() const { return OutFile.Handle.get() != platform::INVALID_HANDLE_VALUE; }
  void ReleaseStream();
  void WriteWavHeader();
  // 28 + FormatLength: "RIFF", its size, "WAVE", "fmt ", the format's size and record, "data",
  // its size.
  uint32_t HeaderLength() const;
  // The header with riffSize and a data size of 0.
  std::vector<uint8_t> HeaderBytes(uint32_t riffSize) const;
  // After every block written: the header's RIFF and data sizes say what is now on disk, and
  // once a second of input has been taken since the last flush, the file is flushed to the
  // disk. So a program killed, or a machine that loses its power, leaves a file that opens
  // with all but at most the last second; the header of a file that ends normally is still
  // the one EncoderClose writes, so such a file is unchanged by this.
  // at: where the block was written (none for a file that cannot seek).
  void KeepFileReadable(std::optional<uint64_t> at, uint32_t consumed, uint32_t produced);
  // end: the file's length, where the position is left.
  void RefreshHeaderSizes(uint64_t end);
  // The write position, asked once per block and handed to the steps below; none for a file
  // that cannot seek (a pipe, a device).
  std::optional<uint64_t> Position() const;
  void MoveTo(uint64_t position);
  // True when count more bytes at position at keep the file describable.
  bool FitsLimit(std::optional<uint64_t> at, uint32_t count) const;
  // Appends count bytes of converted audio made from consumed input bytes: the whole
  // destination blocks that fit in the current file, the rest in the next ones. False on a
  // write error, or when a next file cannot be made or cannot take even one block.
  bool Append(const uint8_t* data, uint32_t count, uint32_t consumed);
  // Makes the next continuation file and moves the encoding into it, the current file
  // finished with its header; false (and the current file still open) when none can be made.
  bool NextFile();
  // Appends count bytes of converted audio at the current position, at; true when all of them
  // reached the file. A write that came up short is cut back to the end of its last whole
  // block, so the data chunk holds whole blocks and whatever is written later starts on a
  // block boundary.
  bool WriteBlocks(std::optional<uint64_t> at, const void* address, uint32_t count);
  // The bytes of one destination block: the sample frame for PCM, A-law and u-law, the codec
  // block for ADPCM and GSM 6.10. 0 for MPEG Layer-3, whose frames vary in size: its writes
  // (whole frames, as the conversion produces them) are kept whole or not at all.
  uint32_t BlockBytes() const;

  // Thin file wrappers: written / position / size as the WAV layout relies on them.
  static FileRecord FileOpen(const std::string& path, platform::DWORD access,
                             platform::DWORD share, platform::DWORD disposition);
  // reached, when given, receives the bytes that reached the file also when the write fails.
  static int64_t FileWrite(const FileRecord& file, const void* address, uint32_t count,
                           uint32_t* reached = nullptr);
  static uint32_t FileSeek(const FileRecord& file, int32_t distance, platform::DWORD method);
  static uint32_t FilePosition(const FileRecord& file);
  static uint32_t FileSize(const FileRecord& file);
  static void FileClose(FileRecord& file);

  platform::WAVEFORMATEX SourceFormat{};
  std::vector<uint8_t> FormatBuffer_;
  int32_t FormatLength_ = 0;
  std::string FormatID_;
  std::string FormatTag_;
  std::vector<uint8_t> SourceBuffer;
  std::vector<uint8_t> DestBuffer;
  int32_t SourceSize = 0;
  uint32_t DestSize = 0;
  platform::ACMSTREAMHEADER StreamHeader{};
  platform::AcmStream Stream;
  FileRecord OutFile;
  bool WriteHeader_ = true;
  uint64_t UnflushedInput = 0;  // input bytes taken since the file was last flushed
  int FileError_ = 0;
  uint64_t FileSizeLimit_ = kMaxFileBytes;
  std::string FirstPath_;       // the path EncoderInit got: the continuations are named after it
  int32_t FileCount_ = 0;       // files of the current encoding so far
  int32_t LastNumber_ = 1;      // the number in the current file's name (1: the first file)
  uint64_t FinishedBytes_ = 0;
};

}  // namespace melvora
