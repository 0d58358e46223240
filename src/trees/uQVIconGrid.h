// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The icon picker of the properties panel: the note icons in cells of 20 by 20 pixels, the
// current cell marked. Only cells that hold an icon can become current.

#include <QAbstractScrollArea>

class TQVImageList;

class TQVIconGrid : public QAbstractScrollArea {
  Q_OBJECT
public:
  static constexpr int CellSize = 20;

  explicit TQVIconGrid(QWidget* Parent = nullptr);

  // The icons shown; not owned.
  void SetImages(TQVImageList* List);
  TQVImageList* Images() const { return FImages; }
  // Clears Images and loads the note icons into it.
  void LoadIcons();
  // The icon index of the current cell; -1 without an image list or without a current cell.
  int SelectedIndex() const;
  // Makes the cell of Index current; an index without an icon keeps the current cell.
  void SelectIndex(int Index);
  // No cell current: several notes with different icons have none in common.
  void ClearSelection();
  // Makes the cell current when it holds an icon; answers whether it did.
  bool SelectCell(int Col, int Row);
  int ColCount() const { return FCols; }
  int RowCount() const { return FRows; }
  QRect CellRect(int Col, int Row) const;

signals:
  // The user picked a cell, with the mouse or the keyboard.
  void Clicked();

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  TQVImageList* FImages = nullptr;
  int FCols = 1;
  int FRows = 0;
  int FCurrent = -1;

  void Recompute();
  int IconCount() const;
};
