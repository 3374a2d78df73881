/*
 * Lets the user pick a destination sound format and copies the chosen record into the caller's
 * buffer. acmFormatChooseA lists the formats convertible from a source, drops those too long for
 * the buffer and hands the rest to a dialog whose second list follows the selection in the first.
 * Both lists keep the order of the vectors behind them, so a list index is also a vector index.
 * The installed hook or a modal run then answers the dialog, and the selection is read back while
 * the dialog still owns the formats.
 */
#include "platform/acm/acm_chooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "platform/acm/acm_format_choose.h"
#include "platform/core/text.h"

namespace melvora::platform {
namespace {

// Built on first use, so a hook can be installed at any point of start-up. It begins empty, which
// makes acmFormatChooseA run the dialog modally.
FormatChooserHook& Hook() {
  static FormatChooserHook hook;
  return hook;
}

}  // namespace

FormatChooserDialog::FormatChooserDialog(std::vector<AcmFormatTag> tags, const QString& title,
                                         QWidget* parent)
    : QDialog(parent), tags_(std::move(tags)) {
  setWindowTitle(title);
  setModal(true);
  tagList_ = new QComboBox(this);
  formatList_ = new QComboBox(this);
  for (const auto& t : tags_) tagList_->addItem(QString::fromStdString(t.name));
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto* form = new QFormLayout;
  form->addRow(new QLabel(QStringLiteral("Formato:"), this), tagList_);
  form->addRow(new QLabel(QStringLiteral("Atributos:"), this), formatList_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons_);

  connect(tagList_, &QComboBox::currentIndexChanged, this, &FormatChooserDialog::fillFormats);
  connect(formatList_, &QComboBox::currentIndexChanged, this,
          [this](int) { okButton()->setEnabled(selectedFormat() != nullptr); });
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // tagList_ took its first entry as current before the signals were connected, so the attributes
  // list has to be filled by hand this once.
  fillFormats(tagList_->currentIndex());
}

QPushButton* FormatChooserDialog::okButton() const { return buttons_->button(QDialogButtonBox::Ok); }
QPushButton* FormatChooserDialog::cancelButton() const {
  return buttons_->button(QDialogButtonBox::Cancel);
}

void FormatChooserDialog::fillFormats(int tagIndex) {
  formatList_->clear();
  if (tagIndex >= 0 && static_cast<std::size_t>(tagIndex) < tags_.size()) {
    for (const auto& f : tags_[static_cast<std::size_t>(tagIndex)].formats) {
      formatList_->addItem(QString::fromStdString(f.description));
    }
  }
  // Set explicitly because a list that was empty and stays empty emits no index change, and OK
  // must be disabled then too.
  okButton()->setEnabled(selectedFormat() != nullptr);
}

// Compares whole records byte for byte, extra bytes included: one that differs only in its average
// byte rate is not found.
bool FormatChooserDialog::Preselect(const std::vector<uint8_t>& record) {
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    const auto& formats = tags_[t].formats;
    const auto found = std::find_if(formats.begin(), formats.end(),
                                    [&record](const AcmFormat& f) { return f.record == record; });
    if (found == formats.end()) continue;
    tagList_->setCurrentIndex(static_cast<int>(t));  // refills the attributes list
    // Must follow the tag change, since a refill puts this list back on its first entry. If the
    // tag was already current there is no refill, and the list holds its formats already.
    formatList_->setCurrentIndex(static_cast<int>(found - formats.begin()));
    return true;
  }
  return false;
}

const AcmFormatTag* FormatChooserDialog::selectedTag() const {
  const int t = tagList_->currentIndex();
  if (t < 0 || static_cast<std::size_t>(t) >= tags_.size()) return nullptr;
  return &tags_[static_cast<std::size_t>(t)];
}

// The pointer leads into tags_, so it is valid only while the dialog lives.
const AcmFormat* FormatChooserDialog::selectedFormat() const {
  const AcmFormatTag* tag = selectedTag();
  const int f = formatList_->currentIndex();
  if (tag == nullptr || f < 0 || static_cast<std::size_t>(f) >= tag->formats.size()) {
    return nullptr;
  }
  return &tag->formats[static_cast<std::size_t>(f)];
}

void SetFormatChooserHook(FormatChooserHook hook) { Hook() = std::move(hook); }

// The caller's structure is written only on success; every other result leaves it as it was.
MMRESULT acmFormatChooseA(ACMFORMATCHOOSEA* pafmtc) {
  if (pafmtc == nullptr || pafmtc->cbStruct < sizeof(ACMFORMATCHOOSEA) ||
      pafmtc->pwfx == nullptr || pafmtc->cbwfx < kWaveFormatSize) {
    return MMSYSERR_INVALPARAM;
  }
  // Without an enumeration record every format convertible from CD-quality input is offered.
  WAVEFORMATEX source = MakePCMFormat(44100, 2, 16);
  if ((pafmtc->fdwEnum & ACM_FORMATENUMF_CONVERT) != 0) {
    if (pafmtc->pwfxEnum == nullptr) return MMSYSERR_INVALPARAM;
    source = *pafmtc->pwfxEnum;
  }
  std::vector<AcmFormatTag> tags = ConvertibleFormats(source);
  // Offer only what fits the caller's buffer.
  for (auto& t : tags) {
    // This bound is what lets the final memcpy copy a record without checking its size again.
    std::erase_if(t.formats, [pafmtc](const AcmFormat& f) { return f.record.size() > pafmtc->cbwfx; });
  }
  // A tag left without formats would give an empty second list and a disabled OK button.
  std::erase_if(tags, [](const AcmFormatTag& t) { return t.formats.empty(); });
  if (tags.empty()) return ACMERR_NOTPOSSIBLE;

  const QString title = pafmtc->pszTitle != nullptr ? QString::fromUtf8(pafmtc->pszTitle)
                                                    : QStringLiteral("Escolha de som");
  FormatChooserDialog dialog(std::move(tags), title, pafmtc->hwndOwner);
  if ((pafmtc->fdwStyle & ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT) != 0) {
    // The caller's record, whole as far as the buffer holds it; failing that, the input's own
    // format, which is what the caller records from.
    const std::size_t length =
        std::min<std::size_t>(kWaveFormatSize + LoadWaveFormat(pafmtc->pwfx).cbSize, pafmtc->cbwfx);
    if (!dialog.Preselect(std::vector<uint8_t>(pafmtc->pwfx, pafmtc->pwfx + length))) {
      std::vector<uint8_t> input(kWaveFormatSize, 0);
      StoreWaveFormat(source, input.data());
      dialog.Preselect(input);
    }
  }
  if (Hook()) {
    Hook()(dialog);
  } else {
    dialog.exec();
  }
  const AcmFormat* chosen = dialog.selectedFormat();
  // A selection alone is not enough: a format is normally selected from the start, and result()
  // stays Rejected until the dialog is accepted.
  if (dialog.result() != QDialog::Accepted || chosen == nullptr) return ACMERR_CANCELED;

  std::memcpy(pafmtc->pwfx, chosen->record.data(), chosen->record.size());
  CopyNameField(dialog.selectedTag()->name, pafmtc->szFormatTag);
  CopyNameField(chosen->description, pafmtc->szFormat);
  return MMSYSERR_NOERROR;
}

}  // namespace melvora::platform
