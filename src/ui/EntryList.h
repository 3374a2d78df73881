#pragma once
// A list of byte strings for the item views: the playlist's paths and names, the add-files
// window's files and collected entries. Every entry keeps its exact bytes (a path that is not
// valid UTF-8 still names its file); the shown text is decoded only when a view asks for a row
// it shows.
//
// The entries live in one buffer, end to end, with one offset per entry: a list of 621,000
// paths costs its bytes and 8 more per entry, not an object per entry. Adding many entries is
// one insertion for the views (Stage, then Commit).
//
// An entry may carry a mark with a reason: it is then shown greyed, the reason as its tool tip.
// It may also carry a title (what its playlist file called it), shown as its tool tip when it
// is not marked.
//
// User-interface thread only.
#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace melvora {

class EntryList : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit EntryList(QObject* parent = nullptr);

  int count() const { return int(ends_.size()); }
  // The exact bytes of entry row; empty when row names no entry. Valid until the list changes.
  std::string_view Text(int row) const;

  // Appends one entry.
  void Append(std::string_view text);
  // Adds text after the last entry without showing it yet; Commit shows everything staged as
  // one insertion. Nothing staged is seen (count, Text, the views) before Commit.
  void Stage(std::string_view text);
  // The same with the entry's title (UTF-8; empty for none) and its mark (empty for none).
  void Stage(std::string_view text, std::string_view title, const QString& mark = {});
  void Commit();
  // Makes room for bytes more of entry text, so staging a known amount (a playlist file's
  // size) copies nothing as it grows. Room never used costs no memory the system has to give.
  void Reserve(size_t bytes) { bytes_.reserve(bytes_.size() + bytes); }
  // Appends every entry of other with its titles and marks.
  void Append(const EntryList& other);

  // Removes entry row; a row that names no entry removes nothing.
  void Remove(int row);
  void Clear();

  // The mark of entry row: shown greyed with reason as its tool tip. An empty reason unmarks.
  void Mark(int row, const QString& reason);
  QString MarkOf(int row) const;
  // The title of entry row; empty when it has none. Valid until the list changes.
  std::string_view TitleOf(int row) const;

  // QAbstractListModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  size_t Start(size_t row) const { return row == 0 ? 0 : size_t(ends_[row - 1]); }

  std::string bytes_;           // committed entries end to end, then the staged ones
  std::vector<uint64_t> ends_;  // where each committed entry ends in bytes_
  std::vector<uint64_t> staged_;
  // Marks by row, empty while no entry was ever marked: 0 for none, else 1 + an index into
  // reasons_ (a handful of distinct texts).
  std::vector<uint8_t> marks_;
  std::vector<QString> reasons_;
  // Titles by row, empty while no entry has one; the staged ones by their place among the
  // staged entries.
  std::vector<std::string> titles_;
  std::vector<std::pair<size_t, std::string>> stagedTitles_;
  std::vector<std::pair<size_t, QString>> stagedMarks_;

  // The mark number of reason, taken into reasons_ when new; 0 for none (or one too many).
  uint8_t MarkNumber(const QString& reason);
};

}  // namespace melvora
