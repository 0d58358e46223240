// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ruler/uRvRuler.h"

#include "qtkit/uRvTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QHelpEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 96 pixels per inch over 25.4 mm per inch gives about 3.78 px per mm, about 37.8 px per
// centimetre, and a snap step of about 9.45 px.
constexpr double PixelsPerMm = 96.0 / 25.4;
constexpr double PixelsPerCm = 10 * PixelsPerMm;
// Markers snap to quarter centimetres unless Alt is held.
constexpr double SnapStep = 2.5 * PixelsPerMm;
// The narrowest text a drag may leave between the indents.
constexpr double MinTextWidth = 24;
// Two tab stops closer than this are the same stop.
constexpr double SameTab = 0.5;
// A tab pulled this far above or below the ruler is removed.
constexpr int OffDistance = 12;
// Nothing drawn or clicked is farther off than this; keeps absurd values from the painter.
constexpr double FarAway = 1e6;
// NaN marks that there is no stop position. ApplyTabs skips removal for a non-finite RemoveAt, and
// a new stop's drag start never equals its value, so releasing it always counts as a change.
constexpr double NoTab = std::numeric_limits<double>::quiet_NaN();

// The page band runs from y 4 to y 19 in the 24 px ruler, and PartRectIn places the markers around
// it.
constexpr int RulerHeight = 24;
constexpr int BandTop = 4;
constexpr int BandHeight = 16;

// The colours are mixed linearly in RGB: T 0 gives A and T 1 gives B. The result is opaque.
QColor Blend(const QColor& A, const QColor& B, double T) {
  return QColor::fromRgbF(float(A.redF() + (B.redF() - A.redF()) * T),
                          float(A.greenF() + (B.greenF() - A.greenF()) * T),
                          float(A.blueF() + (B.blueF() - A.blueF()) * T));
}

// Besides replacing NaN and infinities, this also clamps to plus or minus FarAway, so 1e9 becomes
// 1e6.
double Finite(double Value, double Default = 0) {
  return std::isfinite(Value) ? std::clamp(Value, -FarAway, FarAway) : Default;
}

// Low wins when Low exceeds High: Limit(5, 10, 8) gives 10. A paragraph too narrow for
// MinTextWidth therefore still gets a defined value.
double Limit(double Value, double Low, double High) {
  return std::max(Low, std::min(Value, High));
}

// Indent levels of the block and of its list, as the layout adds them to the left margin.
double LevelIndent(const QTextBlock& Block) {
  // For example, a block indent of 1 plus a list indent of 2, with an indentWidth of 40, gives 120
  // px.
  double levels = Block.blockFormat().indent();
  if (const QTextList* list = Block.textList()) levels += list->format().indent();
  return Finite(levels * Block.document()->indentWidth());
}

// Left indent and first-line start of a block, from the left edge of its area.
struct TBlockIndents {
  double Left;
  double First;
};
TBlockIndents Indents(const QTextBlock& Block) {
  const QTextBlockFormat f = Block.blockFormat();
  const double left = Finite(f.leftMargin()) + LevelIndent(Block);
  // A negative textIndent puts the first line left of the other lines, which is a hanging indent.
  return {left, left + Finite(f.textIndent())};
}

// Unknown kinds get the hint for left stops.
const char* TabHintKey(QTextOption::TabType Kind) {
  switch (Kind) {
  case QTextOption::CenterTab:
    return "H80";
  case QTextOption::RightTab:
    return "H90";
  case QTextOption::DelimiterTab:
    return "H100";
  default:
    return "H70";
  }
}

QChar DecimalDelimiter() {
  const QString point = QLocale().decimalPoint();
  // The first character of the locale's decimal point is used, or '.' if the locale gives none.
  return point.isEmpty() ? QChar('.') : point.at(0);
}

// The sort is stable, so stops at equal positions keep their order.
void SortTabs(QList<QTextOption::Tab>& Tabs) {
  std::stable_sort(
      Tabs.begin(), Tabs.end(),
      [](const QTextOption::Tab& A, const QTextOption::Tab& B) { return A.position < B.position; });
}

} // namespace

TRvRuler::TRvRuler(QTextEdit* Edit, QWidget* Parent) : QWidget(Parent), FEdit(Edit) {
  setObjectName(QStringLiteral("RVRuler1"));
  setMouseTracking(true);
  setFixedHeight(RulerHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // paintEvent fills the whole widget before drawing anything, so Qt does not need to clear it
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A printed page of A4 with margins of 2 cm until the print layout tells otherwise.
  SetPage(210, 20, 20);

  FMenu = new QMenu(this);
  FMenu->setObjectName(QStringLiteral("RulerMenu"));
  FKindGroup = new QActionGroup(this);
  const char* kindNames[4] = {"RulerLeftTab", "RulerCenterTab", "RulerRightTab", "RulerDecimalTab"};
  const QTextOption::TabType kinds[4] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                         QTextOption::RightTab, QTextOption::DelimiterTab};
  for (int i = 0; i < 4; ++i) {
    FKindActions[i] = FMenu->addAction(QString());
    FKindActions[i]->setObjectName(QString::fromLatin1(kindNames[i]));
    FKindActions[i]->setCheckable(true);
    FKindActions[i]->setActionGroup(FKindGroup);
    const QTextOption::TabType kind = kinds[i];
    // Each action captures its kind. MenuKindChosen either changes the stop that the menu was
    // opened on or sets the kind for new stops.
    connect(FKindActions[i], &QAction::triggered, this, [this, kind] { MenuKindChosen(kind); });
  }
  FMenu->addSeparator();
  FRemoveTab = FMenu->addAction(QString());
  FRemoveTab->setObjectName(QStringLiteral("RulerRemoveTab"));
  connect(FRemoveTab, &QAction::triggered, this, [this] {
    // The stop is removed by the position stored when the menu opened, matched within SameTab.
    if (FMenuTab >= 0) ApplyTabs(FMenuTabPos, false, nullptr);
  });
  FRemoveAllTabs = FMenu->addAction(QString());
  FRemoveAllTabs->setObjectName(QStringLiteral("RulerRemoveAllTabs"));
  // RemoveAll with a NaN position clears every stop of the selected blocks.
  connect(FRemoveAllTabs, &QAction::triggered, this, [this] { ApplyTabs(NoTab, true, nullptr); });
  FMenu->addSeparator();
  FParagraph = FMenu->addAction(QString());
  FParagraph->setObjectName(QStringLiteral("RulerParagraph"));
  connect(FParagraph, &QAction::triggered, this, &TRvRuler::ParagraphDialogRequested);

  // The event filters catch resizes, moves, enable changes and read-only changes of the edit and
  // its viewport, which move or grey the markers. The signals cover caret, text and scroll
  // changes.
  if (FEdit) {
    FEdit->installEventFilter(this);
    FEdit->viewport()->installEventFilter(this);
    auto refresh = [this] { update(); };
    connect(FEdit, &QTextEdit::cursorPositionChanged, this, refresh);
    connect(FEdit, &QTextEdit::selectionChanged, this, refresh);
    connect(FEdit, &QTextEdit::textChanged, this, refresh);
    connect(FEdit->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    connect(FEdit->horizontalScrollBar(), &QScrollBar::rangeChanged, this, refresh);
  }
  Localize();
}

TRvRuler::~TRvRuler() {
  // The guide is a child of the edit's viewport, not of the ruler, so the ruler deletes it itself.
  delete FGuide;
}

void TRvRuler::SetPage(double PageWidthMm, double LeftMarginMm, double RightMarginMm) {
  // Non-finite values become 0, and all others are clamped to between 0 and 10000 mm.
  const auto sane = [](double Mm) { return std::isfinite(Mm) ? std::clamp(Mm, 0.0, 10000.0) : 0; };
  const double width = sane(PageWidthMm);
  double left = sane(LeftMarginMm);
  double right = sane(RightMarginMm);
  // Margins that do not fit on the page both drop to 0, for example 60 + 50 mm on a 100 mm page.
  if (left + right > width) left = right = 0;
  FPageWidth = width * PixelsPerMm;
  // A page of zero width gets no margins, and PartRectIn and paintEvent then draw no page.
  FLeftMargin = width > 0 ? left * PixelsPerMm : 0;
  FRightMargin = width > 0 ? right * PixelsPerMm : 0;
  update();
}

void TRvRuler::Localize() {
  const char* kindKeys[4] = {"N10", "N20", "N30", "N40"};
  for (int i = 0; i < 4; ++i)
    FKindActions[i]->setText(RvText("Ruler", kindKeys[i]));
  FRemoveTab->setText(RvText("Ruler", "N50"));
  FRemoveAllTabs->setText(RvText("Ruler", "N60"));
  FParagraph->setText(RvText("Ruler", "N70"));
  update();
}

QSize TRvRuler::sizeHint() const {
  return QSize(400, RulerHeight);
}

QSize TRvRuler::minimumSizeHint() const {
  return QSize(0, RulerHeight);
}

void TRvRuler::SetNextTabKind(QTextOption::TabType Kind) {
  FNextTabKind = Kind;
}

// --- geometry ---------------------------------------------------------------------------------

double TRvRuler::RootLeft() const {
  if (!FEdit) return 0;
  // Text x 0 lies after the root frame's left margin, border and padding.
  const QTextFrameFormat f = FEdit->document()->rootFrame()->frameFormat();
  return Finite(f.leftMargin() + f.border() + f.padding());
}

double TRvRuler::RootRight() const {
  if (!FEdit) return 0;
  QTextDocument* doc = FEdit->document();
  const QTextFrameFormat f = doc->rootFrame()->frameFormat();
  double width = FEdit->viewport()->width();
  // The layout's width of the root frame is preferred; the viewport's width is used only without a
  // layout.
  if (QAbstractTextDocumentLayout* layout = doc->documentLayout())
    width = layout->frameBoundingRect(doc->rootFrame()).width();
  return Finite(width - f.rightMargin() - f.border() - f.padding());
}

double TRvRuler::TextToRuler(double TextX) const {
  if (!FEdit) return TextX;
  // The viewport's left edge is found in ruler coordinates by going through global coordinates, so
  // the two widgets need not share a parent.
  const double viewport = mapFromGlobal(FEdit->viewport()->mapToGlobal(QPointF(0, 0))).x();
  // For example, with the viewport at ruler x 30, a root left of 4, text x 100 and a scroll of 20,
  // the result is ruler x 114.
  return viewport + RootLeft() + TextX - FEdit->horizontalScrollBar()->value();
}

double TRvRuler::RulerToText(double X) const {
  // This is the inverse of TextToRuler: it subtracts the ruler x where text x 0 lies.
  return X - TextToRuler(0);
}

TRvRuler::TParagraph TRvRuler::Current() const {
  // All positions are text x values. At top level the area runs from 0 to the root frame's content
  // width.
  TParagraph p;
  if (!FEdit) return p;
  QTextDocument* doc = FEdit->document();
  const QTextCursor cursor = FEdit->textCursor();
  const QTextBlock block = cursor.block();
  if (!block.isValid()) return p;
  const double root = RootLeft();
  p.AreaLeft = 0;
  p.AreaRight = RootRight() - root;
  const QTextBlockFormat f = block.blockFormat();
  // In a table cell the area is the cell, which only the layout knows: its first line spans
  // from the left indent to the right indent.
  QTextFrame* frame = cursor.currentFrame();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  if (frame && frame != doc->rootFrame() && layout) {
    const QRectF box = layout->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    if (lines && lines->lineCount() > 0) {
      const QTextLine line = lines->lineAt(0);
      const double left = box.left() - root;
      // line.x() already includes the block's left indent, so x plus width is where the right
      // indent starts, and adding the right margin reaches the cell's edge.
      const double right = left + line.x() + line.width() + f.rightMargin();
      // Non-finite or inverted values from the layout leave the root area in place.
      if (std::isfinite(left) && std::isfinite(right) && right > left) {
        p.AreaLeft = left;
        p.AreaRight = right;
      }
    }
  }
  const TBlockIndents indents = Indents(block);
  p.Left = Finite(p.AreaLeft + indents.Left);
  p.First = Finite(p.AreaLeft + indents.First);
  p.Right = Finite(p.AreaRight - Finite(f.rightMargin()));
  // Stored stops count from the first-line start, and here they become text x values. With First
  // at 50, a stop stored at 100 shows at 150. Non-finite stops are dropped.
  for (QTextOption::Tab tab : f.tabPositions()) {
    if (!std::isfinite(tab.position)) continue;
    tab.position = Finite(p.First + tab.position);
    p.Tabs.append(tab);
  }
  p.Valid = true;
  return p;
}

TRvRuler::TParagraph TRvRuler::Shown() const {
  // During a drag, the paragraph captured at the press is shown with the dragged value put in, so
  // the ruler follows the mouse before the document changes.
  if (FDrag.Part == rpNone) return Current();
  TParagraph p = FDrag.Paragraph;
  switch (FDrag.Part) {
  case rpFirstIndent:
    p.First = FDrag.Value;
    break;
  case rpHangingIndent:
    p.Left = FDrag.Value;
    break;
  case rpLeftIndent:
    // The left box carries the first-line marker by the same amount. Left 40 and First 60, dragged
    // to 50, give First 70.
    p.First += FDrag.Value - p.Left;
    p.Left = FDrag.Value;
    break;
  case rpRightIndent:
    p.Right = FDrag.Value;
    break;
  case rpTab:
    // The dragged stop leaves its old place and returns at the drag value, unless it was pulled
    // off the ruler. A new stop has Index -1, so nothing is removed for it.
    if (FDrag.Index >= 0 && FDrag.Index < p.Tabs.size()) p.Tabs.removeAt(FDrag.Index);
    if (!FDrag.Off) {
      QTextOption::Tab tab = FDrag.Tab;
      tab.position = FDrag.Value;
      p.Tabs.append(tab);
      SortTabs(p.Tabs);
    }
    break;
  default:
    break;
  }
  return p;
}

QRect TRvRuler::PartRect(TRulerPart Part, int Index) const {
  return PartRectIn(Shown(), TextToRuler(0), Part, Index);
}

// Each marker is 9 px wide around its x. First indent spans y 0 to 7, hanging indent 12 to 17, the
// left box 18 to 22 and the right indent 12 to 22. Origin is the ruler x of text x 0.
QRect TRvRuler::PartRectIn(const TParagraph& P, double Origin, TRulerPart Part, int Index) const {
  if (!P.Valid) return QRect();
  const auto at = [Origin](double TextX) { return int(std::lround(Origin + Finite(TextX))); };
  switch (Part) {
  case rpFirstIndent:
    return QRect(at(P.First) - 4, 0, 9, 8);
  case rpHangingIndent:
    return QRect(at(P.Left) - 4, 12, 9, 6);
  case rpLeftIndent:
    return QRect(at(P.Left) - 4, 18, 9, 5);
  case rpRightIndent:
    return QRect(at(P.Right) - 4, 12, 9, 11);
  case rpTab:
    if (Index < 0 || Index >= P.Tabs.size()) return QRect();
    return QRect(at(P.Tabs[Index].position) - 5, 10, 12, 11);
  case rpLeftMargin:
    if (FPageWidth <= 0) return QRect();
    // The left margin band runs from the paper's left edge, at text x -FLeftMargin, to one pixel
    // before text x 0.
    return QRect(QPoint(at(-FLeftMargin), BandTop), QPoint(at(0) - 1, BandTop + BandHeight - 1));
  case rpRightMargin: {
    if (FPageWidth <= 0) return QRect();
    // The right margin band starts one pixel past the printable width and ends at the paper's
    // right edge.
    const double printable = FPageWidth - FLeftMargin - FRightMargin;
    return QRect(QPoint(at(printable) + 1, BandTop),
                 QPoint(at(printable + FRightMargin), BandTop + BandHeight - 1));
  }
  default:
    return QRect();
  }
}

TRvRuler::TRulerPart TRvRuler::PartAt(const QPoint& Pos, int* Index) const {
  return PartAtIn(Shown(), Pos, Index);
}

TRvRuler::TRulerPart TRvRuler::PartAtIn(const TParagraph& P, const QPoint& Pos, int* Index) const {
  if (Index) *Index = -1;
  const double origin = TextToRuler(0);
  // The order of the tests sets priority: indent markers first, then tab stops, then margins.
  // Among the markers, an earlier one in the list wins where they overlap.
  for (TRulerPart part : {rpFirstIndent, rpLeftIndent, rpHangingIndent, rpRightIndent})
    if (PartRectIn(P, origin, part).contains(Pos)) return part;
  // The stop nearest to the pointer wins where two overlap.
  int best = -1;
  double bestDistance = 0;
  for (int i = 0; i < P.Tabs.size(); ++i) {
    // A stop counts only within 8 px of the pointer and inside its 12 px rectangle. With stops at
    // 100 and 106 and the pointer at 104, the second wins, at a distance of 2 against 4.
    const double distance = std::abs(origin + P.Tabs[i].position - Pos.x());
    if (distance > 8 || !PartRectIn(P, origin, rpTab, i).contains(Pos)) continue;
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  if (best >= 0) {
    if (Index) *Index = best;
    return rpTab;
  }
  for (TRulerPart part : {rpLeftMargin, rpRightMargin})
    if (PartRectIn(P, origin, part).contains(Pos)) return part;
  return rpNone;
}

QString TRvRuler::HintAt(const QPoint& Pos) const {
  const TParagraph p = Shown();
  int index = -1;
  switch (PartAtIn(p, Pos, &index)) {
  case rpFirstIndent:
    return RvText("Ruler", "H30");
  case rpLeftIndent:
    return RvText("Ruler", "H40");
  case rpHangingIndent:
    return RvText("Ruler", "H50");
  case rpRightIndent:
    return RvText("Ruler", "H60");
  case rpTab:
    // Index is always set when PartAtIn returns rpTab, so the lookup stays within the list.
    return RvText("Ruler", TabHintKey(p.Tabs[index].type));
  case rpLeftMargin:
    return RvText("Ruler", "H10");
  case rpRightMargin:
    return RvText("Ruler", "H20");
  default:
    return QString();
  }
}

// --- editing ----------------------------------------------------------------------------------

bool TRvRuler::Editable() const {
  return FEdit && FEdit->isEnabled() && !FEdit->isReadOnly();
}

QList<QTextBlock> TRvRuler::SelectedBlocks() const {
  QList<QTextBlock> blocks;
  if (!FEdit) return blocks;
  QTextDocument* doc = FEdit->document();
  const QTextCursor cursor = FEdit->textCursor();
  QTextTable* table = cursor.currentTable();
  // A complex selection inside a table is a rectangle of cells.
  if (cursor.hasComplexSelection() && table) {
    // A rectangle of cells: their blocks, each once (merged cells span several positions).
    int row = 0, rows = 0, column = 0, columns = 0;
    cursor.selectedTableCells(&row, &rows, &column, &columns);
    // Blocks are de-duplicated by block number, because a merged cell is met at every row and
    // column it covers.
    QSet<int> seen;
    for (int r = row; r < row + rows; ++r)
      for (int c = column; c < column + columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (!cell.isValid()) continue;
        QTextBlock block = cell.firstCursorPosition().block();
        const QTextBlock last = cell.lastCursorPosition().block();
        // Each cell contributes every block from its first to its last.
        for (; block.isValid(); block = block.next()) {
          if (!seen.contains(block.blockNumber())) {
            seen.insert(block.blockNumber());
            blocks.append(block);
          }
          if (block == last) break;
        }
      }
    return blocks;
  }
  // Otherwise the blocks run from the selection's start to its end, inclusive; with no selection
  // this is just the caret's block.
  const QTextBlock last = doc->findBlock(cursor.selectionEnd());
  for (QTextBlock block = doc->findBlock(cursor.selectionStart()); block.isValid();
       block = block.next()) {
    blocks.append(block);
    if (block == last) break;
  }
  return blocks;
}

double TRvRuler::Snap(double TextX, Qt::KeyboardModifiers Modifiers) const {
  if (Modifiers & Qt::AltModifier) return TextX;
  // For example, 50 px divided by about 9.45 gives 5.29, which rounds to 5, so the value snaps to
  // about 47.2 px.
  return std::round(TextX / SnapStep) * SnapStep;
}

double TRvRuler::DragLimit(const TDrag& Drag, double Value) const {
  const TParagraph& p = Drag.Paragraph;
  switch (Drag.Part) {
  case rpFirstIndent:
  case rpHangingIndent:
    // At least MinTextWidth must remain before the right indent, so with Right at 400 the value
    // stops at 376.
    return Limit(Value, p.AreaLeft, p.Right - MinTextWidth);
  case rpLeftIndent:
    // Both left markers move together: the outer one stops at the edge, the inner one short of
    // the right indent.
    return Limit(Value, p.AreaLeft + p.Left - std::min(p.Left, p.First),
                 p.Right - MinTextWidth - (std::max(p.Left, p.First) - p.Left));
  case rpRightIndent:
    // The right indent stays at least 24 px beyond whichever of the left and first-line markers
    // lies farther right.
    return Limit(Value, std::max(p.Left, p.First) + MinTextWidth, p.AreaRight);
  case rpTab:
    // A stop at or before the start of the line would never be reached.
    return Limit(Value, p.First + 1, p.AreaRight);
  default:
    return Value;
  }
}

void TRvRuler::ApplyIndents() {
  if (!FEdit) return;
  const TParagraph& p = FDrag.Paragraph;
  // The drag value counts from the area's left edge, which is the cell's edge in a table, while
  // stored indents count from the block's own area.
  const double value = FDrag.Value - p.AreaLeft;
  QTextCursor edit(FEdit->document());
  edit.beginEditBlock();
  for (const QTextBlock& block : SelectedBlocks()) {
    QTextBlockFormat f = block.blockFormat();
    // Each selected block keeps its own values for the markers that are not dragged.
    const TBlockIndents old = Indents(block);
    const double levels = LevelIndent(block);
    double left = old.Left;
    double first = old.First;
    switch (FDrag.Part) {
    case rpFirstIndent:
      first = value;
      break;
    case rpHangingIndent:
      left = value;
      break;
    case rpLeftIndent:
      left = value;
      // The offset between first line and left indent is kept but clamped at 0. Old left 40 and
      // first 20, dragged to 10, give first 0.
      first = std::max(0.0, value + (old.First - old.Left));
      break;
    case rpRightIndent:
      // The right margin is the distance from the marker to the area's right edge, never less than
      // 0.
      f.setRightMargin(std::max(0.0, p.AreaRight - FDrag.Value));
      break;
    default:
      break;
    }
    // The left margin is stored without the indent levels, which the layout adds again.
    f.setLeftMargin(left - levels);
    f.setTextIndent(first - left);
    // Tab stops count from the start of the first line; keep them where they were.
    if (first != old.First && f.hasProperty(QTextFormat::TabPositions)) {
      QList<QTextOption::Tab> tabs = f.tabPositions();
      for (QTextOption::Tab& tab : tabs)
        tab.position -= first - old.First;
      f.setTabPositions(tabs);
    }
    // Each block is written through its own cursor, and the outer edit block keeps all of them in
    // one undo step.
    QTextCursor(block).setBlockFormat(f);
  }
  edit.endEditBlock();
}

// RemoveAt and Add->position are text x values, like the positions from Current.
void TRvRuler::ApplyTabs(double RemoveAt, bool RemoveAll, const QTextOption::Tab* Add) {
  if (!Editable()) return;
  const TParagraph p = Current();
  if (!p.Valid) return;
  QTextCursor edit(FEdit->document());
  edit.beginEditBlock();
  for (const QTextBlock& block : SelectedBlocks()) {
    QTextBlockFormat f = block.blockFormat();
    // The first-line start combines the current paragraph's area with this block's own indents.
    const double first = p.AreaLeft + Indents(block).First;
    QList<QTextOption::Tab> tabs = RemoveAll ? QList<QTextOption::Tab>() : f.tabPositions();
    const auto removeAt = [&](double TextX) {
      tabs.removeIf([&](const QTextOption::Tab& Tab) {
        // Stops within SameTab (0.5 px) of the position count as the same stop.
        return std::abs(first + Tab.position - TextX) < SameTab;
      });
    };
    if (std::isfinite(RemoveAt)) removeAt(RemoveAt);
    if (Add) {
      // An existing stop at the new place is replaced, not duplicated.
      removeAt(Add->position);
      QTextOption::Tab tab = *Add;
      tab.position -= first;
      if (tab.type == QTextOption::DelimiterTab && tab.delimiter.isNull())
        tab.delimiter = DecimalDelimiter();
      // A stop at or before the start of the first line is not added.
      if (tab.position > 0) tabs.append(tab);
    }
    SortTabs(tabs);
    // With no stops left, the property is removed instead of being set to an empty list.
    if (tabs.isEmpty())
      f.clearProperty(QTextFormat::TabPositions);
    else
      f.setTabPositions(tabs);
    QTextCursor(block).setBlockFormat(f);
  }
  edit.endEditBlock();
  update();
}

void TRvRuler::MenuKindChosen(QTextOption::TabType Kind) {
  // Without a stop under the menu, the kind only sets what new stops become. With one, that stop
  // is replaced in place by one of the chosen kind.
  if (FMenuTab < 0) {
    SetNextTabKind(Kind);
    return;
  }
  QTextOption::Tab tab(FMenuTabPos, Kind);
  ApplyTabs(FMenuTabPos, false, &tab);
}

QMenu* TRvRuler::ContextMenuAt(const QPoint& Pos) {
  const TParagraph p = Current();
  int index = -1;
  // Current is used instead of Shown; contextMenuEvent opens no menu during a drag anyway.
  const bool onTab = PartAtIn(p, Pos, &index) == rpTab;
  FMenuTab = onTab ? index : -1;
  FMenuTabPos = onTab ? p.Tabs[index].position : 0;
  const QTextOption::TabType checked = onTab ? p.Tabs[index].type : FNextTabKind;
  const QTextOption::TabType kinds[4] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                         QTextOption::RightTab, QTextOption::DelimiterTab};
  for (int i = 0; i < 4; ++i) {
    FKindActions[i]->setChecked(kinds[i] == checked);
    // Choosing the kind for future stops stays possible when the edit is read-only, since it
    // changes nothing in the document.
    FKindActions[i]->setEnabled(!onTab || Editable());
  }
  FRemoveTab->setEnabled(onTab && Editable());
  FRemoveAllTabs->setEnabled(!p.Tabs.isEmpty() && Editable());
  FParagraph->setEnabled(Editable());
  return FMenu;
}

// --- guide ------------------------------------------------------------------------------------

void TRvRuler::ShowGuide(double TextX) {
  if (!FEdit) return;
  QWidget* viewport = FEdit->viewport();
  if (!FGuide) {
    FGuide = new QWidget(viewport);
    FGuide->setObjectName(QStringLiteral("RulerGuide"));
    // The 1 px line takes the viewport's text colour and lets mouse events pass through to the
    // editor.
    FGuide->setAttribute(Qt::WA_TransparentForMouseEvents);
    FGuide->setAutoFillBackground(true);
  }
  QPalette palette = FGuide->palette();
  palette.setColor(QPalette::Window, viewport->palette().color(QPalette::Text));
  FGuide->setPalette(palette);
  // This is the same mapping as TextToRuler, but in viewport coordinates.
  const double x = RootLeft() + TextX - FEdit->horizontalScrollBar()->value();
  FGuide->setGeometry(int(std::lround(Finite(x))), 0, 1, viewport->height());
  FGuide->show();
  FGuide->raise();
}

void TRvRuler::HideGuide() {
  if (FGuide) FGuide->hide();
}

// --- events -----------------------------------------------------------------------------------

void TRvRuler::mousePressEvent(QMouseEvent* Event) {
  // Only a left-button press on an editable ruler starts a drag, and not while another drag is
  // running.
  if (Event->button() != Qt::LeftButton || !Editable() || FDrag.Part != rpNone) {
    QWidget::mousePressEvent(Event);
    return;
  }
  const QPoint pos = Event->position().toPoint();
  const TParagraph p = Current();
  if (!p.Valid) return;
  int index = -1;
  const TRulerPart part = PartAtIn(p, pos, &index);
  TDrag drag;
  drag.Part = part;
  drag.Paragraph = p;
  switch (part) {
  case rpFirstIndent:
    drag.Value = p.First;
    break;
  case rpHangingIndent:
  case rpLeftIndent:
    drag.Value = p.Left;
    break;
  case rpRightIndent:
    drag.Value = p.Right;
    break;
  case rpTab:
    drag.Index = index;
    drag.Tab = p.Tabs[index];
    drag.Value = drag.Tab.position;
    break;
  case rpNone: {
    // A click on the free ruler sets a new stop there, which follows the mouse until released.
    const double x = RulerToText(pos.x());
    // New stops go only inside the area and after the first-line start; DragLimit would otherwise
    // move them.
    if (x < p.AreaLeft || x > p.AreaRight || x <= p.First) return;
    drag.Part = rpTab;
    drag.Tab = QTextOption::Tab(0, FNextTabKind);
    // The stop is marked as moved, so it follows the mouse without waiting for the 3 px threshold
    // in DragTo.
    drag.Moved = true;
    drag.Value = DragLimit(drag, Snap(x, Event->modifiers()));
    break;
  }
  default:
    return;
  }
  // Grab keeps the pointer's offset from the marker, so the marker does not jump. Pressing 3 px
  // right of a stop at 100 keeps it 3 px left of the pointer.
  drag.Grab = part == rpNone ? 0 : RulerToText(pos.x()) - drag.Value;
  drag.Press = pos;
  // Start is NaN for a new stop, so its release always counts as a change.
  drag.Start = drag.Index >= 0 || drag.Part != rpTab ? drag.Value : NoTab;
  FDrag = drag;
  ShowGuide(FDrag.Value);
  update();
}

void TRvRuler::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint pos = Event->position().toPoint();
  if (FDrag.Part == rpNone) {
    // Markers get the horizontal resize cursor, and margins and empty space get the arrow.
    const TRulerPart part = Editable() ? PartAt(pos) : rpNone;
    const bool handle = part != rpNone && part != rpLeftMargin && part != rpRightMargin;
    setCursor(handle ? Qt::SizeHorCursor : Qt::ArrowCursor);
    return;
  }
  DragTo(pos, Event->modifiers());
}

void TRvRuler::DragTo(const QPoint& Pos, Qt::KeyboardModifiers Modifiers) {
  // A click that barely moves leaves a marker where it is, even off the snapping grid.
  if (!FDrag.Moved && (Pos - FDrag.Press).manhattanLength() < 3) return;
  const double value = DragLimit(FDrag, Snap(RulerToText(Pos.x()) - FDrag.Grab, Modifiers));
  FDrag.Moved = true;
  FDrag.Value = value;
  // Off depends only on height: more than 12 px above the top or below the bottom. Horizontal
  // movement does not matter.
  FDrag.Off = FDrag.Part == rpTab && (Pos.y() < -OffDistance || Pos.y() >= height() + OffDistance);
  if (FDrag.Off)
    HideGuide();
  else
    ShowGuide(value);
  update();
}

void TRvRuler::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || FDrag.Part == rpNone) {
    QWidget::mouseReleaseEvent(Event);
    return;
  }
  // The release is where the marker ends, with the keys held then.
  DragTo(Event->position().toPoint(), Event->modifiers());
  const TDrag drag = FDrag;
  HideGuide();
  if (drag.Part == rpTab) {
    // FDrag is cleared before ApplyTabs, so the repaint it requests shows the document's stops
    // instead of the drag.
    FDrag = TDrag();
    QTextOption::Tab tab = drag.Tab;
    tab.position = drag.Value;
    // A stop pulled off is removed from its original place. A new stop pulled off has a NaN
    // origin, so nothing is removed.
    const double from = drag.Index >= 0 ? drag.Tab.position : NoTab;
    if (drag.Off)
      ApplyTabs(from, false, nullptr);
    else if (drag.Moved && drag.Value != drag.Start)
      ApplyTabs(from, false, &tab);
  } else {
    // FDrag is cleared only after ApplyIndents, because ApplyIndents reads the drag from it.
    if (drag.Moved && drag.Value != drag.Start) ApplyIndents();
    FDrag = TDrag();
  }
  update();
}

void TRvRuler::contextMenuEvent(QContextMenuEvent* Event) {
  if (FDrag.Part != rpNone) return;
  ContextMenuAt(Event->pos())->exec(Event->globalPos());
}

bool TRvRuler::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(Event);
    // No hint appears while a drag is running.
    const QString hint = FDrag.Part == rpNone ? HintAt(help->pos()) : QString();
    if (hint.isEmpty()) {
      QToolTip::hideText();
      Event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), hint, this);
    }
    return true;
  }
  return QWidget::event(Event);
}

bool TRvRuler::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
  case QEvent::Resize:
  case QEvent::Move:
  case QEvent::EnabledChange:
  case QEvent::ReadOnlyChange:
  case QEvent::Show:
    update();
    break;
  default:
    break;
  }
  // The filter only watches the events; it never consumes them.
  return QWidget::eventFilter(Watched, Event);
}

// --- painting ---------------------------------------------------------------------------------

void TRvRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // When the edit is not editable, the disabled colours are used.
  const QPalette::ColorGroup group = Editable() ? QPalette::Active : QPalette::Disabled;
  const QPalette& pal = palette();
  const QColor window = pal.color(QPalette::Window);
  const QColor base = pal.color(group, QPalette::Base);
  const QColor text = pal.color(group, QPalette::Text);
  painter.fillRect(rect(), window);

  const double origin = TextToRuler(0);
  const auto at = [origin](double TextX) { return int(std::lround(origin + Finite(TextX))); };
  const int w = width();
  const auto visible = [w](int X) { return X > -20 && X < w + 20; };

  // The page: white where text is printed, grey over the margins, nothing beyond the paper.
  const bool page = FPageWidth > 0;
  const double printable = FPageWidth - FLeftMargin - FRightMargin;
  // Edges are clamped just outside the widget, so the rectangles stay bounded for far-off pages.
  const int pageLeft = page ? std::max(-1, at(-FLeftMargin)) : -1;
  const int pageRight = page ? std::min(w + 1, at(printable + FRightMargin)) : w + 1;
  const int textLeft = std::clamp(at(0), -1, w + 1);
  const int textRight = page ? std::clamp(at(printable), -1, w + 1) : w + 1;
  const QColor margin = Blend(base, text, 0.16);
  if (pageRight > pageLeft) {
    painter.fillRect(QRect(pageLeft, BandTop, pageRight - pageLeft, BandHeight), margin);
    if (textRight > textLeft)
      painter.fillRect(QRect(textLeft, BandTop, textRight - textLeft, BandHeight), base);
    const QColor frame = Blend(window, text, 0.35);
    painter.fillRect(QRect(pageLeft, BandTop - 1, pageRight - pageLeft, 1), frame);
    painter.fillRect(QRect(pageLeft, BandTop + BandHeight, pageRight - pageLeft, 1), frame);
  }

  // Centimetres from the text's edge: numbers on whole ones, a mark between them.
  const QColor scale = Blend(base, text, 0.7);
  QFont numbers = font();
  numbers.setPixelSize(9);
  painter.setFont(numbers);
  painter.setPen(scale);
  // The scale covers only the paper, or plus or minus FarAway when there is no page.
  const double from = std::max(RulerToText(pageLeft), page ? -FLeftMargin : -FarAway);
  const double to = std::min(RulerToText(pageRight), page ? printable + FRightMargin : FarAway);
  // Steps are half centimetres. A 2 cm left margin, at about -75.6 px, gives ceil(-75.6 / 18.9) =
  // -4.
  const long first = long(std::ceil(from / (PixelsPerCm / 2)));
  const long last = long(std::floor(to / (PixelsPerCm / 2)));
  // The loop is capped at 4000 steps, whatever the zoom or scroll.
  for (long half = first; half <= last && half - first < 4000; ++half) {
    const int x = at(half * PixelsPerCm / 2);
    // Zero, the text edge, is left blank. Odd halves get a short tick, and even halves show |half
    // / 2|, so the left margin counts 1, 2 outward.
    if (!visible(x) || half == 0) continue;
    if (half % 2 != 0) {
      painter.fillRect(QRect(x, BandTop + 6, 1, 4), scale);
    } else {
      const QRect box(x - 12, BandTop, 25, BandHeight);
      painter.drawText(box, Qt::AlignCenter, QString::number(std::abs(half / 2)));
    }
  }

  const TParagraph p = Shown();
  if (!p.Valid) return;
  painter.setRenderHint(QPainter::Antialiasing);

  // Default tab stops continue after the last set one, from the start of the first line.
  const QColor faint = Blend(base, text, 0.45);
  const double interval = FEdit ? FEdit->document()->defaultTextOption().tabStopDistance() : 0;
  // A default distance under 4 px draws no default stops.
  if (interval >= 4) {
    double start = p.First;
    for (const QTextOption::Tab& tab : p.Tabs)
      start = std::max(start, tab.position);
    // For example, with First 0, a last set stop at 100 and an interval of 80, the first default
    // stop is at (floor(100 / 80) + 1) x 80 = 160.
    double stop = p.First + (std::floor((start - p.First) / interval) + 1) * interval;
    for (int n = 0; stop < p.AreaRight && n < 500; stop += interval, ++n) {
      const int x = at(stop);
      if (visible(x)) painter.fillRect(QRect(x, BandTop + BandHeight - 2, 1, 2), faint);
    }
  }

  // Tab stops.
  const QColor highlight = pal.color(group, QPalette::Highlight);
  for (int i = 0; i < p.Tabs.size(); ++i) {
    const QTextOption::Tab& tab = p.Tabs[i];
    const int x = at(tab.position);
    // Stops outside the area, with a 1 px allowance on the right, are not drawn.
    if (!visible(x) || tab.position < p.AreaLeft || tab.position > p.AreaRight + 1) continue;
    // The stop at the dragged value is drawn in the highlight colour.
    const bool dragged = FDrag.Part == rpTab && !FDrag.Off && tab.position == FDrag.Value;
    const QColor ink = dragged ? highlight : text;
    const int top = 12, foot = 17;
    painter.fillRect(QRect(x, top, 2, foot + 2 - top), ink);
    switch (tab.type) {
    case QTextOption::RightTab:
      painter.fillRect(QRect(x - 5, foot, 7, 2), ink);
      break;
    case QTextOption::CenterTab:
      painter.fillRect(QRect(x - 4, foot, 10, 2), ink);
      break;
    case QTextOption::DelimiterTab:
      painter.fillRect(QRect(x - 4, foot, 10, 2), ink);
      painter.fillRect(QRect(x + 4, top + 1, 2, 2), ink);
      break;
    default:
      painter.fillRect(QRect(x, foot, 7, 2), ink);
      break;
    }
  }

  // Indent markers: triangles pointing at the text, a box to move both left indents.
  const QColor fill = pal.color(group, QPalette::Button);
  const QColor outline = Blend(fill, pal.color(group, QPalette::ButtonText), 0.75);
  const auto marker = [&](TRulerPart Part, double TextX, bool Down) {
    const int x = at(TextX);
    if (!visible(x)) return;
    const double cx = x + 0.5;
    QPainterPath path;
    if (Down) {
      path.moveTo(cx - 4, 0.5);
      path.lineTo(cx + 4, 0.5);
      path.lineTo(cx + 4, 2.5);
      path.lineTo(cx, 6.5);
      path.lineTo(cx - 4, 2.5);
    } else {
      path.moveTo(cx, 12.5);
      path.lineTo(cx + 4, 16.5);
      path.lineTo(cx + 4, 18.5);
      path.lineTo(cx - 4, 18.5);
      path.lineTo(cx - 4, 16.5);
    }
    path.closeSubpath();
    const bool dragged =
        FDrag.Part == Part || (FDrag.Part == rpLeftIndent && Part != rpRightIndent);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(dragged ? highlight : fill);
    painter.drawPath(path);
  };
  // The drawing order is right marker, left box, hanging triangle, then first-line triangle, so
  // later markers lie on top.
  marker(rpRightIndent, p.Right, false);
  {
    const int x = at(p.Left);
    if (visible(x)) {
      painter.setPen(QPen(outline, 1));
      painter.setBrush(FDrag.Part == rpLeftIndent ? highlight : fill);
      painter.drawRect(QRectF(x + 0.5 - 4, 18.5, 8, 4));
    }
  }
  marker(rpHangingIndent, p.Left, false);
  marker(rpFirstIndent, p.First, true);
}
