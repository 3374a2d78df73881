#pragma once
// A single-column list box over an EntryList it owns: the player's `Lst` and `LstPlay`, the
// add-files window's `File1`, `LstFiles` and `LstOrg`. The view holds nothing per entry; it
// asks the list for the rows it shows, all of one height, so a list of hundreds of thousands
// of entries is laid out and shown at once.
//
// The list box words the windows use: count, clear, the selected row (-1 for none) and making a
// row the current and only selected one. User-interface thread only.
#include <QListView>

#include "ui/EntryList.h"

namespace melvora {

class EntryListView : public QListView {
  Q_OBJECT
 public:
  explicit EntryListView(QWidget* parent = nullptr);

  EntryList& Entries() { return *entries_; }
  const EntryList& Entries() const { return *entries_; }

  int count() const { return entries_->count(); }
  void clear() { entries_->Clear(); }
  // The selected row, -1 when none is.
  int SelectedRow() const;
  // Makes row the current and the only selected row, as a click on it does (without the
  // click's signals); -1 or a row that names no entry selects nothing.
  void setCurrentRow(int row);
  int currentRow() const;

 private:
  // A child of the view (Qt's tree owns it), so it outlives everything the view's own
  // destruction asks of its model.
  EntryList* entries_;
};

}  // namespace melvora
