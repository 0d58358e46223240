// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of Find all: one per note that matches, with its caption path, the piece of text
// around its first hit and the number of hits. Rows come in as a pass goes on and keep the
// note's identifier, never the note: a row can outlive its note. A row's path and text are
// worked out when they are first asked for (most rows of a long list are never shown).

#include "find/uFindScan.h"

#include <QAbstractTableModel>
#include <functional>
#include <unordered_set>
#include <vector>

class TQVFindResults : public QAbstractTableModel {
  Q_OBJECT
public:
  enum TColumn { colPath, colText, colHits, colCount };
  // The marked ranges of the text column, as a list of QPoint(begin, end) in UTF-16 units.
  static constexpr int MarksRole = Qt::UserRole + 1;
  // The note's identifier, on every column.
  static constexpr int IDRole = Qt::UserRole + 2;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation,
                      int Role = Qt::DisplayRole) const override;

  // Fills in a row's path and text; the panel sets it.
  std::function<void(TFindResult&)> Describe;

  void SetHeaders(const QStringList& Headers);
  void Append(std::vector<TFindResult>&& Results);
  void Insert(int Row, TFindResult&& Result);
  void Replace(int Row, TFindResult&& Result);
  void Remove(int Row);
  void Clear();
  // The row of the note, or -1.
  int RowOf(int ID) const;
  const TFindResult& Result(int Row) const { return FRows[static_cast<std::size_t>(Row)]; }
  std::size_t TotalHits() const { return FHits; }
  // The rows of these notes get their path and text now: the notes are about to go.
  void DescribeNow(const std::unordered_set<int>& IDs);
  // Paths and texts are worked out again when next shown (a caption changed).
  void ForgetDescriptions();

private:
  // Described as they are first shown.
  mutable std::vector<TFindResult> FRows;
  std::size_t FHits = 0;
  QStringList FHeaders;
};
