// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/window/RVMain.h"

#include "core/uGlobals.h"
#include "editor/actions/RVdmActions.h"
#include "editor/dialogs/uRvNoteLinkDialog.h"
#include "editor/editing/uRvFormat.h"
#include "editor/editing/uRvLinks.h"
#include "editor/ruler/uRvRuler.h"
#include "editor/spelling/uRvSpelling.h"
#include "editor/window/uRichViewEdit.h"
#include "model/uQVAllData.h"
#include "model/uQVNoteLinks.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uRvTexts.h"
#include "richtext/uRtfDocumentSink.h"
#include "richtext/uRtfWriter.h"
#include "settings/uQVLanguage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The editor is created first, since the actions and the spelling work on it. Both must exist
// before the toolbar and menus are built, because those take their actions.
TFormRVMain::TFormRVMain(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FormRVMain");
  RichViewEdit1 = new TRichViewEdit(this);
  Actions = new TrvActions(RichViewEdit1, this);
  // TRvSpelling takes the editor as its QObject parent, so it goes with the editor.
  Spelling = new TRvSpelling(RichViewEdit1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* ruler = new TRvRuler(RichViewEdit1, this);
  RVRuler1 = ruler;
  // A request from the ruler opens the same paragraph dialog as the menu command.
  connect(ruler, &TRvRuler::ParagraphDialogRequested, this,
          [this] { Actions->rvActionParagraph1->trigger(); });
  layout->addWidget(ruler);
  // Only the editor stretches; the ruler and the status bar keep their heights.
  layout->addWidget(RichViewEdit1, 1);
  layout->addWidget(StatusBar1);

  CreateToolBar();
  CreateMenus();
  CreatePopupMenu();
  connect(RichViewEdit1, &QTextEdit::currentCharFormatChanged, this,
          &TFormRVMain::CurTextStyleChanged);
  // The boxes show the selection's format, which a selection made backwards changes without
  // changing the caret's.
  connect(RichViewEdit1, &QTextEdit::selectionChanged, this, &TFormRVMain::CurTextStyleChanged);
  connect(Actions, &TrvActions::PageSetupRequested, this, &TFormRVMain::PageSetupRequested);
  connect(RichViewEdit1, &TRichViewEdit::NoteLinkClicked, this, &TFormRVMain::NoteLinkClicked);
  // Texts are set once every menu exists. The font boxes are then filled for the initial caret
  // format.
  LocalizeEditor();
  CurTextStyleChanged();
}

void TFormRVMain::CreateToolBar() {
  ToolBar2 = new QToolBar("ToolBar2", this);
  ToolBar2->setObjectName("ToolBar2");
  // Small icons, as formatting bars have: at the first start size of 800 pixels every button
  // is shown, none behind an overflow arrow.
  ToolBar2->setIconSize(QSize(16, 16));
  cmbFont = new QComboBox(ToolBar2);
  cmbFont->setObjectName("cmbFont");
  cmbFont->setAccessibleName("Font name");
  // The boxes are editable, without completion, and never add typed text to their lists. Typed
  // names and sizes are applied only by cmbFontClick and cmbFontSizeClick.
  cmbFont->setEditable(true);
  cmbFont->setCompleter(nullptr);
  cmbFont->setInsertPolicy(QComboBox::NoInsert);
  cmbFont->setFixedWidth(145);
  cmbFont->addItems(QFontDatabase::families());
  cmbFontSize = new QComboBox(ToolBar2);
  cmbFontSize->setObjectName("cmbFontSize");
  cmbFontSize->setAccessibleName("Font size");
  cmbFontSize->setEditable(true);
  cmbFontSize->setCompleter(nullptr);
  cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
  cmbFontSize->setFixedWidth(56);
  // The filter goes on each box and on its line edit. Keys reach the line edit, and focus loss
  // reaches the box.
  for (QComboBox* box : {cmbFont, cmbFontSize}) {
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
  }
  // A pick from a list is applied at once.
  connect(cmbFont, &QComboBox::activated, this, [this] { cmbFontClick(); });
  connect(cmbFontSize, &QComboBox::activated, this, [this] { cmbFontSizeClick(); });

  TrvActions* a = Actions;
  ToolBar2->addWidget(cmbFont);
  ToolBar2->addWidget(cmbFontSize);
  ToolBar2->addActions({a->rvActionFontBold1, a->rvActionFontItalic1, a->rvActionFontUnderline1,
                        a->rvActionFontStrikeout1, a->rvActionFontOverline1});
  ToolBar2->addSeparator();
  ToolBar2->addActions({a->rvActionUndo1, a->rvActionRedo1});
  ToolBar2->addSeparator();
  ToolBar2->addActions({a->rvActionFontGrowOnePoint1, a->rvActionFontShrinkOnePoint1});
  ToolBar2->addSeparator();
  ToolBar2->addActions({a->rvActionFontColor1, a->rvActionFontBackColor1});
  ToolBar2->addSeparator();
  ToolBar2->addActions({a->rvActionAlignLeft1, a->rvActionAlignCenter, a->rvActionAlignRight1,
                        a->rvActionAlignJustify1});
  ToolBar2->addSeparator();
  ToolBar2->addActions({a->rvActionParaBullets1, a->rvActionParaNumbering1});
  ToolBar2->addSeparator();
  ToolBar2->addActions({a->rvActionIndentDec1, a->rvActionIndentInc1});
  ToolBar2->addSeparator();
  ToolBar2->addAction(a->rvActionParaColor1);
  // The colour actions open their picker at their own button.
  const auto caller = [this](QAction* Action, const char* Name) {
    // widgetForAction finds a button only for an action already on the bar, so these calls follow
    // the addAction lines. An action without a tool button is left as it is.
    auto* button = qobject_cast<QToolButton*>(ToolBar2->widgetForAction(Action));
    if (!button) return;
    button->setObjectName(QLatin1String(Name));
    Actions->SetCallerControl(Action, button);
  };
  caller(a->rvActionFontColor1, "ToolButton36");
  caller(a->rvActionFontBackColor1, "ToolButton38");
  caller(a->rvActionParaColor1, "ToolButton39");
}

void TFormRVMain::CreateMenus() {
  TrvActions* a = Actions;
  // Each menu gets an object name. Style and Size are parented to the Font menu, where they appear
  // as submenus.
  const auto menu = [this](const char* Name, QWidget* Parent) {
    auto* m = new QMenu(Parent);
    m->setObjectName(QLatin1String(Name));
    return m;
  };
  mmEdit = menu("mmEdit", this);
  mmEdit->addActions({a->rvActionUndo1, a->rvActionRedo1});
  mmEdit->addSeparator();
  mmEdit->addActions({a->rvActionCut1, a->rvActionCopy1, a->rvActionPaste1});
  mmEdit->addSeparator();
  mmEdit->addActions({a->rvActionFind1, a->rvActionFindNext1, a->rvActionReplace1});
  mmEdit->addSeparator();
  mmEdit->addAction(a->rvActionCharCase1);
  mmEdit->addSeparator();
  mmEdit->addActions({a->rvActionInsertPageBreak1, a->rvActionRemovePageBreak1});
  mmEdit->addSeparator();
  mmEdit->addAction(a->rvActionSelectAll1);

  mmFont = menu("mmFont", this);
  mmFont->addActions({a->rvActionFonts1, a->rvActionFontEx1});
  mmFont->addSeparator();
  mmStyle = menu("mmStyle", mmFont);
  mmStyle->addActions({a->rvActionFontBold1, a->rvActionFontItalic1, a->rvActionFontStrikeout1});
  mmStyle->addSeparator();
  mmStyle->addActions({a->rvActionFontAllCaps1, a->rvActionFontOverline1});
  mmFont->addMenu(mmStyle);
  mmSize = menu("mmSize", mmFont);
  mmSize->addActions({a->rvActionFontShrink1, a->rvActionFontGrow1});
  mmSize->addSeparator();
  mmSize->addActions({a->rvActionFontShrinkOnePoint1, a->rvActionFontGrowOnePoint1});
  mmFont->addMenu(mmSize);
  mmFont->addActions({a->rvActionFontColor1, a->rvActionFontBackColor1});

  mmPara = menu("mmPara", this);
  mmPara->addActions({a->rvActionParagraph1, a->rvActionParaBorder1});
  mmPara->addSeparator();
  mmPara->addActions({a->rvActionAlignLeft1, a->rvActionAlignCenter, a->rvActionAlignRight1,
                      a->rvActionAlignJustify1});
  mmPara->addSeparator();
  mmPara->addActions({a->rvActionParaList1, a->rvActionParaBullets1, a->rvActionParaNumbering1});
  mmPara->addSeparator();
  mmPara->addAction(a->rvActionWordWrap1);
  mmPara->addSeparator();
  mmPara->addActions({a->rvActionIndentDec1, a->rvActionIndentInc1});
  mmPara->addSeparator();
  mmPara->addActions(
      {a->rvActionLineSpacing1001, a->rvActionLineSpacing1501, a->rvActionLineSpacing2001});
  mmPara->addSeparator();
  mmPara->addAction(a->rvActionParaColor1);

  mmFormat = menu("mmFormat", this);
  mmFormat->addActions({a->rvActionBackground1, a->rvActionColor1});
  mmFormat->addSeparator();
  mmFormat->addActions({a->rvActionFillColor1, a->rvActionItemProperties1});
  mmFormat->addSeparator();
  mmFormat->addAction(Spelling->acCheckSpelling);
}

void TFormRVMain::CreatePopupMenu() {
  TrvActions* a = Actions;
  RVAPopupMenu1 = new QMenu(this);
  RVAPopupMenu1->setObjectName("RVAPopupMenu1");
  RVAPopupMenu1->addActions(
      {a->rvActionCut1, a->rvActionCopy1, a->rvActionPaste1, a->rvActionPasteSpecial1});
  RVAPopupMenu1->addSeparator();
  RVAPopupMenu1->addActions({a->rvActionFonts1, a->rvActionParagraph1, a->rvActionParaList1});
  RVAPopupMenu1->addSeparator();
  // Submenus are created with empty titles, which LocalizeEditor fills in.
  FInsertMenu = RVAPopupMenu1->addMenu(QString());
  FInsertMenu->setObjectName("mmInsert");
  acInsertNoteLink = new QAction(this);
  acInsertNoteLink->setObjectName("acInsertNoteLink");
  connect(acInsertNoteLink, &QAction::triggered, this, &TFormRVMain::acInsertNoteLinkExecute);
  FInsertMenu->addActions({a->rvActionInsertPicture1, a->rvActionInsertHyperlink1, acInsertNoteLink,
                           a->rvActionInsertTable1, a->rvActionInsertHLine1,
                           a->rvActionInsertSymbol1, a->rvActionInsertFile1});
  FTableMenu = RVAPopupMenu1->addMenu(QString());
  FTableMenu->setObjectName("mmTable");
  FTableMenu->addActions({a->rvActionTableInsertRowsAbove1, a->rvActionTableInsertRowsBelow1,
                          a->rvActionTableInsertColLeft1, a->rvActionTableInsertColRight1});
  FTableMenu->addSeparator();
  FTableMenu->addActions(
      {a->rvActionTableDeleteRows1, a->rvActionTableDeleteCols1, a->rvActionTableDeleteTable1});
  FTableMenu->addSeparator();
  FTableMenu->addActions({a->rvActionTableMergeCells1, a->rvActionTableSplitCells1});
  FTableMenu->addSeparator();
  FTableMenu->addActions({a->rvActionTableSelectTable1, a->rvActionTableSelectRows1,
                          a->rvActionTableSelectCols1, a->rvActionTableSelectCell1});
  FTableMenu->addSeparator();
  FCellAlignMenu = FTableMenu->addMenu(QString());
  FCellAlignMenu->setObjectName("mmCellAlign");
  FCellAlignMenu->addActions({a->rvActionTableCellVAlignTop1, a->rvActionTableCellVAlignMiddle1,
                              a->rvActionTableCellVAlignBottom1,
                              a->rvActionTableCellVAlignDefault1});
  FCellBorderMenu = FTableMenu->addMenu(QString());
  FCellBorderMenu->setObjectName("mmCellBorders");
  FCellBorderMenu->addActions({a->rvActionTableCellLeftBorder1, a->rvActionTableCellRightBorder1,
                               a->rvActionTableCellTopBorder1, a->rvActionTableCellBottomBorder1,
                               a->rvActionTableCellAllBorders1, a->rvActionTableCellNoBorders1});
  FTableMenu->addSeparator();
  FTableMenu->addAction(a->rvActionTableProperties1);
  RVAPopupMenu1->addSeparator();
  RVAPopupMenu1->addAction(a->rvActionItemProperties1);
  // The spelling entries and the table submenu are brought up to date each time, just before the
  // menu shows.
  connect(RVAPopupMenu1, &QMenu::aboutToShow, this, &TFormRVMain::UpdatePopupMenu);
  RichViewEdit1->PopupMenu = RVAPopupMenu1;
}

void TFormRVMain::UpdatePopupMenu() {
  // Action states are updated before the spelling entries are put at the top.
  Actions->UpdateStates();
  Spelling->FillMenu(RVAPopupMenu1);
  // The table commands are offered inside a table only.
  FTableMenu->menuAction()->setVisible(RichViewEdit1->textCursor().currentTable() != nullptr);
}

QList<QMenu*> TFormRVMain::Menus() const {
  return {mmEdit, mmFont, mmPara, mmFormat};
}

std::string TFormRVMain::GetNoteText() const {
  return WriteRtfDocument(*RichViewEdit1->document());
}

std::int32_t TFormRVMain::EditedNote() const {
  // Returns zero when no note is loaded or when the text has not changed since loading.
  return FNote && RichViewEdit1->document()->isModified() ? FNote : 0;
}

std::int64_t TFormRVMain::EditedRevision() const {
  // The load count sits above the document's revision, so loading another note changes the value
  // even when revisions start over. Three loads at revision 7 give 3·2^32 + 7.
  return (FLoads << 32) + RichViewEdit1->document()->revision();
}

std::string TFormRVMain::EditedText() const {
  // Read as it is, without storing it: the editor's state stays the user's.
  return EditedNote() ? GetNoteText() : std::string();
}

void TFormRVMain::SetNoteText(const std::string& Text, std::int32_t Note) {
  FNote = Note;
  // FLoads rises before loading, so EditedRevision already differs for the new document.
  ++FLoads;
  // Loading a note is no editing step: it can neither be undone nor mark the text modified.
  RichViewEdit1->LoadDocument(
      [&Text](QTextDocument& Document) { LoadRtfDocument(Document, Text); });
  // Any pointer shape set on the viewport for the previous document is dropped.
  RichViewEdit1->viewport()->unsetCursor();
  // The swapped document announces no new caret format: the boxes and buttons are told.
  CurTextStyleChanged();
  Actions->UpdateStates();
}

void TFormRVMain::SetReadOnly(bool ReadOnly) {
  RichViewEdit1->setReadOnly(ReadOnly);
  // The caret still moves and selects from the keyboard: a read-only note is still read.
  if (ReadOnly)
    RichViewEdit1->setTextInteractionFlags(RichViewEdit1->textInteractionFlags() |
                                           Qt::TextSelectableByKeyboard);
  // The font boxes are turned off too, because they would change the text.
  cmbFont->setEnabled(!ReadOnly);
  cmbFontSize->setEnabled(!ReadOnly);
}

void TFormRVMain::SetLanguage(const std::string& Code) {
  // The code is set first, because every text below is read again in that language.
  SetRvLanguageCode(Code);
  LocalizeEditor();
}

void TFormRVMain::LocalizeEditor() {
  mmEdit->setTitle(RvText("Menu", "N10"));
  mmFont->setTitle(RvText("Menu", "N20"));
  mmSize->setTitle(RvText("Menu", "N30"));
  mmStyle->setTitle(RvText("Menu", "N40"));
  mmPara->setTitle(RvText("Menu", "N50"));
  mmFormat->setTitle(RvText("Menu", "N60"));
  FInsertMenu->setTitle(RvText("Menu", "N90"));
  acInsertNoteLink->setText(RvText("NoteLinks", "N10"));
  FTableMenu->setTitle(RvText("Menu", "N100"));
  FCellAlignMenu->setTitle(RvText("Menu", "N110"));
  FCellBorderMenu->setTitle(RvText("Menu", "N120"));
  RVRuler1->Localize();
  Actions->Localize();
  Spelling->Localize();
  // Only objects named with the "rvAction" prefix are captioned; rfind at position 0 tests for the
  // prefix.
  for (QAction* action : Actions->findChildren<QAction*>()) {
    const std::string name = StdStr(action->objectName());
    if (name.rfind("rvAction", 0) != 0) continue;
    // Every caption is set anew from the language document, so suffixes never pile up.
    QString caption = RvText(name, "N10");
    // The two font commands get an extra suffix from the Menu section.
    if (action == Actions->rvActionFonts1) caption += RvText("Menu", "N70");
    if (action == Actions->rvActionFontEx1) caption += RvText("Menu", "N80");
    action->setText(caption);
    const std::string hint = StdStr(RvText(name, "H10"));
    // One hint text is split into a short tooltip and a long status tip.
    action->setToolTip(QStr(GetShortHint(hint)));
    action->setStatusTip(QStr(GetLongHint(hint)));
  }
}

void TFormRVMain::ShowPage(double PageWidthMm, double LeftMarginMm, double RightMarginMm) {
  RVRuler1->SetPage(PageWidthMm, LeftMarginMm, RightMarginMm);
}

void TFormRVMain::FillSizes(const QString& Family) {
  // A family the font database does not know gives no sizes, and the standard list is used
  // instead.
  QList<int> sizes = QFontDatabase::pointSizes(Family);
  if (sizes.isEmpty()) sizes = RvStandardSizes();
  // clear() empties the edit text, so the text the box showed is put back afterwards.
  const QString text = cmbFontSize->currentText();
  cmbFontSize->clear();
  for (int size : sizes)
    cmbFontSize->addItem(QString::number(size));
  cmbFontSize->setEditText(text);
}

void TFormRVMain::CurTextStyleChanged() {
  // The flag tells the box handlers that code is setting the boxes, not the user.
  UpdatingFontBoxes = true;
  const QTextCharFormat format = RvSelectionCharFormat(RichViewEdit1->textCursor());
  const QFont font = format.font().resolve(RichViewEdit1->document()->defaultFont());
  const QStringList families = format.fontFamilies().toStringList();
  // A family set in the format wins. Otherwise the family of the format's font, resolved against
  // the document's default font, is shown.
  const QString family = families.isEmpty() ? font.family() : families.first();
  const int index = cmbFont->findText(family, Qt::MatchFixedString);
  // A family missing from the list gives index -1, so there is no current entry; the edit text
  // still shows its name.
  cmbFont->setCurrentIndex(index);
  cmbFont->setEditText(family);
  FillSizes(family);
  // A format without its own size (0) takes the resolved font's size. A size of 10.5 points shows
  // as 11.
  const qreal size = format.fontPointSize() > 0 ? format.fontPointSize() : font.pointSizeF();
  const QString sizeText = QString::number(qRound(size));
  // The list's current entry agrees with the text, so that the box, when left, has no choice
  // of its own to report.
  cmbFontSize->setCurrentIndex(cmbFontSize->findText(sizeText));
  cmbFontSize->setEditText(sizeText);
  // What is shown now is remembered, so leaving a box unchanged applies nothing.
  FShownFont = cmbFont->currentText();
  FShownSize = cmbFontSize->currentText();
  UpdatingFontBoxes = false;
}

void TFormRVMain::cmbFontClick() {
  // The choice in the list, or what was typed.
  QString name = cmbFont->currentText().trimmed();
  // Changes made while the boxes are being set by code are not taken as the user's choice.
  if (UpdatingFontBoxes) return;
  // FillSizes runs under the flag, so refilling the size box is not taken as a choice.
  UpdatingFontBoxes = true;
  FillSizes(name);
  UpdatingFontBoxes = false;
  // MatchFixedString ignores case, so typing "arial" applies the name as the list spells it. A
  // name that is not in the list beeps and changes nothing.
  const int index = cmbFont->findText(name, Qt::MatchFixedString);
  if (index < 0) {
    QApplication::beep();
  } else {
    cmbFont->setCurrentIndex(index);
    Actions->ApplyFontName(cmbFont->itemText(index));
  }
  // The boxes show the text's font again, also after a rejected name.
  CurTextStyleChanged();
  RichViewEdit1->setFocus();
}

void TFormRVMain::cmbFontSizeClick() {
  if (UpdatingFontBoxes) return;
  bool number = false;
  // Only whole numbers from 1 to 1638 are applied. Entries such as "12.5", "0" or words beep.
  const int size = cmbFontSize->currentText().trimmed().toInt(&number);
  if (!number || size < 1 || size > 1638)
    QApplication::beep();
  else
    Actions->ApplyFontSize(size);
  CurTextStyleChanged();
  RichViewEdit1->setFocus();
}

bool TFormRVMain::eventFilter(QObject* Watched, QEvent* Event) {
  const bool fontBox = Watched == cmbFont || Watched == cmbFont->lineEdit();
  const bool sizeBox = Watched == cmbFontSize || Watched == cmbFontSize->lineEdit();
  if (fontBox || sizeBox) {
    if (Event->type() == QEvent::KeyPress) {
      // Enter and Escape are consumed, so the box does not handle them further.
      const int key = static_cast<QKeyEvent*>(Event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter applies what the box holds and goes back to the text.
        fontBox ? cmbFontClick() : cmbFontSizeClick();
        return true;
      }
      if (key == Qt::Key_Escape) {
        CurTextStyleChanged();
        RichViewEdit1->setFocus();
        return true;
      }
    } else if (Event->type() == QEvent::FocusOut &&
               (Watched == cmbFont || Watched == cmbFontSize)) {
      // The box holds the focus for its line edit, which hears of losing it only from the box.
      const auto reason = static_cast<QFocusEvent*>(Event)->reason();
      // Leaving the box applies it, unless the focus only went into the box's own list.
      // An unchanged box changes nothing: merely passing through it must not touch the text.
      const bool changed =
          fontBox ? cmbFont->currentText() != FShownFont : cmbFontSize->currentText() != FShownSize;
      if (reason != Qt::PopupFocusReason && changed) fontBox ? cmbFontClick() : cmbFontSizeClick();
    }
  }
  // Events not consumed above go on to the default handling.
  return QWidget::eventFilter(Watched, Event);
}

void TFormRVMain::acInsertNoteLinkExecute() {
  // Inserting needs the loaded data with its notes root, and an editable text.
  const TQVBaseData* root = AllData ? AllData->GetNoticeRoot() : nullptr;
  if (!root || RichViewEdit1->isReadOnly()) return;
  TRvNoteLinkDialog dialog(*root, this);
  // A chosen ID of 0 means nothing was picked.
  if (dialog.exec() != QDialog::Accepted || !dialog.ChosenID()) return;
  const TQVBaseData* note = AllData->FindByID(dialog.ChosenID());
  // The ID must still name a notice before the cast.
  if (!note || !note->IsNotice()) return;
  InsertNoteLink(note->ID, QString::fromStdString(static_cast<const TQVNotice*>(note)->Caption()));
}

void TFormRVMain::InsertNoteLink(std::int32_t ID, const QString& Text) {
  const QString target = QString::fromStdString(NoteLinkTarget(ID));
  QTextCursor cursor = RichViewEdit1->textCursor();
  // The whole link goes in as one undo step.
  cursor.beginEditBlock();
  if (cursor.hasSelection()) {
    // Only the link's own properties: the selection keeps its fonts.
    cursor.mergeCharFormat(RvLinkFormat(QTextCharFormat(), target));
  } else {
    // A note without caption still gets a link one can see and click.
    cursor.insertText(Text.isEmpty() ? target : Text, RvLinkFormat(cursor.charFormat(), target));
    RvEndLink(cursor);
  }
  cursor.endEditBlock();
  // The editor takes this cursor, so the caret ends where the edit left it.
  RichViewEdit1->setTextCursor(cursor);
  RichViewEdit1->setFocus();
}
