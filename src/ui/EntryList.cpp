#include "ui/EntryList.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

namespace melvora {

EntryList::EntryList(QObject* parent) : QAbstractListModel(parent) {}

std::string_view EntryList::Text(int row) const {
  if (row < 0 || row >= count()) return {};
  const size_t start = Start(size_t(row));
  return std::string_view(bytes_).substr(start, size_t(ends_[size_t(row)]) - start);
}

void EntryList::Append(std::string_view text) {
  Stage(text);
  Commit();
}

void EntryList::Stage(std::string_view text) {
  bytes_.append(text);
  staged_.push_back(bytes_.size());
}

void EntryList::Stage(std::string_view text, std::string_view title, const QString& mark) {
  if (!title.empty()) stagedTitles_.emplace_back(staged_.size(), std::string(title));
  if (!mark.isEmpty()) stagedMarks_.emplace_back(staged_.size(), mark);
  Stage(text);
}

void EntryList::Commit() {
  if (staged_.empty()) return;
  const int first = count();
  beginInsertRows(QModelIndex(), first, first + int(staged_.size()) - 1);
  ends_.insert(ends_.end(), staged_.begin(), staged_.end());
  if (!marks_.empty()) marks_.resize(ends_.size(), 0);
  if (!titles_.empty() || !stagedTitles_.empty()) titles_.resize(ends_.size());
  for (auto& [place, title] : stagedTitles_) titles_[size_t(first) + place] = std::move(title);
  stagedTitles_ = {};
  for (const auto& [place, reason] : stagedMarks_) {
    const uint8_t mark = MarkNumber(reason);
    if (mark == 0) continue;
    if (marks_.empty()) marks_.assign(ends_.size(), 0);
    marks_[size_t(first) + place] = mark;
  }
  stagedMarks_ = {};
  staged_.clear();
  staged_.shrink_to_fit();
  endInsertRows();
}

void EntryList::Append(const EntryList& other) {
  if (other.count() == 0) return;
  const uint64_t base = bytes_.size();
  bytes_.append(other.bytes_, 0, size_t(other.ends_.back()));
  staged_.reserve(other.ends_.size());
  for (size_t i = 0; i < other.ends_.size(); ++i) {
    if (i < other.titles_.size() && !other.titles_[i].empty())
      stagedTitles_.emplace_back(staged_.size(), other.titles_[i]);
    if (const QString mark = other.MarkOf(int(i)); !mark.isEmpty())
      stagedMarks_.emplace_back(staged_.size(), mark);
    staged_.push_back(base + other.ends_[i]);
  }
  Commit();
}

void EntryList::Remove(int row) {
  if (row < 0 || row >= count()) return;
  beginRemoveRows(QModelIndex(), row, row);
  const size_t start = Start(size_t(row));
  const uint64_t length = ends_[size_t(row)] - start;
  bytes_.erase(start, size_t(length));
  ends_.erase(ends_.begin() + row);
  for (size_t i = size_t(row); i < ends_.size(); ++i) ends_[i] -= length;
  for (uint64_t& end : staged_) end -= length;
  if (!marks_.empty()) marks_.erase(marks_.begin() + row);
  if (!titles_.empty()) titles_.erase(titles_.begin() + row);
  endRemoveRows();
}

void EntryList::Clear() {
  beginResetModel();
  bytes_ = std::string();
  ends_ = {};
  staged_ = {};
  marks_ = {};
  reasons_.clear();
  titles_ = {};
  stagedTitles_ = {};
  stagedMarks_ = {};
  endResetModel();
}

void EntryList::Mark(int row, const QString& reason) {
  if (row < 0 || row >= count()) return;
  const uint8_t mark = MarkNumber(reason);
  if (mark == 0 && !reason.isEmpty()) return;  // far more reasons than any caller has
  if (marks_.empty()) {
    if (mark == 0) return;
    marks_.assign(ends_.size(), 0);
  }
  if (marks_[size_t(row)] == mark) return;
  marks_[size_t(row)] = mark;
  const QModelIndex at = index(row, 0);
  emit dataChanged(at, at, {Qt::ForegroundRole, Qt::ToolTipRole});
}

uint8_t EntryList::MarkNumber(const QString& reason) {
  if (reason.isEmpty()) return 0;
  auto known = std::find(reasons_.begin(), reasons_.end(), reason);
  if (known == reasons_.end()) {
    if (reasons_.size() >= 255) return 0;
    known = reasons_.insert(reasons_.end(), reason);
  }
  return uint8_t(1 + (known - reasons_.begin()));
}

QString EntryList::MarkOf(int row) const {
  if (row < 0 || row >= count() || marks_.empty() || marks_[size_t(row)] == 0) return {};
  return reasons_[marks_[size_t(row)] - 1u];
}

std::string_view EntryList::TitleOf(int row) const {
  if (row < 0 || size_t(row) >= titles_.size() || row >= count()) return {};
  return titles_[size_t(row)];
}

int EntryList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant EntryList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      const std::string_view text = Text(index.row());
      return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case Qt::ToolTipRole: {
      const QString mark = MarkOf(index.row());
      if (!mark.isEmpty()) return mark;
      const std::string_view title = TitleOf(index.row());
      if (title.empty()) return {};
      return QString::fromUtf8(title.data(), qsizetype(title.size()));
    }
    case Qt::ForegroundRole:
      if (MarkOf(index.row()).isEmpty()) return {};
      return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    default:
      return {};
  }
}

Qt::ItemFlags EntryList::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace melvora
