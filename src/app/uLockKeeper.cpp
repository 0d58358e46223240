// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uLockKeeper.h"

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "model/uQVAllData.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "settings/uQVLanguage.h"
#include "windows/uFileLockDialog.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

constexpr TQVTexts LockText = MessageTexts("Lock");

} // namespace

TLockKeeper& DocumentLock() {
  static TLockKeeper keeper;
  return keeper;
}

TLockKeeper::TOpen TLockKeeper::BeforeOpen(const std::string& FileName) {
  FPending.Release();
  FPendingMessage.clear();
  FPendingPath.clear();
  if (FileName.empty()) return TOpen::Writable;
  FPendingPath = TQVFileLock::LockPathFor(FileName);
  // The file open now, opened again: its lock is ours already.
  if (FLock.Held() && FLock.Path() == FPendingPath) return TOpen::Writable;
  const TQVFileLock::TAttempt attempt = FPending.Acquire(FileName);
  // The lock found is the one this program holds, reached by another name of the file.
  if (IsOwnLock(attempt)) {
    FPendingPath = FLockPath;
    return TOpen::Writable;
  }
  switch (attempt.Result) {
  case TQVFileLock::TResult::Locked:
    return TOpen::Writable;
  case TQVFileLock::TResult::Impossible: {
    const std::string reason = std::strerror(attempt.Error);
    AddLogLine("Lock", "no lock beside " + FileName + ": " + reason);
    // A file that is not there fails to open in any case; one that can be written in a folder
    // that takes no new files is saved in place, as before.
    if (access(FileName.c_str(), F_OK) != 0) return TOpen::Writable;
    if (attempt.Error != EROFS && access(FileName.c_str(), W_OK) == 0) return TOpen::Writable;
    FPendingMessage = LockText("N30").arg(QFileInfo(QStr(FileName)).fileName(), QStr(reason));
    return TOpen::ReadOnly;
  }
  case TQVFileLock::TResult::Held:
    break;
  }
  switch (TFileLockDialog::Ask(FileName, attempt.Holder, ffMain)) {
  case TFileLockDialog::TChoice::ReadOnly:
    return TOpen::ReadOnly;
  case TFileLockDialog::TChoice::Anyway:
    if (!FPending.TakeOver(FileName))
      AddLogLine("Lock", "opened without a lock, none could be put beside " + FileName);
    return TOpen::Writable;
  case TFileLockDialog::TChoice::Cancel:
    break;
  }
  FPendingPath.clear();
  return TOpen::Cancel;
}

void TLockKeeper::Opened() {
  // The same file again keeps the lock it has; any other gives it up.
  if (FPending.Held() || FPendingPath != FLockPath) FLock = std::move(FPending);
  FLockPath = FPendingPath;
  FPendingPath.clear();
  FHasDocument = true;
  if (!FPendingMessage.isEmpty()) ShowInfo(std::exchange(FPendingMessage, QString()));
}

void TLockKeeper::Save(const std::string& FileName, const std::function<void()>& Write) {
  const std::string path = TQVFileLock::LockPathFor(FileName);
  if ((path == FLockPath && !IsDocumentReadOnly()) || (FLock.Held() && FLock.Path() == path)) {
    Write();
    return;
  }
  TQVFileLock next;
  const TQVFileLock::TAttempt attempt = next.Acquire(FileName);
  if (IsOwnLock(attempt)) {
    Write();
    return;
  }
  if (attempt.Result == TQVFileLock::TResult::Held)
    throw EQVError(StdStr(TFileLockDialog::HolderText(FileName, attempt.Holder) +
                          QStringLiteral("\n\n") + LockText("N50")));
  // Where no lock can be made the save may still succeed; if it does, the document is bound
  // to a file it can write.
  Write();
  FLock = std::move(next);
  FLockPath = path;
  if (AllData) AllData->ReadOnly = false;
}

bool TLockKeeper::IsOwnLock(const TQVFileLock::TAttempt& Attempt) const {
  return Attempt.Result == TQVFileLock::TResult::Held && Attempt.Holder && FLock.Held() &&
         Attempt.Holder->Token == FLock.Owner().Token;
}

void TLockKeeper::Release() {
  FPending.Release();
  FLock.Release();
  FPendingPath.clear();
  FLockPath.clear();
  FHasDocument = false;
}
