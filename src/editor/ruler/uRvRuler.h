// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ruler above the editor: centimetres from the text's left edge, the page's margins, and the
// indents and tab stops of the paragraph at the caret, which the user drags to change them.
//
// Lengths are document pixels (96 dpi). "Text x" is measured from the left edge of the text
// (the root frame's content), which is the ruler's zero. A tab stop of a paragraph is shown
// where its first line puts it: Qt measures tab positions from the start of the line, so a drag
// that moves the first line's start moves the positions back by as much and the stops stay put.

#include <QPointer>
#include <QTextOption>
#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;
class QTextBlock;
class QTextEdit;

class TRvRuler : public QWidget {
  Q_OBJECT
public:
  // The parts of the ruler that react to the mouse.
  enum TRulerPart {
    rpNone,
    rpFirstIndent,   // first line (top triangle)
    rpHangingIndent, // left indent of the following lines only (bottom triangle)
    rpLeftIndent,    // left indent of all lines (box under the bottom triangle)
    rpRightIndent,
    rpTab,
    rpLeftMargin,
    rpRightMargin
  };

  TRvRuler(QTextEdit* Edit, QWidget* Parent);
  ~TRvRuler() override;

  // The page of the print layout in millimetres; the area beyond the printable width is grey.
  // A width of 0 (or nonsense) means no page: the ruler stays white to its end.
  void SetPage(double PageWidthMm, double LeftMarginMm, double RightMarginMm);
  // Menu texts in the editor's language; hints are read when shown.
  void Localize();

  // Ruler x of a text x, and back, following the editor's position and horizontal scrolling.
  double TextToRuler(double TextX) const;
  double RulerToText(double X) const;

  // Where a part of the current paragraph is drawn, in ruler coordinates (empty when it is not
  // shown). Index picks the tab stop for rpTab.
  QRect PartRect(TRulerPart Part, int Index = 0) const;
  // The part under Pos; Index receives the tab stop for rpTab.
  TRulerPart PartAt(const QPoint& Pos, int* Index = nullptr) const;
  // The tool tip at Pos; empty where there is none.
  QString HintAt(const QPoint& Pos) const;

  // Kind of the tab stop that a click into the ruler adds.
  QTextOption::TabType NextTabKind() const { return FNextTabKind; }
  void SetNextTabKind(QTextOption::TabType Kind);
  // The context menu as it would open at Pos (which tab it acts on, what is checked).
  QMenu* ContextMenuAt(const QPoint& Pos);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  // "Paragraph..." of the context menu.
  void ParagraphDialogRequested();

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // The paragraph at the caret, in text x.
  struct TParagraph {
    bool Valid = false;
    double AreaLeft = 0;          // left edge of the block's frame or table cell
    double AreaRight = 0;         // right edge of it: the wrap width
    double Left = 0;              // left indent of the lines after the first
    double First = 0;             // start of the first line
    double Right = 0;             // right end of the lines
    QList<QTextOption::Tab> Tabs; // positions in text x
  };
  struct TDrag {
    TRulerPart Part = rpNone;
    int Index = -1;   // tab being moved, -1 for a new one
    double Grab = 0;  // pointer minus marker, so the marker does not jump
    double Value = 0; // where the marker is now, text x
    double Start = 0; // where it was (not a number for a new tab stop)
    bool Off = false; // a tab pulled off the ruler
    bool Moved = false;
    QPoint Press;         // where the button went down
    QTextOption::Tab Tab; // the tab being moved or added
    TParagraph Paragraph; // as it was at the press
  };

  QPointer<QTextEdit> FEdit;
  double FPageWidth = 0; // pixels
  double FLeftMargin = 0;
  double FRightMargin = 0;
  QTextOption::TabType FNextTabKind = QTextOption::LeftTab;
  TDrag FDrag;
  QPointer<QWidget> FGuide;
  QMenu* FMenu = nullptr;
  QActionGroup* FKindGroup = nullptr;
  QAction* FKindActions[4] = {};
  QAction* FRemoveTab = nullptr;
  QAction* FRemoveAllTabs = nullptr;
  QAction* FParagraph = nullptr;
  int FMenuTab = -1; // tab stop the open menu acts on
  double FMenuTabPos = 0;

  double RootLeft() const;
  double RootRight() const;
  TParagraph Current() const;
  // The paragraph as the ruler shows it: the one at the caret, or the one being dragged.
  TParagraph Shown() const;
  QRect PartRectIn(const TParagraph& P, double Origin, TRulerPart Part, int Index = 0) const;
  TRulerPart PartAtIn(const TParagraph& P, const QPoint& Pos, int* Index) const;
  QList<QTextBlock> SelectedBlocks() const;
  bool Editable() const;
  double Snap(double TextX, Qt::KeyboardModifiers Modifiers) const;
  double DragLimit(const TDrag& Drag, double Value) const;
  void DragTo(const QPoint& Pos, Qt::KeyboardModifiers Modifiers);
  void ShowGuide(double TextX);
  void HideGuide();
  void ApplyIndents();
  void ApplyTabs(double RemoveAt, bool RemoveAll, const QTextOption::Tab* Add);
  void MenuKindChosen(QTextOption::TabType Kind);
};
