#include "ui/EntryListView.h"

#include <QItemSelectionModel>

namespace melvora {

EntryListView::EntryListView(QWidget* parent)
    : QListView(parent), entries_(new EntryList(this)) {
  setModel(entries_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One row height for every row: nothing is measured per entry.
  setUniformItemSizes(true);
}

int EntryListView::SelectedRow() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void EntryListView::setCurrentRow(int row) {
  const QModelIndex at = entries_->index(row, 0);
  if (!at.isValid()) {
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return;
  }
  selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
}

int EntryListView::currentRow() const {
  const QModelIndex at = currentIndex();
  return at.isValid() ? at.row() : -1;
}

}  // namespace melvora
