// The format chooser dialog, answered through the hook.
#include "platform/acm/acm_chooser.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "platform/acm/acm_format_choose.h"
#include "platform/acm/acm_formats.h"
#include "platform/core/wave_format.h"

namespace melvora::platform {
namespace {

// request_ points into source_ and buffer_, so the three live together in the fixture. The buffer
// is far larger than the records used here, so size limits nothing until a test lowers cbwfx.
class Chooser : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    buffer_.assign(131072, 0);
    request_.cbStruct = sizeof(request_);
    request_.pwfx = buffer_.data();
    request_.cbwfx = static_cast<uint32_t>(buffer_.size());
    request_.pszTitle = "Selecione saída no formato WAV";
    request_.fdwEnum = ACM_FORMATENUMF_CONVERT;
    request_.pwfxEnum = &source_;
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, so none may stay installed once the
    // body is done. The default locale is process-wide and would reach later tests as well.
    SetFormatChooserHook({});
    QLocale::setDefault(QLocale::c());
  }
  WAVEFORMATEX source_ = MakePCMFormat(8000, 1, 16);
  std::vector<uint8_t> buffer_;
  ACMFORMATCHOOSEA request_;
};

QStringList Items(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

TEST_F(Chooser, OfferedTagsAndFormatsFollowTheInput) {
  QStringList tags, imaFormats, pcmFirst;
  QString title;
  bool modal = false;
  SetFormatChooserHook([&](FormatChooserDialog& d) {
    title = d.windowTitle();
    modal = d.isModal();
    tags = Items(d.tagList());
    pcmFirst = Items(d.formatList()).mid(0, 2);
    // Choosing a tag must refill the format list at once, since the list is read without returning
    // to the event loop. Encoders keep the input's rate and channels, which leaves one IMA entry
    // for 8000 Hz mono.
    d.tagList()->setCurrentIndex(d.tagList()->findText("IMA ADPCM"));
    imaFormats = Items(d.formatList());
    d.okButton()->click();
  });
  ASSERT_EQ(acmFormatChooseA(&request_), MMSYSERR_NOERROR);
  EXPECT_EQ(title, QString::fromUtf8("Selecione saída no formato WAV"));
  EXPECT_TRUE(modal);
  EXPECT_EQ(tags, (QStringList{"PCM", "CCITT A-Law", "CCITT u-Law", "IMA ADPCM", "Microsoft ADPCM",
                               "GSM 6.10", "MPEG Layer-3"}));
  EXPECT_EQ(pcmFirst, (QStringList{"8 kHz; 8 Bit; Mono", "8 kHz; 8 Bit; Stereo"}));
  EXPECT_EQ(imaFormats, QStringList{"8 kHz; 4 Bit; Mono"});
  EXPECT_STREQ(request_.szFormatTag, "IMA ADPCM");
  EXPECT_STREQ(request_.szFormat, "8 kHz; 4 Bit; Mono");
  const WAVEFORMATEX w = LoadWaveFormat(buffer_.data());
  EXPECT_EQ(w.wFormatTag, WAVE_FORMAT_IMA_ADPCM);
  EXPECT_EQ(w.cbSize, 2);
  // Bytes 18 and 19 follow the 18-byte base record and hold the samples per block, low byte first.
  // A mono block of 256 bytes has a 4-byte header carrying one sample, then 252 bytes with two
  // samples each: 1 + 504 = 505.
  EXPECT_EQ(buffer_[18] | (buffer_[19] << 8), 505);
}

// Where the chooser opens: on its first entry, or, asked to, on the record in the buffer
// when it is offered and else on the input's own format.
TEST_F(Chooser, OpensOnTheFormatItIsGiven) {
  const std::vector<uint8_t> ima = *MakeDestinationRecord(WAVE_FORMAT_IMA_ADPCM, 8000, 1, 0);
  const std::vector<uint8_t> notOffered = *MakeDestinationRecord(WAVE_FORMAT_IMA_ADPCM, 44100, 2, 0);
  struct Case {
    const char* name;
    uint32_t style;
    std::vector<uint8_t> record;
    const char* tag;
    const char* attributes;
  };
  // The first case has a usable record in the buffer, yet without the style flag it is ignored.
  // The last one falls back to the 16-bit entry, the format of source_, and not to the 8-bit entry
  // at the top of the list.
  const Case cases[] = {
      {"no preselection", 0, ima, "PCM", "8 kHz; 8 Bit; Mono"},
      {"an offered record", ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT, ima, "IMA ADPCM", "8 kHz; 4 Bit; Mono"},
      {"a record not offered", ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT, notOffered, "PCM", "8 kHz; 16 Bit; Mono"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(buffer_.begin(), buffer_.end(), 0);
    std::copy(c.record.begin(), c.record.end(), buffer_.begin());
    request_.fdwStyle = c.style;
    QString tag, attributes;
    SetFormatChooserHook([&](FormatChooserDialog& d) {
      tag = d.tagList()->currentText();
      attributes = d.formatList()->currentText();
      d.okButton()->click();  // Enter on what it opened with
    });
    ASSERT_EQ(acmFormatChooseA(&request_), MMSYSERR_NOERROR);
    EXPECT_EQ(tag.toStdString(), c.tag);
    EXPECT_EQ(attributes.toStdString(), c.attributes);
    EXPECT_STREQ(request_.szFormatTag, c.tag);
    EXPECT_STREQ(request_.szFormat, c.attributes);
  }
}

TEST_F(Chooser, CancelOrNoAnswerChangesNothing) {
  std::vector<uint8_t> before = buffer_;
  // In the second round the hook returns without pressing a button, and that counts as a cancel
  // too.
  for (bool pressCancel : {true, false}) {
    SetFormatChooserHook([&](FormatChooserDialog& d) {
      d.tagList()->setCurrentIndex(2);
      if (pressCancel) d.cancelButton()->click();
    });
    EXPECT_EQ(acmFormatChooseA(&request_), ACMERR_CANCELED);
    EXPECT_EQ(buffer_, before);
    EXPECT_STREQ(request_.szFormatTag, "");
    EXPECT_STREQ(request_.szFormat, "");
  }
}

TEST_F(Chooser, SmallBufferOffersOnlyRecordsThatFit) {
  // 18 bytes hold a base record with no extra bytes, so exactly the three tags with cbSize 0
  // remain; IMA ADPCM already needs 20.
  request_.cbwfx = 18;
  QStringList tags;
  SetFormatChooserHook([&](FormatChooserDialog& d) { tags = Items(d.tagList()); });
  EXPECT_EQ(acmFormatChooseA(&request_), ACMERR_CANCELED);
  EXPECT_EQ(tags, (QStringList{"PCM", "CCITT A-Law", "CCITT u-Law"}));
}

TEST_F(Chooser, BadRequestsAreRefusedWithoutADialog) {
  bool shown = false;
  SetFormatChooserHook([&](FormatChooserDialog&) { shown = true; });
  EXPECT_EQ(acmFormatChooseA(nullptr), MMSYSERR_INVALPARAM);
  // Each request starts again from the valid one, so a single field is at fault: 17 is one byte
  // short of the base record.
  ACMFORMATCHOOSEA r = request_;
  r.cbwfx = 17;
  EXPECT_EQ(acmFormatChooseA(&r), MMSYSERR_INVALPARAM);
  r = request_;
  r.pwfx = nullptr;
  EXPECT_EQ(acmFormatChooseA(&r), MMSYSERR_INVALPARAM);
  r = request_;
  r.pwfxEnum = nullptr;
  EXPECT_EQ(acmFormatChooseA(&r), MMSYSERR_INVALPARAM);
  // Four channels are refused because nothing converts from them, hence ACMERR_NOTPOSSIBLE and not
  // MMSYSERR_INVALPARAM.
  WAVEFORMATEX bad = MakePCMFormat(44100, 4, 16);
  r = request_;
  r.pwfxEnum = &bad;
  EXPECT_EQ(acmFormatChooseA(&r), ACMERR_NOTPOSSIBLE);
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace melvora::platform
