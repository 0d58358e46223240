// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvFindDialog.h"

#include "editor/dialogs/uRvDialogWidgets.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"
#include "settings/uQVCountText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A longer selection is not what anybody means to search for.
constexpr int MaxTakenSelection = 200;

// Text(key) gives this dialog's caption or message for key; Localize, NotFound and the replace
// count all use it.
constexpr TQVTexts Text = EditorTexts("FindDialog");

} // namespace

TRvFindDialog::TRvFindDialog(QTextEdit* Edit, QWidget* Parent) : QDialog(Parent), FEdit(Edit) {
  setObjectName("RvFindDialog");
  // Non-modal, so the editor stays usable while the window is open and Find Next can be pressed
  // between edits.
  setModal(false);

  edFind = RvNamed<QLineEdit>("edFind", this);
  edReplace = RvNamed<QLineEdit>("edReplace", this);

  cbMatchCase = RvNamed<QCheckBox>("cbMatchCase", this);
  cbWholeWords = RvNamed<QCheckBox>("cbWholeWords", this);
  gbDirection = RvNamed<QGroupBox>("gbDirection", this);
  rbUp = RvNamed<QRadioButton>("rbUp", gbDirection);
  rbDown = RvNamed<QRadioButton>("rbDown", gbDirection);
  // Down is the starting direction; Options reads only rbUp, so the search runs forward unless Up
  // is checked.
  rbDown->setChecked(true);
  auto* direction = new QHBoxLayout(gbDirection);
  direction->addWidget(rbUp);
  direction->addWidget(rbDown);

  btnFindNext = RvNamed<QPushButton>("btnFindNext", this);
  // As the default button, Find Next runs when Enter is pressed in either text box.
  btnFindNext->setDefault(true);
  btnReplace = RvNamed<QPushButton>("btnReplace", this);
  btnReplaceAll = RvNamed<QPushButton>("btnReplaceAll", this);
  btnClose = RvNamed<QPushButton>("btnClose", this);

  auto* fields = new QGridLayout;
  FFindLabel = RvAddLabelledRow(fields, 0, edFind);
  FReplaceLabel = RvAddLabelledRow(fields, 1, edReplace);
  fields->setColumnMinimumWidth(1, 220);
  auto* checks = new QVBoxLayout;
  checks->addWidget(cbMatchCase);
  checks->addWidget(cbWholeWords);
  checks->addStretch();
  auto* options = new QHBoxLayout;
  options->addLayout(checks);
  options->addWidget(gbDirection, 0, Qt::AlignBottom);
  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(options);
  left->addStretch();
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnFindNext);
  buttons->addWidget(btnReplace);
  buttons->addWidget(btnReplaceAll);
  buttons->addWidget(btnClose);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  // With a fixed size constraint the window follows its layout, so hiding the replace row and
  // buttons in ShowMode shrinks it and showing them grows it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(edFind, &QLineEdit::textChanged, this, &TRvFindDialog::UpdateButtons);
  connect(btnFindNext, &QPushButton::clicked, this, &TRvFindDialog::FindNext);
  connect(btnReplace, &QPushButton::clicked, this, &TRvFindDialog::Replace);
  connect(btnReplaceAll, &QPushButton::clicked, this, &TRvFindDialog::ReplaceAll);
  // reject only hides the window; the dialog object and its fields stay for the next ShowFind or
  // ShowReplace.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

  // Localize reads FReplaceMode, still false here; ShowMode then hides the replace controls, and
  // UpdateButtons disables the buttons because edFind starts empty.
  Localize();
  ShowMode(false);
  UpdateButtons();
}

void TRvFindDialog::Localize() {
  // The title follows the current mode, so a language change while in replace mode keeps the
  // replace title.
  setWindowTitle(Text(FReplaceMode ? "N20" : "N10"));
  FFindLabel->setText(Text("N30"));
  FReplaceLabel->setText(Text("N40"));
  cbMatchCase->setText(Text("N50"));
  cbWholeWords->setText(Text("N60"));
  gbDirection->setTitle(Text("N70"));
  rbUp->setText(Text("N80"));
  rbDown->setText(Text("N90"));
  btnFindNext->setText(Text("N100"));
  btnReplace->setText(Text("N110"));
  btnReplaceAll->setText(Text("N120"));
  btnClose->setText(RvText("Buttons", "N30"));
}

// Only visibility and title change; edReplace keeps its text while hidden, so switching back to
// replace shows it again.
void TRvFindDialog::ShowMode(bool Replace) {
  FReplaceMode = Replace;
  FReplaceLabel->setVisible(Replace);
  edReplace->setVisible(Replace);
  btnReplace->setVisible(Replace);
  btnReplaceAll->setVisible(Replace);
  setWindowTitle(Text(Replace ? "N20" : "N10"));
}

// A selection is taken only when it has 1 to MaxTakenSelection characters and no paragraph or line
// separator, object replacement or control character; otherwise edFind keeps its previous text.
// selectedText marks paragraph breaks with the paragraph separator, which is how multi-line
// selections are caught.
void TRvFindDialog::TakeSelection() {
  // FEdit is a QPointer, so it becomes null once the editor is destroyed.
  if (!FEdit) return;
  const QString selected = FEdit->textCursor().selectedText();
  if (selected.isEmpty() || selected.size() > MaxTakenSelection) return;
  for (const QChar ch : selected)
    if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator ||
        ch == QChar::ObjectReplacementCharacter || ch.category() == QChar::Other_Control)
      return;
  edFind->setText(selected);
}

void TRvFindDialog::ShowFind() {
  ShowWindow(false);
}

void TRvFindDialog::ShowReplace() {
  ShowWindow(true);
}

// The mode is set before the selection is taken and the window shown; show, raise and
// activateWindow also bring forward a window that is already open, and selecting all lets typing
// replace the old search text.
void TRvFindDialog::ShowWindow(bool Replace) {
  ShowMode(Replace);
  TakeSelection();
  show();
  raise();
  activateWindow();
  edFind->setFocus();
  edFind->selectAll();
}

TRvSearchOptions TRvFindDialog::Options() const {
  TRvSearchOptions options;
  options.Text = edFind->text();
  options.MatchCase = cbMatchCase->isChecked();
  options.WholeWords = cbWholeWords->isChecked();
  options.Backward = rbUp->isChecked();
  return options;
}

// The replace buttons are enabled along with Find Next even while hidden, so they are already
// right when replace mode is shown.
void TRvFindDialog::UpdateButtons() {
  const bool any = !edFind->text().isEmpty();
  btnFindNext->setEnabled(any);
  btnReplace->setEnabled(any);
  btnReplaceAll->setEnabled(any);
}

void TRvFindDialog::Remember(const TRvSearchOptions& Options) {
  FLast = Options;
  FHaveLast = true;
}

void TRvFindDialog::NotFound() {
  ShowInfo(Text("N130"));
}

// The search is remembered before it runs, so F3 repeats it even when this one finds nothing.
bool TRvFindDialog::FindNext() {
  const TRvSearchOptions options = Options();
  if (options.Text.isEmpty()) return false;
  Remember(options);
  if (RvFindNext(FEdit, options)) return true;
  NotFound();
  return false;
}

bool TRvFindDialog::Replace() {
  const TRvSearchOptions options = Options();
  if (options.Text.isEmpty() || !FEdit) return false;
  Remember(options);
  // In a read-only editor nothing is replaced, but the search still moves on to the next hit.
  if (!FEdit->isReadOnly()) {
    QTextCursor cursor = FEdit->textCursor();
    // Only a selection that is itself a hit is replaced, so the first press on an unselected text
    // just finds and the second one replaces.
    if (RvSelectionMatches(cursor, options)) {
      RvReplaceSelection(cursor, edReplace->text(), options.Backward);
      // The cursor is a copy; setting it back makes the editor's cursor the one the replacement
      // left, so the following search starts from there.
      FEdit->setTextCursor(cursor);
    }
  }
  if (RvFindNext(FEdit, options)) return true;
  NotFound();
  return false;
}

int TRvFindDialog::ReplaceAll() {
  const TRvSearchOptions options = Options();
  if (options.Text.isEmpty() || !FEdit) return 0;
  Remember(options);
  // A count of zero is reported as not found; any other count is shown in the replacements
  // message.
  const int count = RvReplaceAll(FEdit, options, edReplace->text());
  if (count == 0)
    NotFound();
  else
    ShowInfo(RvCountText(ReplacementsCountText, static_cast<std::uint64_t>(count)));
  return count;
}

// Repeats FLast, not the current controls, so edits in the window take effect only when one of its
// buttons is pressed; with nothing remembered, the find window opens and false is returned.
bool TRvFindDialog::FindNextAgain() {
  if (!FHaveLast || FLast.Text.isEmpty()) {
    ShowFind();
    return false;
  }
  if (RvFindNext(FEdit, FLast)) return true;
  NotFound();
  return false;
}
