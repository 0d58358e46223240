// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/uQVFindResults.h"

#include "qtkit/uQVQt.h"

#include <QPoint>
#include <algorithm>

int TQVFindResults::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TQVFindResults::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : colCount;
}

// Path and text are filled in lazily through Describe, the first time a shown role is asked of a
// column other than hits. The hits count is known when the row is found, so that column never
// triggers it. FRows is mutable so this can happen inside a const call.
QVariant TQVFindResults::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= rowCount()) return {};
  TFindResult& row = FRows[static_cast<std::size_t>(Index.row())];
  // The identifier is answered before any describing, so looking up a row's note stays cheap.
  if (Role == IDRole) return row.ID;
  if (!row.Described && Describe && Index.column() != colHits &&
      (Role == Qt::DisplayRole || Role == Qt::ToolTipRole || Role == Qt::AccessibleTextRole ||
       Role == MarksRole))
    Describe(row);
  const std::string& snippet = row.Snippet.Text;
  switch (Role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
  case Qt::AccessibleTextRole:
    if (Index.column() == colPath) return QStr(row.Path);
    if (Index.column() == colText) return QStr(snippet);
    return static_cast<qulonglong>(row.Hits);
  case Qt::TextAlignmentRole:
    if (Index.column() == colHits) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  case MarksRole: {
    if (Index.column() != colText) return {};
    QVariantList marks;
    // Marks are byte offsets into the UTF-8 snippet. For "é a" with mark (3,4), the prefixes "é "
    // and "é a" hold 2 and 3 UTF-16 units, giving QPoint(2,3).
    for (const auto& [begin, end] : row.Snippet.Marks) {
      // Byte offsets into UTF-16 ones: the length of the text before each bound.
      const auto units = [&](std::size_t Bytes) {
        return static_cast<int>(QString::fromUtf8(snippet.data(), qsizetype(Bytes)).size());
      };
      marks << QPoint(units(begin), units(end));
    }
    return marks;
  }
  default:
    return {};
  }
}

QVariant TQVFindResults::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  // Sections past the headers given fall back to the base class's answer.
  if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section < FHeaders.size())
    return FHeaders[Section];
  return QAbstractTableModel::headerData(Section, Orientation, Role);
}

void TQVFindResults::SetHeaders(const QStringList& Headers) {
  FHeaders = Headers;
  emit headerDataChanged(Qt::Horizontal, 0, colCount - 1);
}

// One insertion notice for the whole batch, so the view lays itself out once. The moved-from
// vector is cleared so the caller can reuse it.
void TQVFindResults::Append(std::vector<TFindResult>&& Results) {
  if (Results.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(Results.size()) - 1);
  for (TFindResult& result : Results) {
    FHits += result.Hits;
    FRows.push_back(std::move(result));
  }
  endInsertRows();
  Results.clear();
}

void TQVFindResults::Insert(int Row, TFindResult&& Result) {
  // Clamping makes Row -1 insert at the top and any row past the end append.
  Row = std::clamp(Row, 0, rowCount());
  beginInsertRows(QModelIndex(), Row, Row);
  FHits += Result.Hits;
  FRows.insert(FRows.begin() + Row, std::move(Result));
  endInsertRows();
}

void TQVFindResults::Replace(int Row, TFindResult&& Result) {
  if (Row < 0 || Row >= rowCount()) return;
  TFindResult& row = FRows[static_cast<std::size_t>(Row)];
  // The running total stays equal to the sum of the rows' hits: the old count goes out and the new
  // one comes in.
  FHits = FHits - row.Hits + Result.Hits;
  row = std::move(Result);
  emit dataChanged(index(Row, 0), index(Row, colCount - 1));
}

void TQVFindResults::Remove(int Row) {
  if (Row < 0 || Row >= rowCount()) return;
  beginRemoveRows(QModelIndex(), Row, Row);
  FHits -= FRows[static_cast<std::size_t>(Row)].Hits;
  FRows.erase(FRows.begin() + Row);
  endRemoveRows();
}

// Linear scan over the rows; the first row with this ID wins.
int TQVFindResults::RowOf(int ID) const {
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].ID == ID) return static_cast<int>(i);
  return -1;
}

void TQVFindResults::DescribeNow(const std::unordered_set<int>& IDs) {
  if (!Describe) return;
  // Rows already described are left as they are.
  for (TFindResult& row : FRows)
    if (!row.Described && IDs.count(row.ID)) Describe(row);
}

void TQVFindResults::ForgetDescriptions() {
  if (FRows.empty()) return;
  for (TFindResult& row : FRows)
    row.Described = false;
  // Only the path and text columns are signalled; hit counts do not change.
  emit dataChanged(index(0, colPath), index(rowCount() - 1, colText));
}

void TQVFindResults::Clear() {
  // A model reset rather than a row removal, since every row goes at once.
  beginResetModel();
  FRows.clear();
  FHits = 0;
  endResetModel();
}
