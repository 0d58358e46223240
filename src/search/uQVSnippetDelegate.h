#pragma once
// Draws the text column of Find all: the piece of a note's text with its hits in bold on a
// marker colour, cut with an ellipsis where the column ends.

#include <QStyledItemDelegate>

class TQVSnippetDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override;
};
