// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a document session tells and asks the world around it. The program's windows answer the
// questions by asking the user; the tool answers them from its command line, and a session
// without anybody to ask takes the safe answer (it opens nothing held and overwrites nothing
// changed).

#include "protect/uQVSecret.h"
#include "safety/uQVLockOwner.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TQVDocumentSession;
struct TQVSaveResult;

// Told of the document's life, in the order observers subscribed.
class IQVSessionObserver {
public:
  virtual ~IQVSessionObserver() = default;
  // The open document is about to go (another is opened, or the session closes): nothing may
  // show it any more.
  virtual void SessionClosing(TQVDocumentSession&) {}
  // A document is open now (read, made from the template, restored, or a copy as a new one).
  virtual void SessionOpened(TQVDocumentSession&) {}
  // Before anything of a save happens; false stops it, as if the user had cancelled.
  virtual bool SessionAboutToSave(TQVDocumentSession&, const std::string& /*FileName*/) {
    return true;
  }
  // The document was written, verified and is bound to Result.FileName.
  virtual void SessionSaved(TQVDocumentSession&, const TQVSaveResult&) {}
  // Another program changed (Gone false) or removed (Gone true) the document's file; told once
  // for each new state of the file, after it held still.
  virtual void SessionChangedOutside(TQVDocumentSession&, bool /*Gone*/) {}
  // The text the editor holds unstored for note ID changed, or the editor holds none any more.
  virtual void SessionNoteTextChanged(TQVDocumentSession&, std::int32_t /*ID*/) {}
};

// The questions a session cannot decide alone.
class IQVSessionQuestions {
public:
  virtual ~IQVSessionQuestions() = default;
  enum class THeldAnswer { ReadOnly, Anyway, Cancel };
  // Another program holds FileName, which is being opened.
  virtual THeldAnswer OpenHeldFile(const std::string& /*FileName*/,
                                   const std::optional<TQVLockOwner>& /*Holder*/) {
    return THeldAnswer::Cancel;
  }
  // FileName opened read-only, since no lock can be made beside it (Reason: the system's words).
  virtual void OpenedWithoutLock(const std::string& /*FileName*/, const std::string& /*Reason*/) {}
  // Merge: nothing is saved; the caller merges the file on disk into the document instead
  // (TQVSaveResult::MergeAsked).
  enum class TChangedAnswer { Overwrite, SaveCopy, Cancel, Merge };
  // Another program changed the document's file since it was read or written here.
  virtual TChangedAnswer SaveOverChangedFile(const std::string& /*FileName*/) {
    return TChangedAnswer::Cancel;
  }
  // The document's file is gone from disk; the name to save under instead, empty to cancel.
  virtual std::string SaveGoneFileAs(const std::string& /*FileName*/) { return {}; }
  // FileName (a document, a version, a recovery journal) is protected by a password: the
  // password, or nullptr to cancel. Again: the password given before was wrong.
  virtual std::unique_ptr<TQVPassword> AskPassword(const std::string& /*FileName*/,
                                                   bool /*Again*/) {
    return nullptr;
  }
};

// The editor's side of a note being typed: what it holds and has not stored into the note yet.
class IQVNoteTextSource {
public:
  virtual ~IQVNoteTextSource() = default;
  // The note whose text the editor holds unstored; 0 when none.
  virtual std::int32_t EditedNote() const = 0;
  // Changes whenever that text does (and with the note shown).
  virtual std::int64_t EditedRevision() const = 0;
  // That text as RTF; empty when none.
  virtual std::string EditedText() const = 0;
};
