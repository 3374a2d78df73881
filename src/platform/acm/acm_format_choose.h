#pragma once
// The compression manager's modal format chooser: the request record and the call. It lives in
// a library of its own (platform_acm_chooser, with the dialog of acm_chooser.h), so that the
// conversion streams (acm.h), and everything that only converts, link no widgets.
//
// acmFormatChooseA offers the formats a conversion from the enumeration record can produce
// (every format convertible from 44.1 kHz 16-bit stereo PCM without one), tag first, then the
// tag's attributes; OK copies the chosen record into pwfx and its tag and attribute texts into
// szFormatTag and szFormat. Answers: MMSYSERR_NOERROR; MMSYSERR_INVALPARAM for a missing or
// short request, buffer or enumeration record; ACMERR_NOTPOSSIBLE when no format fits the
// buffer; ACMERR_CANCELED when the user cancels. User-interface thread only.
#include <cstdint>

#include "platform/acm/acm.h"
#include "platform/core/mm_result.h"
#include "platform/core/wave_format.h"

class QWidget;

namespace melvora::platform {

constexpr uint32_t ACM_FORMATENUMF_CONVERT = 0x00100000;
// fdwStyle of the chooser: open on the format the buffer pwfx holds (see acmFormatChooseA).
constexpr uint32_t ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT = 0x00000040;

// The chooser's request and answer. pwfx points at a caller buffer of cbwfx bytes that
// receives the chosen record (18 bytes + cbSize extra bytes).
struct ACMFORMATCHOOSEA {
  uint32_t cbStruct = 0;  // sizeof(ACMFORMATCHOOSEA)
  uint32_t fdwStyle = 0;
  QWidget* hwndOwner = nullptr;  // parent of the modal dialog; not owned, may be null
  uint8_t* pwfx = nullptr;       // not owned
  uint32_t cbwfx = 0;
  const char* pszTitle = nullptr;  // UTF-8, NUL-terminated; null gives a default title
  char szFormatTag[48] = {};
  char szFormat[128] = {};
  char* pszName = nullptr;
  uint32_t cchName = 0;
  uint32_t fdwEnum = 0;
  const WAVEFORMATEX* pwfxEnum = nullptr;  // with ACM_FORMATENUMF_CONVERT: the source format
  void* hInstance = nullptr;
  const char* pszTemplateName = nullptr;
  intptr_t lCustData = 0;
  void* pfnHook = nullptr;
};

// The chooser opens on the first format of the first tag; with
// ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT it opens on the record pwfx holds (18 + cbSize bytes)
// when that one is offered, else on the enumeration format itself, the input unchanged, when
// that one is offered.
MMRESULT acmFormatChooseA(ACMFORMATCHOOSEA* pafmtc);

}  // namespace melvora::platform
