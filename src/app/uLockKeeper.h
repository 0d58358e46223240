// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lock of the open document: taken when a file is opened (asking the user when another
// program holds it), moved along when the document is saved under another name, and given up
// when the document is replaced or the program ends. It also decides when a document opens
// read-only: the user chose so, or no lock can be made where the file lies.
//
// Opening is two steps around the load, so that Cancel, or a load that fails, keeps the open
// document and its lock: BeforeOpen, then Opened once the new document is shown. A document
// made elsewhere and bound to a file (a restored one) takes its lock the same way.

#include "safety/uQVFileLock.h"

#include <QString>
#include <functional>
#include <string>

class TLockKeeper {
public:
  enum class TOpen { Writable, ReadOnly, Cancel };

  // Before the document of FileName (empty for a new one) replaces the open one: takes its
  // lock, silently where it is free or stale; asks the user where another program holds it.
  TOpen BeforeOpen(const std::string& FileName);
  // The document of the last BeforeOpen is shown: its lock becomes the document's and the
  // previous one is given up; says why it opened read-only where no lock could be made.
  void Opened();
  // Whether a document has been shown yet (a Cancel at start must still show one).
  bool HasDocument() const { return FHasDocument; }
  // Runs Write, which saves the open document as FileName. Under another name than the open
  // file's, or while the document is read-only, FileName's lock is taken first; a save over a
  // file another program holds is refused with an EQVError that says who holds it. After a
  // successful save the document holds FileName's lock and is no longer read-only.
  void Save(const std::string& FileName, const std::function<void()>& Write);
  // Gives up every lock: the document closes.
  void Release();

  const TQVFileLock& Lock() const { return FLock; }

private:
  TQVFileLock FLock, FPending;
  // Where the locks of the open document and of the one being opened lie; empty for none.
  std::string FLockPath, FPendingPath;
  QString FPendingMessage;
  bool FHasDocument = false;

  // Attempt found the lock this program holds for the open document.
  bool IsOwnLock(const TQVFileLock::TAttempt& Attempt) const;
};

// The program's one keeper.
TLockKeeper& DocumentLock();
