// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uOpenFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TOpenFile::TOpenFile(QWidget* Parent)
    : QWidget(Parent), FLabel(new QLabel(this)), FEdit(new QLineEdit(this)),
      FButton(new QToolButton(this)) {
  FLabel->setObjectName("Label");
  FEdit->setObjectName("Edit");
  FButton->setObjectName("Button");
  // The starting width of 150 matches the field width assumed by sizeHint; Arrange sets the real
  // geometry right after.
  FEdit->resize(150, 21);
  FButton->setText(QStringLiteral("..."));
  // Tab never stops on the button; focus stays on the edit field.
  FButton->setFocusPolicy(Qt::NoFocus);
  FButton->setAutoRaise(true);
  FLabel->setBuddy(FEdit);
  // Focusing the whole control focuses the edit field.
  setFocusProxy(FEdit);
  // Fires for typed text and for text set by SetFileName or Browse alike.
  connect(FEdit, &QLineEdit::textChanged, this, [this] { emit Changed(this); });
  connect(FButton, &QToolButton::clicked, this, &TOpenFile::Browse);
  Arrange();
}

QString TOpenFile::Caption() const {
  return FLabel->text();
}

void TOpenFile::SetCaption(const QString& Text) {
  FLabel->setText(Text);
  // A new caption changes the label's width, so the field and button must move.
  Arrange();
}

QString TOpenFile::FileName() const {
  return FEdit->text();
}

void TOpenFile::SetFileName(const QString& Name) {
  FEdit->setText(Name);
}

QSize TOpenFile::sizeHint() const {
  // E.g. a 60-pixel label gives 60 + 5 + 150 + 25 = 240 wide.
  return {FLabel->sizeHint().width() + LabelSpacing + 150 + ButtonWidth,
          FEdit->sizeHint().height()};
}

void TOpenFile::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  Arrange();
}

// Label at the left, the field taking the rest of the width, the button at its right edge;
// the control is as high as the field.
void TOpenFile::Arrange() {
  const int height = FEdit->sizeHint().height();
  const int left = FLabel->sizeHint().width() + LabelSpacing;
  FLabel->setGeometry(0, 0, left - LabelSpacing, height);
  // E.g. width 300 with a 60-pixel label: left 65, field 300 − 65 − 25 = 210; a control narrower
  // than label and button gets a field of width 0.
  FEdit->setGeometry(left, 0, std::max(0, width() - left - ButtonWidth), height);
  // right() is the field's last pixel, so +1 starts the button just after it: 65 + 210 − 1 + 1 =
  // 275.
  FButton->setGeometry(FEdit->geometry().right() + 1, 0, ButtonWidth, height);
  // Sets the height only when it differs, so resizeEvent does not call setFixedHeight again on
  // every resize.
  if (minimumHeight() != height || maximumHeight() != height) setFixedHeight(height);
}

void TOpenFile::PrepareDialog(QFileDialog& Dialog) const {
  if (Kind == TOpenFileKind::ofPath) {
    // The folder dialog's title is the same in every language.
    Dialog.setWindowTitle(QStringLiteral("Datenpfad"));
    Dialog.setFileMode(QFileDialog::Directory);
    // Read-only: choosing a folder, not making one.
    Dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    // Where the dialog has no child of that name, nothing is hidden.
    if (auto* newFolder = Dialog.findChild<QToolButton*>("newFolderButton")) newFolder->hide();
    const QFileInfo start(FEdit->text());
    // Starts in the field's folder only when the field names an existing folder; otherwise the
    // dialog keeps its own starting folder.
    if (!FEdit->text().isEmpty() && start.isDir()) Dialog.setDirectory(start.absoluteFilePath());
  } else {
    Dialog.setFileMode(QFileDialog::ExistingFile);
    // Starts in the folder holding the named file, whether or not that file exists; e.g.
    // "C:/data/notes.qvx" starts in "C:/data".
    if (!FEdit->text().isEmpty()) Dialog.setDirectory(QFileInfo(FEdit->text()).absolutePath());
  }
}

void TOpenFile::Browse() {
  QFileDialog dialog(this);
  PrepareDialog(dialog);
  // Cancelling, or accepting with nothing selected, leaves the field and its Changed signal
  // untouched.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // On Windows "C:/data/x.qvx" becomes "C:\data\x.qvx"; setting the text then emits Changed.
  FEdit->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}
