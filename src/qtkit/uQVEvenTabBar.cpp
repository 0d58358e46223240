// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uQVEvenTabBar.h"

#include <QEvent>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QTabWidget>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The room beside a tab's text as the bar wants it.
class TTightTabStyle : public QProxyStyle {
public:
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option,
                  const QWidget* Widget) const override {
    const auto* bar = qobject_cast<const TQVEvenTabBar*>(Widget);
    if (Metric == PM_TabBarTabHSpace && bar && bar->TextSpace() >= 0) return bar->TextSpace();
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
};

QStyle* TightTabStyle() {
  // One for every such bar, for the program's life: a widget does not own its style.
  static TTightTabStyle* style = new TTightTabStyle;
  return style;
}

} // namespace

TQVEvenTabBar::TQVEvenTabBar(QWidget* Parent) : QTabBar(Parent) {
  setStyle(TightTabStyle());
  setUsesScrollButtons(false);
  setElideMode(Qt::ElideRight);
  WatchParent();
}

int TQVEvenTabBar::Room() const {
  const auto* tabs = qobject_cast<const QTabWidget*>(parentWidget());
  if (!tabs) return width();
  int room = tabs->width();
  for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
    if (const QWidget* widget = tabs->cornerWidget(corner); widget && widget->isVisible())
      room -= widget->width();
  return room;
}

std::vector<int> TQVEvenTabBar::Widths(int Space) const {
  FTextSpace = Space;
  std::vector<int> widths;
  for (int i = 0; i < count(); ++i)
    if (isTabVisible(i)) widths.push_back(QTabBar::tabSizeHint(i).width());
  return widths;
}

QSize TQVEvenTabBar::tabSizeHint(int Index) const {
  const bool across = shape() == RoundedNorth || shape() == RoundedSouth ||
                      shape() == TriangularNorth || shape() == TriangularSouth;
  const int room = Room();
  if (FMeasuringLeast || !across || room <= 0) return QTabBar::tabSizeHint(Index);
  std::vector<int> widths = Widths(-1);
  const int total = std::accumulate(widths.begin(), widths.end(), 0);
  if (total <= room || widths.empty()) return QTabBar::tabSizeHint(Index);
  // Narrower margins beside the texts, as wide as the room leaves, a third of the style's at
  // the least.
  const int space = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
  const auto tabs = static_cast<int>(widths.size());
  const int fits = space - (total - room + tabs - 1) / tabs;
  widths = Widths(std::max(fits, space / 3));
  QSize size = QTabBar::tabSizeHint(Index);
  if (fits >= space / 3) return size;
  // The narrow tabs keep their width while it is no more than an even share of what the wider
  // ones leave; the rest share the remainder equally.
  std::sort(widths.begin(), widths.end());
  int left = room;
  int wide = tabs;
  for (int width : widths) {
    if (width * wide > left) break;
    left -= width;
    --wide;
  }
  if (wide > 0) size.setWidth(std::min(size.width(), left / wide));
  return size;
}

QSize TQVEvenTabBar::minimumTabSizeHint(int Index) const {
  FMeasuringLeast = true;
  const QSize size = QTabBar::minimumTabSizeHint(Index);
  FMeasuringLeast = false;
  return size;
}

QString TQVEvenTabBar::ShownText(int Index) const {
  QStyleOptionTab option;
  initStyleOption(&option, Index);
  return option.text;
}

void TQVEvenTabBar::Relayout() {
  // Setting the elide mode makes Qt measure and lay out the tabs again.
  setElideMode(elideMode());
}

void TQVEvenTabBar::WatchParent() {
  if (parentWidget()) parentWidget()->installEventFilter(this);
}

bool TQVEvenTabBar::event(QEvent* Event) {
  if (Event->type() == QEvent::ParentAboutToChange && parentWidget())
    parentWidget()->removeEventFilter(this);
  if (Event->type() == QEvent::ParentChange) WatchParent();
  return QTabBar::event(Event);
}

bool TQVEvenTabBar::eventFilter(QObject* Watched, QEvent* Event) {
  // Before the tab widget places the bar for its new width, the tabs learn their new share.
  if (Watched == parentWidget() && Event->type() == QEvent::Resize) {
    const auto* resize = static_cast<QResizeEvent*>(Event);
    if (resize->oldSize().width() != resize->size().width()) Relayout();
  }
  return QTabBar::eventFilter(Watched, Event);
}

TQVEvenTabWidget::TQVEvenTabWidget(QWidget* Parent) : QTabWidget(Parent) {
  setTabBar(new TQVEvenTabBar(this));
}
