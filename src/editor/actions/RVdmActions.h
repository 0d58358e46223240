// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's actions: every editing, formatting and inserting command of the note editor as
// one QAction, shared by its menus, its tool bar and its context menu. Each action is named
// like its entry in the editor section of the language document, which gives its caption and
// hint. The actions act on one editor control and keep their enabled and checked states in step
// with its caret, selection and clipboard.

#include <QObject>

class QAction;
class QActionGroup;
class QToolButton;
class QWidget;
class TRichViewEdit;
class TRvFindDialog;

class TrvActions : public QObject {
  Q_OBJECT
public:
  TrvActions(TRichViewEdit* Edit, QObject* Parent);

  TRichViewEdit* Edit;

  QAction *rvActionCut1, *rvActionCopy1, *rvActionPaste1, *rvActionPasteSpecial1,
      *rvActionSelectAll1, *rvActionUndo1, *rvActionRedo1;
  QAction *rvActionFind1, *rvActionFindNext1, *rvActionReplace1, *rvActionCharCase1;
  QAction *rvActionInsertPageBreak1, *rvActionRemovePageBreak1;
  QAction *rvActionFonts1, *rvActionFontEx1, *rvActionFontBold1, *rvActionFontItalic1,
      *rvActionFontUnderline1, *rvActionFontStrikeout1, *rvActionFontAllCaps1,
      *rvActionFontOverline1, *rvActionFontGrow1, *rvActionFontShrink1, *rvActionFontGrowOnePoint1,
      *rvActionFontShrinkOnePoint1, *rvActionFontColor1, *rvActionFontBackColor1;
  QAction *rvActionParagraph1, *rvActionParaBorder1, *rvActionAlignLeft1, *rvActionAlignCenter,
      *rvActionAlignRight1, *rvActionAlignJustify1, *rvActionParaList1, *rvActionParaBullets1,
      *rvActionParaNumbering1, *rvActionWordWrap1, *rvActionIndentDec1, *rvActionIndentInc1,
      *rvActionLineSpacing1001, *rvActionLineSpacing1501, *rvActionLineSpacing2001,
      *rvActionParaColor1;
  QAction *rvActionBackground1, *rvActionColor1, *rvActionFillColor1, *rvActionItemProperties1;
  QAction *rvActionInsertPicture1, *rvActionInsertFile1, *rvActionInsertHyperlink1,
      *rvActionInsertTable1, *rvActionInsertHLine1, *rvActionInsertSymbol1;
  QAction *rvActionTableInsertRowsAbove1, *rvActionTableInsertRowsBelow1,
      *rvActionTableInsertColLeft1, *rvActionTableInsertColRight1, *rvActionTableDeleteRows1,
      *rvActionTableDeleteCols1, *rvActionTableDeleteTable1, *rvActionTableMergeCells1,
      *rvActionTableSplitCells1, *rvActionTableSelectTable1, *rvActionTableSelectRows1,
      *rvActionTableSelectCols1, *rvActionTableSelectCell1, *rvActionTableCellVAlignTop1,
      *rvActionTableCellVAlignMiddle1, *rvActionTableCellVAlignBottom1,
      *rvActionTableCellVAlignDefault1, *rvActionTableCellLeftBorder1,
      *rvActionTableCellRightBorder1, *rvActionTableCellTopBorder1, *rvActionTableCellBottomBorder1,
      *rvActionTableCellAllBorders1, *rvActionTableCellNoBorders1, *rvActionTableProperties1;
  QAction *rvActionTextLTR1, *rvActionTextRTL1, *rvActionParaLTR1, *rvActionParaRTL1,
      *rvActionShowSpecialCharacters1, *rvActionPageSetup1;

  // Where the colour actions open their picker: the tool button that shows them, pressed
  // while the picker is open. Without one the picker opens at the mouse.
  void SetCallerControl(QAction* ColorAction, QToolButton* Button);
  // Sets the enabled and checked states from the editor.
  void UpdateStates();
  // Sets those of Undo and Redo only.
  void UpdateUndoStates();
  // Runs the font action without its dialog for the font name or the size only; false when
  // the name is no installed font.
  bool ApplyFontName(const QString& Name);
  void ApplyFontSize(int Points);
  // Texts of the dialogs that stay open.
  void Localize();

signals:
  // Page setup was chosen: the page belongs to the program's printer, so its owner runs the
  // dialog and then shows the new page with ShowPage.
  void PageSetupRequested();

private:
  bool FCanPaste = false;
  TRvFindDialog* FFind = nullptr;

  QWidget* DialogParent() const;
  QAction* Make(const char* Name, const char* Icon = nullptr);
  void CreateActions();
  void Connect();
  void PickColor(QAction* Action);
  void ApplyColor(QAction* Action, const QColor& Color);
  void FontDialog(bool Advanced);
  TRvFindDialog* FindDialog();
  void PasteSpecial();
  void InsertHyperlink();
  void InsertHorizontalLine();
  void TableProperties();
  void ItemProperties();
  void InsertFile();
  void InsertPicture();
  void PageSetup();
};
