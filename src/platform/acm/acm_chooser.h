#pragma once
// The format chooser's dialog: the format tags in the first list, the attribute texts of the
// chosen tag's formats in the second, OK and Cancel. acmFormatChooseA (acm_format_choose.h)
// runs it modally.
//
// Tests never wait on it: a hook installed with SetFormatChooserHook is called with the
// dialog, fully filled, instead of running it; the hook selects entries and presses a button
// (or does nothing, which counts as Cancel). UI thread only.
#include <QDialog>
#include <functional>
#include <vector>

#include "platform/acm/acm_formats.h"

class QComboBox;
class QDialogButtonBox;
class QPushButton;

namespace melvora::platform {

class FormatChooserDialog : public QDialog {
  Q_OBJECT

 public:
  FormatChooserDialog(std::vector<AcmFormatTag> tags, const QString& title, QWidget* parent);

  QComboBox* tagList() const { return tagList_; }
  QComboBox* formatList() const { return formatList_; }
  QPushButton* okButton() const;
  QPushButton* cancelButton() const;

  // Shows the offered format whose record is exactly record in both lists; false (and nothing
  // changed) when none is.
  bool Preselect(const std::vector<uint8_t>& record);

  // The format selected now, or null when none.
  const AcmFormat* selectedFormat() const;
  const AcmFormatTag* selectedTag() const;

 private:
  void fillFormats(int tagIndex);

  std::vector<AcmFormatTag> tags_;
  QComboBox* tagList_ = nullptr;
  QComboBox* formatList_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

using FormatChooserHook = std::function<void(FormatChooserDialog&)>;

// Installs (or, with an empty function, removes) the hook that answers the chooser.
void SetFormatChooserHook(FormatChooserHook hook);

}  // namespace melvora::platform
