// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvHyperlinkDialog.h"

#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "qtkit/uRvTexts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Looks up Key in the HyperlinkDialog section of the editor's texts, so every caption of this
// dialog comes from one place.
QString Caption(const char* Key) {
  return RvText("HyperlinkDialog", Key);
}

} // namespace

// The constructor finishes with an empty SetLink, so the dialog starts with nothing to remove and
// with OK disabled until a target is typed.
TRvHyperlinkDialog::TRvHyperlinkDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvHyperlinkDialog");
  edText = RvNamed<QLineEdit>("edText", this);
  FTextLabel = RvNewBuddyLabel(edText);
  edTarget = RvNamed<QLineEdit>("edTarget", this);
  btnBrowse = RvNamed<QPushButton>("btnBrowse", this);
  cbRemove = RvNamed<QCheckBox>("cbRemove", this);

  auto* grid = new QGridLayout;
  grid->addWidget(FTextLabel, 0, 0);
  grid->addWidget(edText, 0, 1, 1, 2);
  FTargetLabel = RvAddLabelledRow(grid, 1, edTarget);
  grid->addWidget(btnBrowse, 1, 2);
  grid->addWidget(cbRemove, 2, 1, 1, 2);
  grid->setColumnMinimumWidth(1, 300);
  grid->setColumnStretch(1, 1);

  FButtons = new TRvDialogButtons(this);
  btnOK = FButtons->btnOK;
  btnCancel = FButtons->btnCancel;

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addWidget(FButtons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(edTarget, &QLineEdit::textChanged, this, &TRvHyperlinkDialog::UpdateState);
  connect(cbRemove, &QCheckBox::toggled, this, &TRvHyperlinkDialog::UpdateState);
  connect(btnBrowse, &QPushButton::clicked, this, &TRvHyperlinkDialog::Browse);

  Localize();
  SetLink(QString(), QString(), true);
}

void TRvHyperlinkDialog::Localize() {
  setWindowTitle(Caption("N10"));
  FTextLabel->setText(Caption("N20"));
  FTargetLabel->setText(Caption("N30"));
  cbRemove->setText(Caption("N40"));
  btnBrowse->setText(RvText("Buttons", "N80"));
  FButtons->Localize();
}

void TRvHyperlinkDialog::SetLink(const QString& LinkText, const QString& LinkTarget,
                                 bool TextEditable) {
  FTextEditable = TextEditable;
  edText->setText(LinkText);
  edTarget->setText(LinkTarget);
  // Unchecking here keeps a removal chosen in an earlier showing from carrying over when the
  // dialog is reused.
  cbRemove->setChecked(false);
  // Only a link that exists can be removed.
  cbRemove->setEnabled(!LinkTarget.trimmed().isEmpty());
  UpdateState();
  edTarget->setFocus();
}

QString TRvHyperlinkDialog::Text() const {
  const QString text = edText->text();
  // A blank or all-space text gives the target, e.g. "  " with target "a.html" gives "a.html";
  // text with any non-blank character comes back untrimmed.
  return text.trimmed().isEmpty() ? Target() : text;
}

QString TRvHyperlinkDialog::Target() const {
  QString target = edTarget->text();
  static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
  target.remove(lineBreaks);
  return target.trimmed();
}

bool TRvHyperlinkDialog::RemoveLink() const {
  // A checked box counts only while enabled, that is only when SetLink was given a non-blank
  // target.
  return cbRemove->isEnabled() && cbRemove->isChecked();
}

// Runs on every target edit and removal toggle; OK needs the cleaned target to be non-empty, so a
// target of blanks alone leaves it disabled.
void TRvHyperlinkDialog::UpdateState() {
  const bool removing = RemoveLink();
  edText->setEnabled(FTextEditable && !removing);
  edTarget->setEnabled(!removing);
  btnBrowse->setEnabled(!removing);
  btnOK->setEnabled(removing || !Target().isEmpty());
}

void TRvHyperlinkDialog::Browse() {
  // Starts the file dialog at the current target; cancelling returns an empty name and leaves the
  // target as it was.
  const QString file = QFileDialog::getOpenFileName(this, Caption("N10"), Target());
  if (!file.isEmpty()) edTarget->setText(file);
}
