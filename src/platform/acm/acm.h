#pragma once
// Audio compression manager: conversion streams from 16-bit PCM to the formats a WAV file can
// hold. Built over libavcodec (encoders) and libswresample (rate, channel and sample-width
// conversion). The modal format chooser is apart (acm_format_choose.h), in a library of its
// own, so that converting needs no widgets.
//
// Contract (user-interface thread; a stream is used by one thread at a time):
//  - acmStreamOpen accepts a 16-bit PCM source (1..192000 Hz, 1 or 2 channels) and a
//    destination record that acm_formats can describe: PCM at any rate with 8 or 16 bits and
//    1 or 2 channels; A-law, u-law, IMA ADPCM, Microsoft ADPCM, GSM 6.10 and MPEG Layer-3 at
//    the source's rate and channel count. Anything else is ACMERR_NOTPOSSIBLE.
//  - acmStreamSize(ACM_STREAMSIZEF_SOURCE) answers a destination size that always holds what
//    one conversion of that many source bytes produces, flush included.
//  - acmStreamConvert with ACM_STREAMCONVERTF_BLOCKALIGN consumes only whole source blocks and
//    produces only whole destination blocks; bytes consumed and produced are reported in
//    cbSrcLengthUsed / cbDstLengthUsed. ACM_STREAMCONVERTF_END flushes what the codec holds.
//    Identical PCM source and destination is a byte copy that consumes everything.
//  - The header's buffers belong to the caller and must outlive the preparation.
//  - AcmStream owns a stream handle and closes it when it dies.
#include <cstdint>

#include "platform/core/mm_result.h"
#include "platform/core/unique_handle.h"
#include "platform/core/wave_format.h"

namespace melvora::platform {

using HACMSTREAM = uintptr_t;  // 0 = none

constexpr MMRESULT ACMERR_BASE = 512;
constexpr MMRESULT ACMERR_NOTPOSSIBLE = ACMERR_BASE + 0;
constexpr MMRESULT ACMERR_BUSY = ACMERR_BASE + 1;
constexpr MMRESULT ACMERR_UNPREPARED = ACMERR_BASE + 2;
constexpr MMRESULT ACMERR_CANCELED = ACMERR_BASE + 3;

constexpr uint32_t ACM_STREAMSIZEF_SOURCE = 0x00000000;
constexpr uint32_t ACM_STREAMSIZEF_DESTINATION = 0x00000001;
constexpr uint32_t ACM_STREAMCONVERTF_BLOCKALIGN = 0x00000004;
constexpr uint32_t ACM_STREAMCONVERTF_START = 0x00000010;
constexpr uint32_t ACM_STREAMCONVERTF_END = 0x00000020;

constexpr uint32_t ACMSTREAMHEADER_STATUSF_DONE = 0x00010000;
constexpr uint32_t ACMSTREAMHEADER_STATUSF_PREPARED = 0x00020000;

struct ACMSTREAMHEADER {
  uint32_t cbStruct = 0;  // sizeof(ACMSTREAMHEADER)
  uint32_t fdwStatus = 0;
  uintptr_t dwUser = 0;
  uint8_t* pbSrc = nullptr;  // not owned
  uint32_t cbSrcLength = 0;
  uint32_t cbSrcLengthUsed = 0;
  uintptr_t dwSrcUser = 0;
  uint8_t* pbDst = nullptr;  // not owned
  uint32_t cbDstLength = 0;
  uint32_t cbDstLengthUsed = 0;
  uintptr_t dwDstUser = 0;
  uintptr_t dwReservedDriver[10] = {};
};

// pwfxSrc / pwfxDst point at a record followed by its cbSize extra bytes. pwfltr, callback
// and instance must be null/0 (no filters, no asynchronous notification).
MMRESULT acmStreamOpen(HACMSTREAM* phas, void* had, const WAVEFORMATEX* pwfxSrc,
                       const WAVEFORMATEX* pwfxDst, const void* pwfltr, uintptr_t dwCallback,
                       uintptr_t dwInstance, uint32_t fdwOpen);
MMRESULT acmStreamSize(HACMSTREAM has, uint32_t cbInput, uint32_t* pdwOutputBytes,
                       uint32_t fdwSize);
MMRESULT acmStreamPrepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwPrepare);
MMRESULT acmStreamConvert(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwConvert);
MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwUnprepare);
MMRESULT acmStreamClose(HACMSTREAM has, uint32_t fdwClose);

namespace detail {
inline bool CloseAcmStream(HACMSTREAM stream) {
  return acmStreamClose(stream, 0) == MMSYSERR_NOERROR;
}
}  // namespace detail

using AcmStream = UniqueHandle<HACMSTREAM, 0, detail::CloseAcmStream>;

}  // namespace melvora::platform
