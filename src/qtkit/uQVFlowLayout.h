// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A row of widgets that goes on in a new row below where the width runs out: a panel's options
// stay in one line while there is room and stay reachable when the panel is narrow. Each item
// takes its preferred width, or the width of a row where it is wider (down to its minimum). An
// item may ask for a gap before it (none at the start of a row), and one may fill the rest of
// its row. Items are centred in their row unless they can grow in height, as in a row layout.

#include <QLayout>
#include <vector>

class TQVFlowLayout : public QLayout {
public:
  explicit TQVFlowLayout(QWidget* Parent = nullptr);
  ~TQVFlowLayout() override;

  // Widget after the ones added, Gap pixels further than the spacing; Fill takes the rest of its
  // row, and goes to a new row where the rest is narrower than it wants.
  void AddWidget(QWidget* Widget, int Gap = 0, bool Fill = false);
  // Between rows; the spacing between items otherwise.
  void SetRowSpacing(int Spacing) { FRowSpacing = Spacing; }
  // How many rows the items take at the layout's width.
  int Rows() const { return FRows; }

  void addItem(QLayoutItem* Item) override;
  int count() const override;
  QLayoutItem* itemAt(int Index) const override;
  QLayoutItem* takeAt(int Index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& Rect) override;

private:
  struct TEntry {
    QLayoutItem* Item;
    int Gap;
    bool Fill;
  };
  std::vector<TEntry> FEntries;
  int FRowSpacing = -1;
  int FRows = 0;

  int ItemSpacing() const;
  int RowSpacing() const;
  // Lays the items out in Rect (or only measures, with Apply false); the height taken and the
  // number of rows.
  std::pair<int, int> Arrange(const QRect& Rect, bool Apply) const;
};
