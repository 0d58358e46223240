// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uSessionQuestions.h"

#include "app/uMain.h"
#include "app/uPasswordProtection.h"
#include "app/uQVOutsideWatch.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "windows/uFileLockDialog.h"
#include "windows/uQVSaveConflictBox.h"

#include <QFileInfo>

namespace {

constexpr TQVTexts LockText = MessageTexts("Lock");
constexpr TQVTexts OutsideText = MessageTexts("Outside");

} // namespace

IQVSessionQuestions::THeldAnswer
TSessionQuestions::OpenHeldFile(const std::string& FileName,
                                const std::optional<TQVLockOwner>& Holder) {
  // The cursor object lives until the function returns, so the busy cursor of the surrounding open
  // comes back as soon as the answer is mapped.
  const TAskCursor asking;
  // Each dialog choice maps to the session's answer of the same meaning; Cancel falls through to
  // the final return.
  switch (TFileLockDialog::Ask(FileName, Holder, &FMain)) {
  case TFileLockDialog::TChoice::ReadOnly:
    return THeldAnswer::ReadOnly;
  case TFileLockDialog::TChoice::Anyway:
    return THeldAnswer::Anyway;
  case TFileLockDialog::TChoice::Cancel:
    break;
  }
  return THeldAnswer::Cancel;
}

void TSessionQuestions::OpenedWithoutLock(const std::string& FileName, const std::string& Reason) {
  const TAskCursor asking;
  // The message is given the file's bare name, without its folder, and the reason the session
  // reported.
  ShowInfo(LockText("N30").arg(QFileInfo(QStr(FileName)).fileName(), QStr(Reason)));
}

IQVSessionQuestions::TChangedAnswer
TSessionQuestions::SaveOverChangedFile(const std::string& FileName) {
  const TAskCursor asking;
  // Merge and SaveCopy pass straight through; the session decides what each does with the file.
  switch (AskSaveOverChangedFile(QStr(FileName), &FMain)) {
  case TQVSaveConflictAnswer::Overwrite:
    return TChangedAnswer::Overwrite;
  case TQVSaveConflictAnswer::SaveCopy:
    return TChangedAnswer::SaveCopy;
  case TQVSaveConflictAnswer::Merge:
    return TChangedAnswer::Merge;
  case TQVSaveConflictAnswer::Cancel:
    break;
  }
  return TChangedAnswer::Cancel;
}

std::string TSessionQuestions::SaveGoneFileAs(const std::string& FileName) {
  const TAskCursor asking;
  // Once is enough: the watch may have said so already.
  if (!OutsideToldGone(FMain, FileName)) ShowInfo(OutsideText("N41").arg(QStr(FileName)));
  // The path the user picks is handed back to the session as a std::string.
  return StdStr(FMain.AskFileName(QStringLiteral("save")));
}

std::unique_ptr<TQVPassword> TSessionQuestions::AskPassword(const std::string& FileName,
                                                            bool Again) {
  // The file name and the Again flag are passed unchanged to the main window's shared password
  // dialog.
  return AskDocumentPassword(FMain, FileName, Again);
}
