// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the text column of Find all: the piece of a note's text with its hits in bold on a
// marker colour, cut with an ellipsis where the column ends. A column too narrow for the text
// before the first hit begins a few words before it, after an ellipsis.

#include <QFontMetrics>
#include <QStyledItemDelegate>

class TQVSnippetDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override;
  // Where Text is drawn from in Width pixels so that its first hit (From to To) shows: 0 where
  // all of it up to the hit's end fits, else a word start before the hit, leaving room for the
  // ellipsis drawn before it.
  static int VisibleFrom(const QString& Text, int From, int To, const QFontMetrics& Normal,
                         const QFontMetrics& Marked, int Width);
};
