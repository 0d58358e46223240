// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/actions/RVdmActions.h"

#include "editor/actions/uRvColorPopup.h"
#include "editor/dialogs/uRvBackgroundDialog.h"
#include "editor/dialogs/uRvBorderDialog.h"
#include "editor/dialogs/uRvCharCaseDialog.h"
#include "editor/dialogs/uRvFindDialog.h"
#include "editor/dialogs/uRvFontDialog.h"
#include "editor/dialogs/uRvHyperlinkDialog.h"
#include "editor/dialogs/uRvListDialog.h"
#include "editor/dialogs/uRvObjectDialog.h"
#include "editor/dialogs/uRvParagraphDialog.h"
#include "editor/dialogs/uRvPasteSpecialDialog.h"
#include "editor/dialogs/uRvSplitCellsDialog.h"
#include "editor/dialogs/uRvSymbolDialog.h"
#include "editor/dialogs/uRvTableDialog.h"
#include "editor/dialogs/uRvTablePropertiesDialog.h"
#include "editor/editing/uRvCharCase.h"
#include "editor/editing/uRvFormat.h"
#include "editor/editing/uRvLinks.h"
#include "editor/editing/uRvListChoice.h"
#include "editor/editing/uRvTableOps.h"
#include "editor/window/uRichViewEdit.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uRvTexts.h"
#include "richtext/uRtfDocumentSink.h"
#include "richtext/uRvImages.h"
#include "richtext/uRvParagraphBorders.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMimeData>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <QToolButton>

namespace {

// Text files larger than this are not inserted.
constexpr qint64 MaxInsertedFileBytes = qint64(64) << 20;

// True when the caret or any part of the selection lies in a table; UpdateStates uses it to enable
// the table actions.
bool InTable(const QTextCursor& Cursor) {
  return Cursor.currentTable() != nullptr;
}

// The format of the character at Position, read from the document: moving a cursor there would
// lay the document out, which a state update in the middle of a load must not do.
QTextCharFormat FormatOfCharacter(const QTextDocument& Document, int Position) {
  // Scans the fragments of the block holding Position for the one that covers it. A position that
  // no fragment covers, such as the block separator at a block's end, yields an empty default
  // format.
  const QTextBlock block = Document.findBlock(Position);
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (Position >= fragment.position() && Position < fragment.position() + fragment.length())
      return fragment.charFormat();
  }
  return {};
}

// The position of the picture at the caret (selected alone, or just after or before the
// caret), or -1.
int PictureAt(const QTextCursor& Cursor) {
  // With a selection, only a selection of exactly one character that is a picture counts. Without
  // one, the character after the caret is tried before the one before it, so with a picture on
  // each side the later one is returned.
  const QTextDocument& document = *Cursor.document();
  if (Cursor.hasSelection()) {
    const int at = Cursor.selectionStart();
    return Cursor.selectionEnd() - at == 1 && FormatOfCharacter(document, at).isImageFormat() ? at
                                                                                              : -1;
  }
  // At the document start position - 1 is -1, which the at >= 0 test skips; a character must be
  // both the object replacement mark and carry an image format, so other embedded objects do not
  // count.
  for (int at : {Cursor.position(), Cursor.position() - 1})
    if (at >= 0 && document.characterAt(at) == QChar::ObjectReplacementCharacter &&
        FormatOfCharacter(document, at).isImageFormat())
      return at;
  return -1;
}

} // namespace

// Order matters: Connect needs the actions that CreateActions made, and also caches FCanPaste,
// which UpdateStates then reads to set every enabled and checked state from the caret.
TrvActions::TrvActions(TRichViewEdit* Edit_, QObject* Parent) : QObject(Parent), Edit(Edit_) {
  setObjectName("rvActions");
  CreateActions();
  Connect();
  UpdateStates();
}

// Dialogs are parented to the editor's top-level window rather than to the editor control itself.
QWidget* TrvActions::DialogParent() const {
  return Edit->window();
}

// A null Icon leaves the action without one, and the text is set elsewhere. Adding each action to
// the editor is what makes its shortcut work, within the widget-with-children context set below.
QAction* TrvActions::Make(const char* Name, const char* Icon) {
  auto* action = new QAction(this);
  action->setObjectName(QLatin1String(Name));
  if (Icon)
    action->setIcon(QIcon(QStringLiteral(":/icons/editor/%1.svg").arg(QLatin1String(Icon))));
  // The editor's keys work while the editor has the focus; the trees keep theirs.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Edit->addAction(action);
  return action;
}

// Only creates and configures actions: object names, icons, shortcuts and checkability. Nothing is
// connected until Connect runs.
void TrvActions::CreateActions() {
  rvActionCut1 = Make("rvActionCut1", "edit-cut");
  rvActionCut1->setShortcut(QKeySequence::Cut);
  rvActionCopy1 = Make("rvActionCopy1", "edit-copy");
  rvActionCopy1->setShortcut(QKeySequence::Copy);
  rvActionPaste1 = Make("rvActionPaste1", "edit-paste");
  rvActionPaste1->setShortcut(QKeySequence::Paste);
  rvActionPasteSpecial1 = Make("rvActionPasteSpecial1");
  rvActionSelectAll1 = Make("rvActionSelectAll1", "edit-select-all");
  rvActionSelectAll1->setShortcut(QKeySequence::SelectAll);
  rvActionUndo1 = Make("rvActionUndo1", "edit-undo");
  rvActionUndo1->setShortcut(QKeySequence::Undo);
  rvActionRedo1 = Make("rvActionRedo1", "edit-redo");
  rvActionRedo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  rvActionFind1 = Make("rvActionFind1", "edit-find");
  rvActionFind1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  rvActionFindNext1 = Make("rvActionFindNext1", "edit-find-next");
  rvActionFindNext1->setShortcut(QKeySequence(Qt::Key_F3));
  rvActionReplace1 = Make("rvActionReplace1", "edit-find-replace");
  rvActionReplace1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  rvActionCharCase1 = Make("rvActionCharCase1", "format-text-case");
  rvActionCharCase1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
  rvActionInsertPageBreak1 = Make("rvActionInsertPageBreak1", "insert-page-break");
  // Both the main Return key and the keypad Enter key insert a page break.
  rvActionInsertPageBreak1->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  rvActionRemovePageBreak1 = Make("rvActionRemovePageBreak1", "remove-page-break");

  rvActionFonts1 = Make("rvActionFonts1", "format-font");
  rvActionFontEx1 = Make("rvActionFontEx1", "format-font");
  rvActionFontBold1 = Make("rvActionFontBold1", "format-text-bold");
  rvActionFontBold1->setShortcut(QKeySequence::Bold);
  rvActionFontItalic1 = Make("rvActionFontItalic1", "format-text-italic");
  rvActionFontItalic1->setShortcut(QKeySequence::Italic);
  rvActionFontUnderline1 = Make("rvActionFontUnderline1", "format-text-underline");
  rvActionFontUnderline1->setShortcut(QKeySequence::Underline);
  rvActionFontStrikeout1 = Make("rvActionFontStrikeout1", "format-text-strikethrough");
  rvActionFontAllCaps1 = Make("rvActionFontAllCaps1", "format-text-all-caps");
  rvActionFontOverline1 = Make("rvActionFontOverline1", "format-text-overline");
  // These style toggles are checkable so UpdateStates can show the style under the caret, and each
  // triggered handler receives the new checked state as its bool.
  for (QAction* action : {rvActionFontBold1, rvActionFontItalic1, rvActionFontUnderline1,
                          rvActionFontStrikeout1, rvActionFontAllCaps1, rvActionFontOverline1})
    action->setCheckable(true);
  rvActionFontGrow1 = Make("rvActionFontGrow1", "format-font-grow");
  rvActionFontShrink1 = Make("rvActionFontShrink1", "format-font-shrink");
  rvActionFontGrowOnePoint1 = Make("rvActionFontGrowOnePoint1", "format-font-grow");
  rvActionFontShrinkOnePoint1 = Make("rvActionFontShrinkOnePoint1", "format-font-shrink");
  rvActionFontColor1 = Make("rvActionFontColor1", "format-text-color");
  rvActionFontBackColor1 = Make("rvActionFontBackColor1", "format-text-background-color");

  rvActionParagraph1 = Make("rvActionParagraph1", "format-paragraph");
  rvActionParaBorder1 = Make("rvActionParaBorder1", "format-paragraph-borders");
  rvActionAlignLeft1 = Make("rvActionAlignLeft1", "format-justify-left");
  rvActionAlignCenter = Make("rvActionAlignCenter", "format-justify-center");
  rvActionAlignRight1 = Make("rvActionAlignRight1", "format-justify-right");
  rvActionAlignJustify1 = Make("rvActionAlignJustify1", "format-justify-fill");
  // The group makes the four alignments exclusive: checking one of them unchecks the other three.
  auto* align = new QActionGroup(this);
  for (QAction* action :
       {rvActionAlignLeft1, rvActionAlignCenter, rvActionAlignRight1, rvActionAlignJustify1}) {
    action->setCheckable(true);
    align->addAction(action);
  }
  rvActionParaList1 = Make("rvActionParaList1", "format-list-bullets");
  rvActionParaBullets1 = Make("rvActionParaBullets1", "format-list-bullets");
  rvActionParaNumbering1 = Make("rvActionParaNumbering1", "format-list-numbers");
  // Bullets and numbering are checkable but not grouped, so outside a list both can show unchecked
  // at the same time.
  rvActionParaBullets1->setCheckable(true);
  rvActionParaNumbering1->setCheckable(true);
  rvActionWordWrap1 = Make("rvActionWordWrap1");
  rvActionWordWrap1->setCheckable(true);
  rvActionIndentDec1 = Make("rvActionIndentDec1", "format-indent-less");
  rvActionIndentInc1 = Make("rvActionIndentInc1", "format-indent-more");
  rvActionLineSpacing1001 = Make("rvActionLineSpacing1001", "format-line-spacing-1");
  rvActionLineSpacing1501 = Make("rvActionLineSpacing1501", "format-line-spacing-1-5");
  rvActionLineSpacing2001 = Make("rvActionLineSpacing2001", "format-line-spacing-2");
  // The three spacing actions are not grouped either; UpdateStates checks at most one of them, and
  // none for any other spacing.
  for (QAction* action :
       {rvActionLineSpacing1001, rvActionLineSpacing1501, rvActionLineSpacing2001})
    action->setCheckable(true);
  rvActionParaColor1 = Make("rvActionParaColor1", "format-paragraph-color");

  rvActionBackground1 = Make("rvActionBackground1", "format-background");
  rvActionColor1 = Make("rvActionColor1", "format-background-color");
  rvActionFillColor1 = Make("rvActionFillColor1", "format-fill-color");
  rvActionItemProperties1 = Make("rvActionItemProperties1", "document-properties");
  // Alt with either the main Return or the keypad Enter opens the properties of the item at the
  // caret.
  rvActionItemProperties1->setShortcuts(
      {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});

  rvActionInsertPicture1 = Make("rvActionInsertPicture1", "insert-image");
  rvActionInsertFile1 = Make("rvActionInsertFile1");
  rvActionInsertHyperlink1 = Make("rvActionInsertHyperlink1", "insert-link");
  rvActionInsertTable1 = Make("rvActionInsertTable1", "insert-table");
  rvActionInsertHLine1 = Make("rvActionInsertHLine1", "insert-horizontal-line");
  rvActionInsertSymbol1 = Make("rvActionInsertSymbol1", "insert-symbol");

  rvActionTableInsertRowsAbove1 = Make("rvActionTableInsertRowsAbove1", "table-insert-row-above");
  rvActionTableInsertRowsBelow1 = Make("rvActionTableInsertRowsBelow1", "table-insert-row-below");
  rvActionTableInsertColLeft1 = Make("rvActionTableInsertColLeft1", "table-insert-column-left");
  rvActionTableInsertColRight1 = Make("rvActionTableInsertColRight1", "table-insert-column-right");
  rvActionTableDeleteRows1 = Make("rvActionTableDeleteRows1", "table-delete-row");
  rvActionTableDeleteCols1 = Make("rvActionTableDeleteCols1", "table-delete-column");
  rvActionTableDeleteTable1 = Make("rvActionTableDeleteTable1", "table-delete");
  rvActionTableMergeCells1 = Make("rvActionTableMergeCells1", "table-merge-cells");
  rvActionTableSplitCells1 = Make("rvActionTableSplitCells1", "table-split-cell");
  rvActionTableSelectTable1 = Make("rvActionTableSelectTable1");
  rvActionTableSelectRows1 = Make("rvActionTableSelectRows1");
  rvActionTableSelectCols1 = Make("rvActionTableSelectCols1");
  rvActionTableSelectCell1 = Make("rvActionTableSelectCell1");
  rvActionTableCellVAlignTop1 = Make("rvActionTableCellVAlignTop1");
  rvActionTableCellVAlignMiddle1 = Make("rvActionTableCellVAlignMiddle1");
  rvActionTableCellVAlignBottom1 = Make("rvActionTableCellVAlignBottom1");
  rvActionTableCellVAlignDefault1 = Make("rvActionTableCellVAlignDefault1");
  rvActionTableCellLeftBorder1 = Make("rvActionTableCellLeftBorder1");
  rvActionTableCellRightBorder1 = Make("rvActionTableCellRightBorder1");
  rvActionTableCellTopBorder1 = Make("rvActionTableCellTopBorder1");
  rvActionTableCellBottomBorder1 = Make("rvActionTableCellBottomBorder1");
  rvActionTableCellAllBorders1 = Make("rvActionTableCellAllBorders1");
  rvActionTableCellNoBorders1 = Make("rvActionTableCellNoBorders1");
  rvActionTableProperties1 = Make("rvActionTableProperties1", "document-properties");

  rvActionTextLTR1 = Make("rvActionTextLTR1");
  rvActionTextRTL1 = Make("rvActionTextRTL1");
  rvActionParaLTR1 = Make("rvActionParaLTR1");
  rvActionParaRTL1 = Make("rvActionParaRTL1");
  rvActionShowSpecialCharacters1 = Make("rvActionShowSpecialCharacters1");
  rvActionShowSpecialCharacters1->setCheckable(true);
  rvActionPageSetup1 = Make("rvActionPageSetup1", "document-page-setup");
}

void TrvActions::Connect() {
  // Connects a handler to triggered; a handler that takes a bool receives the action's checked
  // state after the toggle.
  auto on = [this](QAction* Action, auto Handler) {
    connect(Action, &QAction::triggered, this, Handler);
  };
  on(rvActionCut1, [this] { Edit->cut(); });
  on(rvActionCopy1, [this] { Edit->copy(); });
  on(rvActionPaste1, [this] { Edit->paste(); });
  on(rvActionSelectAll1, [this] { Edit->selectAll(); });
  on(rvActionUndo1, [this] { Edit->undo(); });
  on(rvActionRedo1, [this] { Edit->redo(); });
  on(rvActionInsertPageBreak1, [this] { RvInsertPageBreak(Edit); });
  on(rvActionRemovePageBreak1, [this] { RvRemovePageBreak(Edit); });

  // Switching off writes Normal weight explicitly rather than removing the property, so merging
  // gives the whole selection normal weight.
  on(rvActionFontBold1, [this](bool On) {
    QTextCharFormat format;
    format.setFontWeight(On ? QFont::Bold : QFont::Normal);
    RvMergeCharFormat(Edit, format);
  });
  on(rvActionFontItalic1, [this](bool On) {
    QTextCharFormat format;
    format.setFontItalic(On);
    RvMergeCharFormat(Edit, format);
  });
  on(rvActionFontUnderline1, [this](bool On) {
    QTextCharFormat format;
    format.setFontUnderline(On);
    RvMergeCharFormat(Edit, format);
  });
  on(rvActionFontStrikeout1, [this](bool On) {
    QTextCharFormat format;
    format.setFontStrikeOut(On);
    RvMergeCharFormat(Edit, format);
  });
  on(rvActionFontOverline1, [this](bool On) {
    QTextCharFormat format;
    format.setFontOverline(On);
    RvMergeCharFormat(Edit, format);
  });
  on(rvActionFontAllCaps1, [this](bool On) {
    QTextCharFormat format;
    format.setFontCapitalization(On ? QFont::AllUppercase : QFont::MixedCase);
    RvMergeCharFormat(Edit, format);
  });
  on(rvActionFontGrow1, [this] { RvStepFontSize(Edit, TRvSizeStep::Grow); });
  on(rvActionFontShrink1, [this] { RvStepFontSize(Edit, TRvSizeStep::Shrink); });
  on(rvActionFontGrowOnePoint1, [this] { RvStepFontSize(Edit, TRvSizeStep::GrowOnePoint); });
  on(rvActionFontShrinkOnePoint1, [this] { RvStepFontSize(Edit, TRvSizeStep::ShrinkOnePoint); });

  const auto alignTo = [this](Qt::Alignment Alignment) {
    QTextBlockFormat format;
    format.setAlignment(Alignment);
    RvMergeBlockFormat(Edit, format);
  };
  // Left and right add AlignAbsolute so they keep meaning the left and right edges in
  // right-to-left paragraphs, instead of the leading and trailing edges.
  on(rvActionAlignLeft1, [alignTo] { alignTo(Qt::AlignLeft | Qt::AlignAbsolute); });
  on(rvActionAlignCenter, [alignTo] { alignTo(Qt::AlignHCenter); });
  on(rvActionAlignRight1, [alignTo] { alignTo(Qt::AlignRight | Qt::AlignAbsolute); });
  on(rvActionAlignJustify1, [alignTo] { alignTo(Qt::AlignJustify); });
  // Each toggles a list of that style; the checked state shown afterwards comes from UpdateStates
  // reading the actual list at the caret.
  on(rvActionParaBullets1, [this] { RvToggleList(Edit, QTextListFormat::ListDisc); });
  on(rvActionParaNumbering1, [this] { RvToggleList(Edit, QTextListFormat::ListDecimal); });
  on(rvActionIndentInc1, [this] { RvIndent(Edit, RvIndentStep); });
  // Decreasing passes the same step negated, so one increase followed by one decrease returns to
  // the original indent.
  on(rvActionIndentDec1, [this] { RvIndent(Edit, -RvIndentStep); });
  // Qt's lines that may not be broken are lines that do not wrap.
  on(rvActionWordWrap1, [this](bool On) {
    RvChangeBlocks(Edit, [On](QTextBlockFormat& Format) { Format.setNonBreakableLines(!On); });
  });
  // 100 percent is stored as single height rather than as 100 percent proportional; UpdateStates
  // counts both as single spacing.
  const auto spacing = [this](int Percent) {
    RvChangeBlocks(Edit, [Percent](QTextBlockFormat& Format) {
      if (Percent == 100)
        Format.setLineHeight(100, QTextBlockFormat::SingleHeight);
      else
        Format.setLineHeight(Percent, QTextBlockFormat::ProportionalHeight);
    });
  };
  on(rvActionLineSpacing1001, [spacing] { spacing(100); });
  on(rvActionLineSpacing1501, [spacing] { spacing(150); });
  on(rvActionLineSpacing2001, [spacing] { spacing(200); });

  // All five colour actions share PickColor, which tells them apart by comparing the action
  // pointer.
  for (QAction* action : {rvActionFontColor1, rvActionFontBackColor1, rvActionParaColor1,
                          rvActionColor1, rvActionFillColor1})
    on(action, [this, action] { PickColor(action); });

  // The text-direction actions do what the paragraph ones do: each sets the layout direction of
  // every block the selection touches.
  const auto direction = [this](Qt::LayoutDirection Direction) {
    RvChangeBlocks(Edit,
                   [Direction](QTextBlockFormat& Format) { Format.setLayoutDirection(Direction); });
  };
  on(rvActionParaLTR1, [direction] { direction(Qt::LeftToRight); });
  on(rvActionParaRTL1, [direction] { direction(Qt::RightToLeft); });
  on(rvActionTextLTR1, [direction] { direction(Qt::LeftToRight); });
  on(rvActionTextRTL1, [direction] { direction(Qt::RightToLeft); });
  // A view setting: it changes the document's default text option to draw tabs, spaces and
  // separators, and writes nothing into any block or character format.
  on(rvActionShowSpecialCharacters1, [this](bool On) {
    QTextOption option = Edit->document()->defaultTextOption();
    QTextOption::Flags flags = option.flags();
    flags.setFlag(QTextOption::ShowTabsAndSpaces, On);
    flags.setFlag(QTextOption::ShowLineAndParagraphSeparators, On);
    option.setFlags(flags);
    Edit->document()->setDefaultTextOption(option);
  });
  on(rvActionFonts1, [this] { FontDialog(false); });
  on(rvActionFontEx1, [this] { FontDialog(true); });
  // The dialog opens at the caret block's margins as RvVisibleMargins gives them, together with
  // the document's indent width, and on acceptance its ChangedFormat is merged into the
  // paragraphs.
  on(rvActionParagraph1, [this] {
    TRvParagraphDialog dialog(DialogParent());
    dialog.SetFormat(RvVisibleMargins(Edit->textCursor().blockFormat()),
                     Edit->document()->indentWidth());
    if (dialog.exec() == QDialog::Accepted) RvMergeParagraphFormat(Edit, dialog.ChangedFormat());
  });
  on(rvActionParaList1, [this] {
    TRvListDialog dialog(DialogParent());
    dialog.SetCursor(Edit->textCursor());
    if (dialog.exec() != QDialog::Accepted) return;
    // The cursor is fetched again after the modal dialog closes, as a copy that ApplyListChoice
    // changes.
    QTextCursor cursor = Edit->textCursor();
    ApplyListChoice(cursor, dialog.Choice());
  });
  on(rvActionCharCase1, [this] {
    // Changing case needs a selection; without one the action does nothing, matching its disabled
    // state.
    if (!Edit->textCursor().hasSelection()) return;
    TRvCharCaseDialog dialog(DialogParent());
    if (dialog.exec() != QDialog::Accepted) return;
    QTextCursor cursor = Edit->textCursor();
    ApplyCharCase(cursor, dialog.Choice());
    // The changed cursor is handed back so the editor's selection covers the rewritten text.
    Edit->setTextCursor(cursor);
  });
  // All three share one find dialog, created on first use by FindDialog.
  on(rvActionFind1, [this] { FindDialog()->ShowFind(); });
  on(rvActionReplace1, [this] { FindDialog()->ShowReplace(); });
  on(rvActionFindNext1, [this] { FindDialog()->FindNextAgain(); });
  on(rvActionPasteSpecial1, [this] { PasteSpecial(); });
  on(rvActionInsertHyperlink1, [this] { InsertHyperlink(); });
  on(rvActionInsertHLine1, [this] { InsertHorizontalLine(); });
  on(rvActionInsertSymbol1, [this] {
    TRvSymbolDialog dialog(DialogParent());
    // The dialog opens at the first font family of the selection, or at the document's default
    // font when the selection carries no family.
    const QStringList families =
        RvSelectionCharFormat(Edit->textCursor()).fontFamilies().toStringList();
    dialog.SetFontFamily(families.isEmpty() ? Edit->document()->defaultFont().family()
                                            : families.first());
    // A cancelled dialog or a zero symbol inserts nothing.
    if (dialog.exec() != QDialog::Accepted || !dialog.Symbol()) return;
    const char32_t symbol = dialog.Symbol();
    QTextCursor cursor = Edit->textCursor();
    // The symbol takes the selection's format, with the dialog's font family when it names one, so
    // it appears in the font it was picked from.
    QTextCharFormat format = RvSelectionCharFormat(cursor);
    if (!dialog.FontFamily().isEmpty()) format.setFontFamilies({dialog.FontFamily()});
    // fromUcs4 makes one or two UTF-16 units, so a code point outside the Basic Multilingual Plane
    // is inserted whole.
    cursor.insertText(QString::fromUcs4(&symbol, 1), format);
    Edit->setTextCursor(cursor);
  });
  on(rvActionInsertTable1, [this] {
    TRvInsertTableDialog dialog(DialogParent());
    if (dialog.exec() != QDialog::Accepted) return;
    QTextCursor cursor = Edit->textCursor();
    // The caret moves into the new table only when RvInsertTable reports success.
    if (RvInsertTable(cursor, dialog.Spec())) Edit->setTextCursor(cursor);
  });
  // Wraps a cursor operation: it runs on a copy of the editor's cursor, which is put back only
  // when the operation returns true, so a refused operation leaves the caret where it was.
  const auto table = [this, &on](QAction* Action, const std::function<bool(QTextCursor&)>& Op) {
    on(Action, [this, Op] {
      QTextCursor cursor = Edit->textCursor();
      if (Op(cursor)) Edit->setTextCursor(cursor);
    });
  };
  table(rvActionTableInsertRowsAbove1, [](QTextCursor& C) { return RvInsertRows(C, false); });
  table(rvActionTableInsertRowsBelow1, [](QTextCursor& C) { return RvInsertRows(C, true); });
  table(rvActionTableInsertColLeft1, [](QTextCursor& C) { return RvInsertColumns(C, false); });
  table(rvActionTableInsertColRight1, [](QTextCursor& C) { return RvInsertColumns(C, true); });
  table(rvActionTableDeleteRows1, RvDeleteRows);
  table(rvActionTableDeleteCols1, RvDeleteColumns);
  table(rvActionTableDeleteTable1, RvDeleteTable);
  table(rvActionTableMergeCells1, RvMergeCells);
  table(rvActionTableSelectTable1, RvSelectTable);
  table(rvActionTableSelectRows1, RvSelectRows);
  table(rvActionTableSelectCols1, RvSelectColumns);
  table(rvActionTableSelectCell1, RvSelectCell);
  // Each pair binds an action to a fixed value, captured by value in that action's own handler.
  const std::pair<QAction*, TRvCellVAlign> aligns[] = {
      {rvActionTableCellVAlignTop1, TRvCellVAlign::Top},
      {rvActionTableCellVAlignMiddle1, TRvCellVAlign::Middle},
      {rvActionTableCellVAlignBottom1, TRvCellVAlign::Bottom},
      {rvActionTableCellVAlignDefault1, TRvCellVAlign::Default}};
  for (const auto& [action, align] : aligns)
    table(action, [align](QTextCursor& C) { return RvSetCellVAlign(C, align); });
  const std::pair<QAction*, TRvCellBorder> borders[] = {
      {rvActionTableCellLeftBorder1, TRvCellBorder::Left},
      {rvActionTableCellRightBorder1, TRvCellBorder::Right},
      {rvActionTableCellTopBorder1, TRvCellBorder::Top},
      {rvActionTableCellBottomBorder1, TRvCellBorder::Bottom},
      {rvActionTableCellAllBorders1, TRvCellBorder::All},
      {rvActionTableCellNoBorders1, TRvCellBorder::None}};
  for (const auto& [action, which] : borders)
    table(action, [which](QTextCursor& C) { return RvSetCellBorders(C, which); });
  // Works on the table under the caret and its selected cells; the dialog offers merging first
  // only when RvCanMergeCells says the selection can be merged.
  on(rvActionTableSplitCells1, [this] {
    QTextCursor cursor = Edit->textCursor();
    QTextTable* current = RvCurrentTable(cursor);
    if (!current) return;
    TRvSplitCellsDialog dialog(DialogParent());
    dialog.SetMergeAvailable(RvCanMergeCells(cursor));
    if (dialog.exec() != QDialog::Accepted) return;
    RvSplitCells(current, RvSelectedCells(cursor), dialog.Rows(), dialog.Columns(),
                 dialog.MergeFirst());
  });
  on(rvActionTableProperties1, [this] { TableProperties(); });
  on(rvActionItemProperties1, [this] { ItemProperties(); });
  // The dialog opens at the caret block's format, and ApplyBorderFormat applies the accepted
  // result through a copy of the editor's cursor.
  on(rvActionParaBorder1, [this] {
    TRvBorderDialog dialog(DialogParent());
    dialog.SetFormat(Edit->textCursor().blockFormat());
    if (dialog.exec() != QDialog::Accepted) return;
    QTextCursor cursor = Edit->textCursor();
    ApplyBorderFormat(cursor, dialog.ChangedFormat());
  });
  on(rvActionBackground1, [this] {
    TRvBackgroundDialog dialog(DialogParent());
    dialog.SetBackground(*Edit->document());
    if (dialog.exec() == QDialog::Accepted) dialog.Apply(*Edit->document());
    // The viewport is repainted after the dialog closes, whichever way it closed.
    Edit->viewport()->update();
  });
  on(rvActionInsertPicture1, [this] { InsertPicture(); });
  on(rvActionInsertFile1, [this] { InsertFile(); });
  on(rvActionPageSetup1, [this] { PageSetup(); });

  // Caret moves, selection changes and format changes at the caret each refresh all action states.
  connect(Edit, &QTextEdit::cursorPositionChanged, this, &TrvActions::UpdateStates);
  connect(Edit, &QTextEdit::selectionChanged, this, &TrvActions::UpdateStates);
  connect(Edit, &QTextEdit::currentCharFormatChanged, this, &TrvActions::UpdateStates);
  // Undo and redo are announced in the middle of a change (a removal that clears the redo steps
  // tells of it before it is done), when the caret's table may be half gone: they set their own
  // actions only, and the rest follows once the change is complete.
  connect(Edit, &QTextEdit::undoAvailable, this, &TrvActions::UpdateUndoStates);
  connect(Edit, &QTextEdit::redoAvailable, this, &TrvActions::UpdateUndoStates);
  // Enabling, disabling and read-only changes of the editor are announced by its own
  // EnabledChanged signal.
  connect(Edit, &TRichViewEdit::EnabledChanged, this, &TrvActions::UpdateStates);
  // Covers edits made through separate cursors that leave the caret where it was, such as cell
  // colours or a root frame format.
  connect(Edit->document(), &QTextDocument::contentsChanged, this, &TrvActions::UpdateStates);
  // Asking the clipboard can mean a round trip to another program: it is asked only when its
  // content changes, not at every key.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    connect(clipboard, &QClipboard::dataChanged, this, [this] {
      // The cached paste state is refreshed only here and at connection time, and UpdateStates
      // reads the cache.
      FCanPaste = Edit->canPaste();
      UpdateStates();
    });
  // Initial value, since dataChanged reports only later clipboard changes.
  FCanPaste = Edit->canPaste();
}

// Every action is first enabled exactly when the editor is enabled and editable; then groups are
// adjusted: viewing actions need only an enabled editor, and the others further need a selection,
// the clipboard, a page break, a table, a picture or a horizontal line.
void TrvActions::UpdateStates() {
  const bool on = Edit->isEnabled() && !Edit->isReadOnly();
  const QTextCursor cursor = Edit->textCursor();
  const bool selected = cursor.hasSelection();
  const QTextCharFormat chars = RvSelectionCharFormat(cursor);
  const QTextBlockFormat block = cursor.blockFormat();
  const bool table = InTable(cursor);

  // findChildren reaches every action made by Make, since each has this object as its parent.
  for (QAction* action : findChildren<QAction*>())
    action->setEnabled(on);
  // Looking, finding and selecting change nothing: a read-only text offers them as well.
  const bool viewing = Edit->isEnabled();
  for (QAction* action : {rvActionSelectAll1, rvActionFind1, rvActionFindNext1,
                          rvActionShowSpecialCharacters1, rvActionPageSetup1})
    action->setEnabled(viewing);
  rvActionCut1->setEnabled(on && selected);
  // Copying changes nothing, so unlike cutting it stays available in read-only text.
  rvActionCopy1->setEnabled(Edit->isEnabled() && selected);
  rvActionCharCase1->setEnabled(on && selected);
  rvActionPaste1->setEnabled(on && FCanPaste);
  rvActionPasteSpecial1->setEnabled(on && FCanPaste);
  UpdateUndoStates();
  rvActionRemovePageBreak1->setEnabled(on && RvHasPageBreak(cursor));
  // Item properties need something at the caret to edit: a table, a picture, or a block that holds
  // a horizontal line.
  rvActionItemProperties1->setEnabled(
      on && (table || PictureAt(cursor) >= 0 ||
             block.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)));
  for (QAction* action :
       {rvActionTableInsertRowsAbove1, rvActionTableInsertRowsBelow1, rvActionTableInsertColLeft1,
        rvActionTableInsertColRight1, rvActionTableDeleteRows1, rvActionTableDeleteCols1,
        rvActionTableDeleteTable1, rvActionTableSplitCells1, rvActionTableCellVAlignTop1,
        rvActionTableCellVAlignMiddle1, rvActionTableCellVAlignBottom1,
        rvActionTableCellVAlignDefault1, rvActionTableCellLeftBorder1,
        rvActionTableCellRightBorder1, rvActionTableCellTopBorder1, rvActionTableCellBottomBorder1,
        rvActionTableCellAllBorders1, rvActionTableCellNoBorders1, rvActionTableProperties1})
    action->setEnabled(on && table);
  for (QAction* action : {rvActionTableSelectTable1, rvActionTableSelectRows1,
                          rvActionTableSelectCols1, rvActionTableSelectCell1})
    action->setEnabled(viewing && table);
  // Merging needs a selection of at least two cells, for example one row by two columns, where
  // rows * columns is 2.
  int rows = 0, columns = 0, firstRow = 0, firstColumn = 0;
  cursor.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
  rvActionTableMergeCells1->setEnabled(on && table && rows * columns > 1);

  // Bold shows for DemiBold and anything heavier, so semi-bold text also counts as bold.
  rvActionFontBold1->setChecked(chars.fontWeight() >= QFont::DemiBold);
  rvActionFontItalic1->setChecked(chars.fontItalic());
  rvActionFontUnderline1->setChecked(chars.fontUnderline());
  rvActionFontStrikeout1->setChecked(chars.fontStrikeOut());
  rvActionFontOverline1->setChecked(chars.fontOverline());
  rvActionFontAllCaps1->setChecked(chars.fontCapitalization() == QFont::AllUppercase);

  // Only the horizontal bits are compared. Left is checked when none of centre, right or justify
  // is set, which also covers a block with no alignment at all.
  const Qt::Alignment align = block.alignment() & Qt::AlignHorizontal_Mask;
  rvActionAlignCenter->setChecked(align & Qt::AlignHCenter);
  rvActionAlignRight1->setChecked((align & Qt::AlignRight) && !(align & Qt::AlignHCenter));
  rvActionAlignJustify1->setChecked(align & Qt::AlignJustify);
  rvActionAlignLeft1->setChecked(!(align & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
  // Disc, circle and square count as bullets. Numbering covers ListDecimal and the styles below it
  // in Qt's enum, the letter and Roman styles; ListStyleUndefined checks neither.
  const int list = RvCurrentListStyle(cursor);
  rvActionParaBullets1->setChecked(list == QTextListFormat::ListDisc ||
                                   list == QTextListFormat::ListCircle ||
                                   list == QTextListFormat::ListSquare);
  rvActionParaNumbering1->setChecked(list <= QTextListFormat::ListDecimal &&
                                     list != QTextListFormat::ListStyleUndefined);
  rvActionWordWrap1->setChecked(!block.nonBreakableLines());
  // Any proportional spacing other than 100, 150 or 200 percent, and any fixed or minimum height,
  // leaves all three unchecked; single height and proportional 100 percent both check single
  // spacing.
  const bool proportional = block.lineHeightType() == QTextBlockFormat::ProportionalHeight;
  const qreal height = proportional ? block.lineHeight() : 100;
  rvActionLineSpacing1001->setChecked(block.lineHeightType() == QTextBlockFormat::SingleHeight ||
                                      (proportional && height == 100));
  rvActionLineSpacing1501->setChecked(proportional && height == 150);
  rvActionLineSpacing2001->setChecked(proportional && height == 200);
}

void TrvActions::UpdateUndoStates() {
  const bool on = Edit->isEnabled() && !Edit->isReadOnly();
  // Availability is read from the document rather than from the signal's argument, so both actions
  // are right whichever of the two signals fired.
  rvActionUndo1->setEnabled(on && Edit->document()->isUndoAvailable());
  rvActionRedo1->setEnabled(on && Edit->document()->isRedoAvailable());
}

bool TrvActions::ApplyFontName(const QString& Name) {
  // An empty or unknown family name is refused with false, and the text stays unchanged.
  if (Name.isEmpty() || !QFontDatabase::families().contains(Name)) return false;
  QTextCharFormat format;
  format.setFontFamilies({Name});
  RvMergeCharFormat(Edit, format);
  return true;
}

void TrvActions::ApplyFontSize(int Points) {
  QTextCharFormat format;
  // Sizes are clamped to 1 through 1638 points: 0 or a negative size becomes 1, and 2000 becomes
  // 1638.
  format.setFontPointSize(std::clamp(Points, 1, 1638));
  RvMergeCharFormat(Edit, format);
}

void TrvActions::FontDialog(bool Advanced) {
  TRvFontDialog dialog(Advanced ? TRvFontDialog::TMode::Advanced : TRvFontDialog::TMode::Standard,
                       DialogParent());
  dialog.SetFormat(RvSelectionCharFormat(Edit->textCursor()), Edit->document()->defaultFont());
  if (dialog.exec() == QDialog::Accepted) RvMergeCharFormat(Edit, dialog.ChangedFormat());
}

void TrvActions::InsertPicture() {
  // The two filters are joined by ";;", the separator QFileDialog expects; the dialog title is the
  // action's text without its "...".
  const QString filter =
      RvText("FileFilters", "N50") + QStringLiteral(";;") + RvText("FileFilters", "N60");
  const QString name = QFileDialog::getOpenFileName(
      DialogParent(), RvText("rvActionInsertPicture1", "N10").remove(QStringLiteral("...")),
      QString(), filter);
  if (name.isEmpty()) return;
  QFile file(name);
  QByteArray data;
  // A file over RvMaxPictureBytes, or one that cannot be opened, is passed on as empty data;
  // whenever RvInsertPicture returns false the error is shown and the caret stays put.
  if (file.size() <= RvMaxPictureBytes && file.open(QIODevice::ReadOnly)) data = file.readAll();
  QTextCursor cursor = Edit->textCursor();
  // The edit block makes the whole insertion a single undo step.
  cursor.beginEditBlock();
  const bool done = RvInsertPicture(cursor, data);
  cursor.endEditBlock();
  if (!done) {
    ShowError(RvText("Errors", "N30"));
    return;
  }
  Edit->setTextCursor(cursor);
}

void TrvActions::InsertFile() {
  const QString filter = RvText("FileFilters", "N10") + QStringLiteral(";;") +
                         RvText("FileFilters", "N20") + QStringLiteral(";;") +
                         RvText("FileFilters", "N60");
  const QString name = QFileDialog::getOpenFileName(
      DialogParent(), RvText("rvActionInsertFile1", "N10").remove(QStringLiteral("...")), QString(),
      filter);
  if (name.isEmpty()) return;
  QFile file(name);
  // Files over 64 MiB (64 << 20 = 67,108,864 bytes), or that fail to open, are refused with an
  // error before anything in the document changes.
  if (file.size() > MaxInsertedFileBytes || !file.open(QIODevice::ReadOnly)) {
    ShowError(RvText("Errors", "N20"));
    return;
  }
  const QByteArray data = file.readAll();
  QTextCursor cursor = Edit->textCursor();
  cursor.beginEditBlock();
  // A selection is replaced by the inserted content, inside the same undo step.
  cursor.removeSelectedText();
  // Leading whitespace is ignored when testing for the RTF signature; anything else is inserted as
  // UTF-8 plain text.
  if (data.trimmed().startsWith("{\\rtf"))
    InsertRtf(cursor, std::string_view(data.constData(), static_cast<size_t>(data.size())));
  else
    cursor.insertText(QString::fromUtf8(data));
  cursor.endEditBlock();
  Edit->setTextCursor(cursor);
}

void TrvActions::PageSetup() {
  // Page setup is left to whatever is connected to PageSetupRequested.
  emit PageSetupRequested();
}

void TrvActions::SetCallerControl(QAction* ColorAction, QToolButton* Button) {
  // Stores the button as a property on the action; PickColor reads it back to place the colour
  // picker at that button.
  ColorAction->setProperty("CallerControl", QVariant::fromValue<QObject*>(Button));
}

// Routes by action: text colours merge into the selection; the fill colour inside a table colours
// cells; the paragraph colour, and the fill colour outside a table, colour blocks; the document
// colour sets the root frame's background.
void TrvActions::ApplyColor(QAction* Action, const QColor& Color) {
  // An invalid colour is "Automatic" for the text and "No Fill" for backgrounds.
  const QBrush brush = Color.isValid() ? QBrush(Color) : QBrush(Qt::NoBrush);
  if (Action == rvActionFontColor1 || Action == rvActionFontBackColor1) {
    QTextCharFormat format;
    if (Action == rvActionFontColor1)
      format.setForeground(brush);
    else
      format.setBackground(brush);
    RvMergeCharFormat(Edit, format);
    return;
  }
  QTextCursor cursor = Edit->textCursor();
  if (Action == rvActionFillColor1 && cursor.currentTable()) {
    QTextTable* table = cursor.currentTable();
    // Without a cell selection the single cell under the caret is coloured, as rows and columns
    // stay 1.
    int row = 0, rows = 1, column = 0, columns = 1;
    if (cursor.hasComplexSelection()) {
      cursor.selectedTableCells(&row, &rows, &column, &columns);
    } else {
      const QTextTableCell cell = table->cellAt(cursor);
      row = cell.row();
      column = cell.column();
    }
    // All cell changes form one undo step.
    cursor.beginEditBlock();
    // Each position in the rectangle is visited; a merged cell spanning several positions is
    // returned by cellAt at each of them and receives the same format again.
    for (int r = row; r < row + rows; ++r)
      for (int c = column; c < column + columns; ++c) {
        QTextTableCell cell = table->cellAt(r, c);
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        if (Color.isValid())
          format.setBackground(Color);
        else
          format.clearBackground();
        cell.setFormat(format);
      }
    cursor.endEditBlock();
    return;
  }
  if (Action == rvActionParaColor1 || Action == rvActionFillColor1) {
    RvChangeBlocks(Edit, [&Color](QTextBlockFormat& Format) {
      if (Color.isValid())
        Format.setBackground(Color);
      else
        Format.clearBackground();
    });
    return;
  }
  if (Action == rvActionColor1) {
    QTextFrame* root = Edit->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    if (Color.isValid())
      format.setBackground(Color);
    else
      format.clearBackground();
    // The root frame change is wrapped as one undo step, and the document is then marked modified,
    // so a colour change alone counts as a change to the note.
    cursor.beginEditBlock();
    root->setFrameFormat(format);
    cursor.endEditBlock();
    Edit->document()->setModified(true);
  }
}

void TrvActions::PickColor(QAction* Action) {
  // The current colour is read from the selection for the text colours, from the root frame for
  // the document colour, and from the caret's block for the paragraph and fill colours; a brush
  // with no style becomes an invalid colour.
  const QTextCursor cursor = Edit->textCursor();
  QColor current;
  const auto colorOf = [](const QBrush& Brush) {
    return Brush.style() == Qt::NoBrush ? QColor() : Brush.color();
  };
  if (Action == rvActionFontColor1)
    current = colorOf(RvSelectionCharFormat(cursor).foreground());
  else if (Action == rvActionFontBackColor1)
    current = colorOf(RvSelectionCharFormat(cursor).background());
  else if (Action == rvActionColor1)
    current = colorOf(Edit->document()->rootFrame()->frameFormat().background());
  else
    current = colorOf(cursor.blockFormat().background());
  // The picker opens at the action's own tool button, which stays pressed meanwhile; from a
  // menu it opens at the mouse.
  auto* button = qobject_cast<QToolButton*>(Action->property("CallerControl").value<QObject*>());
  // A missing or hidden button passes a null anchor.
  QWidget* anchor = button && button->isVisible() ? button : nullptr;
  // Only the text colour offers Automatic; every other colour offers No Fill.
  const TRvColorDefault kind =
      Action == rvActionFontColor1 ? TRvColorDefault::Automatic : TRvColorDefault::NoFill;
  const std::optional<QColor> color = TRvColorPopup::Pick(anchor, current, kind);
  // A cancelled pick returns no value and changes nothing; an accepted invalid colour removes the
  // colour.
  if (color) ApplyColor(Action, *color);
}

TRvFindDialog* TrvActions::FindDialog() {
  // The find dialog is made once and kept for later searches; Localize updates it only when it
  // exists.
  if (!FFind) FFind = new TRvFindDialog(Edit, DialogParent());
  return FFind;
}

void TrvActions::Localize() {
  if (FFind) FFind->Localize();
}

void TrvActions::PasteSpecial() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Nothing happens without clipboard data in at least one form that paste special can offer.
  if (!data || RvAvailablePasteFormats(data).isEmpty()) return;
  TRvPasteSpecialDialog dialog(data, DialogParent());
  if (dialog.exec() != QDialog::Accepted) return;
  // The chosen form alone goes in, through the editor's own paste.
  auto* chosen = new QMimeData;
  switch (dialog.Choice()) {
  case TRvPasteFormat::Rtf:
    // The inner break leaves only the loop, after copying the first RTF type the clipboard holds;
    // the switch's own break follows.
    for (const QString& type : RvRtfMimeTypes())
      if (data->hasFormat(type)) {
        chosen->setData(type, data->data(type));
        break;
      }
    break;
  case TRvPasteFormat::Html:
    chosen->setHtml(data->html());
    break;
  case TRvPasteFormat::PlainText:
    chosen->setText(data->text());
    break;
  case TRvPasteFormat::Picture:
    chosen->setImageData(data->imageData());
    break;
  case TRvPasteFormat::Link:
    chosen->setUrls(data->urls());
    break;
  }
  Edit->PasteMimeData(chosen);
  // The temporary is deleted right after the paste, so PasteMimeData must not keep it.
  delete chosen;
}

void TrvActions::InsertHyperlink() {
  QTextCursor cursor = Edit->textCursor();
  QTextDocument* document = Edit->document();
  // The link at the caret is edited; else the selection becomes one; else one is typed.
  TRvLinkRange link = RvLinkAt(*document, cursor.selectionStart());
  if (link.IsEmpty() && !cursor.hasSelection() && cursor.position() > 0)
    link = RvLinkAt(*document, cursor.position() - 1);
  int from = cursor.selectionStart(), to = cursor.selectionEnd();
  // A link that is found widens the range to the whole link, from its Start to its End.
  if (!link.IsEmpty()) from = link.Start, to = link.End;
  QTextCursor range(document);
  range.setPosition(from);
  range.setPosition(to, QTextCursor::KeepAnchor);
  const QString text = range.selectedText();
  // Text with pictures, tables or line breaks is linked as it is, not retyped.
  const bool plain = !text.contains(QChar::ObjectReplacementCharacter) &&
                     !text.contains(QChar::ParagraphSeparator) &&
                     !text.contains(QChar::LineSeparator) && !range.hasComplexSelection();
  TRvHyperlinkDialog dialog(DialogParent());
  // A range that is not plain shows no text in the dialog.
  dialog.SetLink(plain ? text : QString(), link.Target, plain || from == to);
  if (dialog.exec() != QDialog::Accepted) return;
  range.beginEditBlock();
  // Removing strips link properties run by run; retyping happens when the range is empty or its
  // plain text was edited; otherwise each run keeps its own format and gains the target.
  if (dialog.RemoveLink()) {
    RvChangeRunsIn(range, [](const QTextCharFormat& Own) { return RvPlainFormat(Own); });
  } else if (from == to || (plain && dialog.Text() != text)) {
    const QTextCharFormat base =
        RvPlainFormat(from == to ? cursor.charFormat() : range.charFormat());
    range.insertText(dialog.Text(), RvLinkFormat(base, dialog.Target()));
    RvEndLink(range);
  } else {
    const QString target = dialog.Target();
    RvChangeRunsIn(range,
                   [&target](const QTextCharFormat& Own) { return RvLinkFormat(Own, target); });
  }
  range.endEditBlock();
  range.clearSelection();
  Edit->setTextCursor(range);
  // What is typed after the link is not part of it.
  if (Edit->currentCharFormat().isAnchor())
    Edit->setCurrentCharFormat(RvPlainFormat(Edit->currentCharFormat()));
}

void TrvActions::InsertHorizontalLine() {
  QTextCursor cursor = Edit->textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  // A new paragraph is made unless the caret sits in an empty block outside a list; a block of
  // length 1 is empty, its only character being the block separator.
  if (cursor.positionInBlock() > 0 || cursor.block().length() > 1 || cursor.currentList()) {
    // The line gets a paragraph of its own, before the text after the caret.
    cursor.insertBlock();
    // insertBlock leaves the caret in the new block, so stepping back puts it on the block that
    // will hold the line.
    cursor.movePosition(QTextCursor::PreviousBlock);
  }
  QTextBlockFormat line;
  // A rule across 100 percent of the width, marked by the block's trailing ruler property, which
  // UpdateStates and ItemProperties test for.
  line.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                   QTextLength(QTextLength::PercentageLength, 100));
  cursor.setBlockFormat(line);
  cursor.setCharFormat(QTextCharFormat());
  // The line's block leaves any list it was in.
  if (QTextList* list = cursor.currentList()) list->remove(cursor.block());
  // The caret moves to the paragraph after the line; at the document end a new one with default
  // formats is added, so the rule's format is not carried over into it.
  if (!cursor.movePosition(QTextCursor::NextBlock)) {
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  }
  cursor.endEditBlock();
  Edit->setTextCursor(cursor);
  // A link before the line does not reach past it.
  if (Edit->currentCharFormat().isAnchor())
    Edit->setCurrentCharFormat(RvPlainFormat(Edit->currentCharFormat()));
}

void TrvActions::TableProperties() {
  // Does nothing outside a table; the selected cells are taken before the dialog opens, and Apply
  // gets the same table and cell range.
  QTextCursor cursor = Edit->textCursor();
  QTextTable* current = RvCurrentTable(cursor);
  if (!current) return;
  const TRvCellRange cells = RvSelectedCells(cursor);
  TRvTablePropertiesDialog dialog(DialogParent());
  dialog.SetTable(current, cells);
  if (dialog.exec() == QDialog::Accepted) dialog.Apply(current, cells);
}

void TrvActions::ItemProperties() {
  // Tries a picture first, then a horizontal line block, then a table, the same three cases
  // UpdateStates checks when enabling this action.
  QTextCursor cursor = Edit->textCursor();
  if (const int at = PictureAt(cursor); at >= 0) {
    const QTextImageFormat image = FormatOfCharacter(*Edit->document(), at).toImageFormat();
    // The natural size comes from the picture's image resource; when that resource is not a QImage
    // its raw bytes are decoded instead.
    const QImage pixels = Edit->document()
                              ->resource(QTextDocument::ImageResource, QUrl(image.name()))
                              .value<QImage>();
    QByteArray bytes =
        Edit->document()->resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray();
    QSize natural = pixels.size();
    if (natural.isEmpty()) natural = QImage::fromData(bytes).size();
    TRvObjectDialog dialog(DialogParent());
    dialog.SetImage(image, natural);
    if (dialog.exec() != QDialog::Accepted) return;
    // A fresh cursor selects exactly the picture's character, so only that character receives the
    // changed format.
    QTextCursor one(Edit->document());
    one.setPosition(at);
    one.setPosition(at + 1, QTextCursor::KeepAnchor);
    one.mergeCharFormat(dialog.ChangedFormat());
    return;
  }
  if (cursor.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
    TRvObjectDialog dialog(DialogParent());
    dialog.SetLine(cursor.blockFormat());
    // The accepted line format is merged into the caret's block.
    if (dialog.exec() == QDialog::Accepted) cursor.mergeBlockFormat(dialog.ChangedLineFormat());
    return;
  }
  if (RvCurrentTable(cursor)) TableProperties();
}
