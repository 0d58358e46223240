// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scrolling grid of characters drawn in one font: one widget that paints only the rows in
// view, so a block of twenty thousand ideographs costs no more than the Latin letters.

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>

class TRvSymbolGrid : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TRvSymbolGrid(QWidget* Parent = nullptr);

  // Shows Symbols in Font; the current character stays when it is among them.
  void SetSymbols(const QFont& Font, const QList<char32_t>& Symbols);
  const QList<char32_t>& Symbols() const { return FSymbols; }
  // 0 when none is current.
  char32_t Current() const;
  // Makes Code current and scrolls to it; false (and nothing current) when it is not shown.
  bool SetCurrent(char32_t Code);
  int Columns() const;
  // The cell of an index in viewport coordinates; the index at a viewport point (-1: none).
  QRect CellRect(int Index) const;
  int IndexAt(const QPoint& Point) const;

  QSize sizeHint() const override;

signals:
  void CurrentChanged(char32_t Code);
  // A double click or Enter on a character.
  void Activated(char32_t Code);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;

private:
  QFont FFont;
  QList<char32_t> FSymbols;
  int FCurrent = -1;

  int CellSize() const;
  int Rows() const;
  void UpdateScrollBar();
  void SelectIndex(int Index);
  void EnsureVisible(int Index);
};
