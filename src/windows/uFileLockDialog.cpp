// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uFileLockDialog.h"

#include "core/uGlobals.h"
#include "qtkit/uQVLocale.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "safety/uQVFileLock.h"
#include "settings/uQVLanguage.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPushButton>

namespace {

// Texts come from the Lock section of the messages in the language document.
constexpr TQVTexts LockText = MessageTexts("Lock");

// Only the last part of the path is shown; the folder is left out.
QString FileNameOf(const std::string& Path) {
  return QFileInfo(QStr(Path)).fileName();
}

} // namespace

// With no known holder, the message names the file and its lock file. Otherwise it fills five
// placeholders: file, user, host, process id and time. Each missing value (an empty string, or a
// pid or time of zero or below) is replaced by the N13 text. The time is read as seconds since the
// epoch.
QString TFileLockDialog::HolderText(const std::string& FileName,
                                    const std::optional<TQVLockOwner>& Holder) {
  if (!Holder)
    return LockText("N11").arg(FileNameOf(FileName),
                               FileNameOf(TQVFileLock::LockPathFor(FileName)));
  const QString unknown = LockText("N13");
  const auto or_unknown = [&unknown](const std::string& Value) {
    return Value.empty() ? unknown : QStr(Value);
  };
  const QString since =
      Holder->Time > 0 ? DateTimeText(FromQDateTime(QDateTime::fromSecsSinceEpoch(Holder->Time)))
                       : unknown;
  return LockText("N10").arg(FileNameOf(FileName), or_unknown(Holder->User),
                             or_unknown(Holder->Host),
                             Holder->Pid > 0 ? QString::number(Holder->Pid) : unknown, since);
}

TFileLockDialog::TFileLockDialog(const std::string& FileName,
                                 const std::optional<TQVLockOwner>& Holder, QWidget* Parent)
    : QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(),
                  HolderText(FileName, Holder), QMessageBox::NoButton, Parent) {
  setObjectName("FileLockDialog");
  setInformativeText(LockText("N12"));
  btnReadOnly = addButton(LockText("N20"), QMessageBox::AcceptRole);
  btnReadOnly->setObjectName("btnReadOnly");
  btnAnyway = addButton(LockText("N21"), QMessageBox::DestructiveRole);
  btnAnyway->setObjectName("btnAnyway");
  btnCancel = addButton(QMessageBox::Cancel);
  btnCancel->setObjectName("btnCancel");
  // The standard Cancel caption is replaced by the common text when a language is loaded.
  if (Language) btnCancel->setText(QStr(Language->GetCommonText("N20")));
  // Read-only is the choice that cannot cost anybody's work.
  setDefaultButton(btnReadOnly);
  // Escape presses Cancel, so Choice reports Cancel for it.
  setEscapeButton(btnCancel);
}

// Any outcome other than the two named buttons, including closing the box, counts as Cancel.
TFileLockDialog::TChoice TFileLockDialog::Choice() const {
  if (clickedButton() == btnReadOnly) return TChoice::ReadOnly;
  if (clickedButton() == btnAnyway) return TChoice::Anyway;
  return TChoice::Cancel;
}

// Shows the dialog modally and reads the choice after exec returns.
TFileLockDialog::TChoice TFileLockDialog::Ask(const std::string& FileName,
                                              const std::optional<TQVLockOwner>& Holder,
                                              QWidget* Parent) {
  TFileLockDialog dialog(FileName, Holder, Parent);
  dialog.exec();
  return dialog.Choice();
}
