// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tab bar for a narrow tab widget. Where the tabs do not fit, Qt shrinks them unevenly (a
// short text cut to two letters beside a long one that keeps nine) and may push the last one out
// of sight. This bar first narrows the margins beside the tab texts (to a third at most); where
// they still do not fit, it shares the room of its tab widget fairly: a tab whose text fits an even
// share keeps its size, the others split what is left equally and show their texts shortened (the
// owner puts the full text into the tab's tip). Every tab stays in view, one click away.

#include <QTabBar>
#include <QTabWidget>

class TQVEvenTabBar : public QTabBar {
  Q_OBJECT
public:
  explicit TQVEvenTabBar(QWidget* Parent = nullptr);
  // The room beside each tab's text while the style's is too wide for the texts to fit; -1
  // while it is not.
  int TextSpace() const { return FTextSpace; }
  // A tab's text as it is drawn, shortened where it does not fit.
  QString ShownText(int Index) const;

protected:
  QSize tabSizeHint(int Index) const override;
  QSize minimumTabSizeHint(int Index) const override;
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // The width the tabs may take: the tab widget's, less its corner widgets.
  int Room() const;
  // The widths of the shown tabs as Qt measures them with Space beside the texts (-1: the
  // style's).
  std::vector<int> Widths(int Space) const;
  // Lays the tabs out anew for the room there is now.
  void Relayout();
  void WatchParent();
  mutable int FTextSpace = -1;
  // Qt measures the smallest a tab may be by measuring it with its text shortened.
  mutable bool FMeasuringLeast = false;
};

// A tab widget with that bar.
class TQVEvenTabWidget : public QTabWidget {
  Q_OBJECT
public:
  explicit TQVEvenTabWidget(QWidget* Parent = nullptr);
};
