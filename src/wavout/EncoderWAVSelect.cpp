// EncoderWAV::SelectFormat: the destination format picked in the compression manager's
// chooser dialog. Apart from EncoderWAV.cpp, in the wavout_select library, because it is the one
// member that shows a dialog: the writer itself links no widgets.
#include "wavout/EncoderWAV.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/acm/acm_format_choose.h"
#include "platform/core/wave_format.h"

namespace melvora {
namespace {

using namespace platform;

std::string TrimAtNul(const char* text, std::size_t size) {
  const void* nul = std::memchr(text, '\0', size);
  return std::string(text, nul ? static_cast<const char*>(nul) - text : size);
}

}  // namespace

int32_t EncoderWAV::SelectFormat(int32_t samplerate, int16_t Channels, QWidget* hwndOwner,
                                 const std::string& Title, ChooserStart start) {
  std::vector<uint8_t> buffer(kFormatBufferSize, 0);
  const std::string title = Title;  // NUL-terminated by std::string
  const WAVEFORMATEX enumFormat = MakePCMFormat(samplerate, Channels, 16);
  // The buffer holds the format the chooser opens on.
  StoreWaveFormat(enumFormat, buffer.data());
  if (start == ChooserStart::CurrentFormat && FormatLength_ >= static_cast<int32_t>(kWaveFormatSize) &&
      FormatLength_ <= kFormatBufferSize)
    std::memcpy(buffer.data(), FormatBuffer_.data(), static_cast<std::size_t>(FormatLength_));

  ACMFORMATCHOOSEA choose;
  choose.cbStruct = sizeof(choose);
  choose.fdwStyle = ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT;
  choose.hwndOwner = hwndOwner;
  choose.pwfx = buffer.data();
  choose.cbwfx = static_cast<uint32_t>(buffer.size());
  choose.pszTitle = title.c_str();
  choose.fdwEnum = ACM_FORMATENUMF_CONVERT;
  choose.pwfxEnum = &enumFormat;
  if (acmFormatChooseA(&choose) != MMSYSERR_NOERROR) return kEncoderChoiceFailed;

  const WAVEFORMATEX chosen = LoadWaveFormat(buffer.data());
  FormatBuffer_ = std::move(buffer);
  FormatLength_ = static_cast<int32_t>(kWaveFormatSize + chosen.cbSize);
  FormatID_ = TrimAtNul(choose.szFormat, sizeof(choose.szFormat));
  FormatTag_ = TrimAtNul(choose.szFormatTag, sizeof(choose.szFormatTag));
  return kEncoderOk;
}

}  // namespace melvora
