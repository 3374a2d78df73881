// Conversion stream handles: a table from handle to engine, and the header bookkeeping the
// stream calls check (prepared buffers, lengths).
#include <cstring>
#include <memory>

#include "platform/acm/acm.h"
#include "platform/acm/acm_converter.h"
#include "platform/acm/acm_formats.h"
#include "platform/core/handle_table.h"

namespace melvora::platform {
namespace {

// The lengths a header was prepared with, and the stream that prepared it, are kept in the
// header's reserved driver words: convert and unprepare check them against the header itself,
// so no table of prepared headers has to be kept or cleaned up.
constexpr int kPreparedSrc = 0;
constexpr int kPreparedDst = 1;
constexpr int kPreparedBy = 2;

HandleTable<HACMSTREAM, AcmConverter>& Table() {
  static HandleTable<HACMSTREAM, AcmConverter> table(1, 1);
  return table;
}

// The engine behind a handle, or null. The engine itself is used without a lock: one stream
// is used by one thread at a time.
std::shared_ptr<AcmConverter> Find(HACMSTREAM has) { return Table().find(has); }

bool HeaderShapeOk(const ACMSTREAMHEADER* h) {
  return h != nullptr && h->cbStruct >= sizeof(ACMSTREAMHEADER);
}

}  // namespace

MMRESULT acmStreamOpen(HACMSTREAM* phas, void* had, const WAVEFORMATEX* pwfxSrc,
                       const WAVEFORMATEX* pwfxDst, const void* pwfltr, uintptr_t dwCallback,
                       uintptr_t dwInstance, uint32_t fdwOpen) {
  if (phas != nullptr) *phas = 0;
  if (phas == nullptr || pwfxSrc == nullptr || pwfxDst == nullptr) return MMSYSERR_INVALPARAM;
  if (had != nullptr || pwfltr != nullptr || dwCallback != 0 || dwInstance != 0) {
    return MMSYSERR_INVALPARAM;
  }
  if (fdwOpen != 0) return MMSYSERR_INVALFLAG;
  const WAVEFORMATEX src = *pwfxSrc;
  const auto* dstBytes = reinterpret_cast<const uint8_t*>(pwfxDst);
  if (!IsConvertible(src, dstBytes)) return ACMERR_NOTPOSSIBLE;

  const WAVEFORMATEX dst = LoadWaveFormat(dstBytes);
  MMRESULT err = MMSYSERR_NOERROR;
  std::unique_ptr<AcmConverter> engine = dst.wFormatTag == WAVE_FORMAT_PCM
                                             ? MakePcmConverter(src, dst, err)
                                             : MakeCodecConverter(src, dstBytes, err);
  if (!engine) return err != MMSYSERR_NOERROR ? err : ACMERR_NOTPOSSIBLE;

  *phas = Table().add(std::move(engine));
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM has, uint32_t cbInput, uint32_t* pdwOutputBytes,
                       uint32_t fdwSize) {
  if (pdwOutputBytes == nullptr) return MMSYSERR_INVALPARAM;
  *pdwOutputBytes = 0;
  const std::shared_ptr<AcmConverter> engine = Find(has);
  if (engine == nullptr) return MMSYSERR_INVALHANDLE;
  uint32_t answer;
  if (fdwSize == ACM_STREAMSIZEF_SOURCE) {
    answer = engine->DestSizeFor(cbInput);
  } else if (fdwSize == ACM_STREAMSIZEF_DESTINATION) {
    answer = engine->SourceSizeFor(cbInput);
  } else {
    return MMSYSERR_INVALFLAG;
  }
  if (answer == 0 && cbInput > 0) return ACMERR_NOTPOSSIBLE;
  *pdwOutputBytes = answer;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwPrepare) {
  if (Find(has) == nullptr) return MMSYSERR_INVALHANDLE;
  if (!HeaderShapeOk(pash)) return MMSYSERR_INVALPARAM;
  if (fdwPrepare != 0) return MMSYSERR_INVALFLAG;
  if ((pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) != 0) return ACMERR_BUSY;
  if ((pash->pbSrc == nullptr && pash->cbSrcLength > 0) ||
      (pash->pbDst == nullptr || pash->cbDstLength == 0)) {
    return MMSYSERR_INVALPARAM;
  }
  pash->dwReservedDriver[kPreparedSrc] = pash->cbSrcLength;
  pash->dwReservedDriver[kPreparedDst] = pash->cbDstLength;
  pash->dwReservedDriver[kPreparedBy] = has;
  pash->fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwConvert) {
  const std::shared_ptr<AcmConverter> engine = Find(has);
  if (engine == nullptr) return MMSYSERR_INVALHANDLE;
  if (!HeaderShapeOk(pash)) return MMSYSERR_INVALPARAM;
  // Reported counts never outlive a call: a failing call reports nothing of an earlier one.
  pash->cbSrcLengthUsed = 0;
  pash->cbDstLengthUsed = 0;
  constexpr uint32_t known =
      ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END;
  if ((fdwConvert & ~known) != 0) return MMSYSERR_INVALFLAG;
  if ((pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) == 0 ||
      pash->dwReservedDriver[kPreparedBy] != has) {
    return ACMERR_UNPREPARED;
  }
  // The buffers may be used shorter than prepared, never longer.
  if (pash->cbSrcLength > pash->dwReservedDriver[kPreparedSrc] ||
      pash->cbDstLength > pash->dwReservedDriver[kPreparedDst]) {
    return MMSYSERR_INVALPARAM;
  }
  pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_DONE;
  uint32_t used = 0;
  uint32_t produced = 0;
  const MMRESULT rc =
      engine->Convert(pash->pbSrc, pash->cbSrcLength, pash->pbDst, pash->cbDstLength,
                      (fdwConvert & ACM_STREAMCONVERTF_END) != 0, used, produced);
  pash->cbSrcLengthUsed = used;
  pash->cbDstLengthUsed = produced;
  pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return rc;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwUnprepare) {
  if (Find(has) == nullptr) return MMSYSERR_INVALHANDLE;
  if (!HeaderShapeOk(pash)) return MMSYSERR_INVALPARAM;
  if (fdwUnprepare != 0) return MMSYSERR_INVALFLAG;
  if ((pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) == 0) return ACMERR_UNPREPARED;
  if (pash->cbSrcLength != pash->dwReservedDriver[kPreparedSrc] ||
      pash->cbDstLength != pash->dwReservedDriver[kPreparedDst]) {
    return MMSYSERR_INVALPARAM;
  }
  pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
  for (auto& w : pash->dwReservedDriver) w = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM has, uint32_t fdwClose) {
  if (fdwClose != 0) return MMSYSERR_INVALFLAG;
  // The engine is destroyed here, outside the table's lock.
  return Table().remove(has) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

}  // namespace melvora::platform
