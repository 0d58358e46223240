#include "search/uQVFindResults.h"

#include "qtkit/uQVQt.h"

#include <QPoint>

int TQVFindResults::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TQVFindResults::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : colCount;
}

QVariant TQVFindResults::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= rowCount()) return {};
  const TFindResult& row = FRows[static_cast<std::size_t>(Index.row())];
  if (Role == IDRole) return row.ID;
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
  if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section < FHeaders.size())
    return FHeaders[Section];
  return QAbstractTableModel::headerData(Section, Orientation, Role);
}

void TQVFindResults::SetHeaders(const QStringList& Headers) {
  FHeaders = Headers;
  emit headerDataChanged(Qt::Horizontal, 0, colCount - 1);
}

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

void TQVFindResults::Clear() {
  beginResetModel();
  FRows.clear();
  FHits = 0;
  endResetModel();
}
