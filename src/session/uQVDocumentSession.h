// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open document and everything that keeps it safe: its notes and their undo, the file it
// is bound to and that file's stamp, its lock, its recovery journal, the versions kept of it
// and the watch on changes from outside. Every reader and writer of a document file goes through a
// session, the windows and the tool alike, so that the safety steps run in one fixed order and
// cannot be forgotten by a caller:
//
//   open:  lock (asking where another program holds it), the old document's journal removed,
//          read, bind, tell the observers, a new journal follows the document
//   save:  observers' veto, the file on disk checked, lock, the replaced file kept as a
//          version, the verified write, the journal cleared, the stamp and the lock kept, the
//          observers told
//
// The observers (the recovery journal, the trees, Find all, the outside watch, the caption)
// hear of it through IQVSessionObserver; the user is asked through IQVSessionQuestions.

#include "core/uQVError.h"
#include "safety/uQVDiskCheck.h"
#include "safety/uQVFileLock.h"
#include "safety/uQVOutputGuard.h"
#include "safety/uQVVersions.h"
#include "session/uQVSessionJournal.h"
#include "session/uQVSessionObserver.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TQVAllData;
class TQVCommander;
class TQVPassword;
struct TQVDocumentKey;
struct TQVSealHeader;

enum class TQVOpenMode {
  // The file, locked; read-only where the user says so or no lock can be made beside it.
  Normal,
  // For reading only, without a lock: the tool's readers, a document looked at.
  ReadOnly,
  // A copy as a new, unsaved document bound to no file and taking no lock (an older version,
  // a conflict copy).
  AsNew,
};

struct TQVOpenRequest {
  // The file; empty for a new document made from the template.
  std::string FileName;
  TQVOpenMode Mode = TQVOpenMode::Normal;
  // False: the file is the plain XML form.
  bool Compressed = true;
  // Fills the document instead of reading FileName (a recovery journal restored, bound to
  // FileName and modified); it calls the session's LoadDocument.
  std::function<void(TQVDocumentSession&)> Fill;
};

enum class TQVOpenResult { Opened, Cancelled };

struct TQVSaveResult {
  // False: a question or an observer stopped the save; nothing was written.
  bool Saved = false;
  // Where the document went: the name asked for, a conflict copy beside it, or another name
  // the user gave for a file that was gone.
  std::string FileName;
  // The older version kept of what the save replaced.
  std::string VersionKept, VersionFolder, VersionDetail;
  TQVVersionProblem VersionProblem = TQVVersionProblem::None;
  // Not saved: the file on disk was changed by another program, and the user chose to merge
  // it into the document.
  bool MergeAsked = false;
};

// What setting or removing a document's password did besides.
struct TQVProtectResult {
  // The document was saved at once (it has a file); its save's result.
  TQVSaveResult Save;
  // Copies of the document in clear (its older versions, its backup) sealed with the new key,
  // and those that could not be and were removed instead.
  std::size_t CopiesProtected = 0, CopiesRemoved = 0;
};

// A save refused because another program holds the file's lock.
class EQVFileHeld : public EQVError {
public:
  EQVFileHeld(std::string FileName, std::optional<TQVLockOwner> Holder);
  std::string FileName;
  std::optional<TQVLockOwner> Holder;
};

class TQVDocumentSession {
public:
  struct TOptions {
    // Older versions kept of a file a save replaces; 0 keeps none.
    int KeepVersions = 0;
    // The data file replaced by a save stays as FILE.bak.
    bool MakeBackup = false;
  };

  // Made with an empty document.
  TQVDocumentSession();
  // Gives up the lock; tells nobody.
  ~TQVDocumentSession();
  TQVDocumentSession(const TQVDocumentSession&) = delete;
  TQVDocumentSession& operator=(const TQVDocumentSession&) = delete;

  TOptions Options;

  TQVAllData& Data() const { return *FData; }
  TQVCommander& Commands() const { return *FCommands; }
  const std::string& FileName() const;
  bool ReadOnly() const;
  // The notes changed since the last save, or the editor holds text it has not stored.
  bool Modified() const;
  // Whether a document was opened since the session began (a Cancel at start must still show
  // one).
  bool HasDocument() const { return FHasDocument; }
  // What the last open found in the file and could not keep as it was: a save over it first
  // keeps the file as it was.
  bool LoadUnderstood() const { return FUnderstood; }
  const TQVFileLock& Lock() const { return FLock; }

  // Protection by a password. The document is sealed with a key made from it; the key is held
  // in locked memory and wiped with the document.
  bool Protected() const;
  // Whether Password is the document's own (slow: the key is derived again).
  bool PasswordFits(const TQVPassword& Password) const;
  // Protects the document with Password, or with nullptr removes its protection, and saves it
  // at once when it has a file (see Save for what is thrown); a new document is marked
  // changed. Once it is protected, no copy of it in clear stays: its older versions and its
  // backup are sealed too, or removed where that fails.
  TQVProtectResult SetPassword(const TQVPassword* Password);
  // The key of a protected file whose header is Header, named What when the user is asked:
  // a key the program knows, else the password asked until it fits; nullptr when the user
  // cancelled.
  std::shared_ptr<const TQVDocumentKey> Unlock(const std::string& What,
                                               const TQVSealHeader& Header);
  // A recovery journal's Bytes read, unlocked first when it is a protected document's (named
  // What when the password is asked); Locked when the user cancelled. Throws EQVError.
  TQVJournalContents ReadJournalUnlocked(std::string_view Bytes, const std::string& What);

  void SetQuestions(IQVSessionQuestions* Questions) { FQuestions = Questions; }
  void Subscribe(IQVSessionObserver* Observer);
  void Unsubscribe(IQVSessionObserver* Observer);
  void SetTextSource(IQVNoteTextSource* Source) { FTextSource = Source; }
  // The recovery journal the session keeps of its document (the program's; the tool keeps
  // none). Given, it follows the document from its next open.
  void SetJournal(std::unique_ptr<TQVSessionJournal> Journal);
  TQVSessionJournal* Journal() const { return FJournal.get(); }
  IQVNoteTextSource* TextSource() const { return FTextSource; }

  // The document's life.
  // Replaces the open document by the one Request names. Cancelled (the user would not open a
  // held file) keeps the open document and its lock. A file that does not read throws
  // EQVError after the observers heard the old document close; the session then holds an
  // empty document and the caller opens another.
  TQVOpenResult Open(const TQVOpenRequest& Request);
  // The last resort when not even the template reads: an empty document.
  void OpenEmpty();
  // Writes the document to FileName (its own file, or another: Save as), compressed or as
  // plain XML, and binds it to the file written. Throws EQVFileHeld, EQVOutputIsSource and
  // EQVError; the document is then as before.
  TQVSaveResult Save(const std::string& FileName, bool Compressed = true);
  // The document closes for good: the observers hear it and the lock goes.
  void Close();

  // Writes Output by Write: a file made from the document (an export, Kind Other) or a data file
  // written otherwise (a version restored byte for byte, Kind Document; Write returns its
  // number of notes). Refused when Output is the document's file or one the session read, or
  // another program holds it open; a file it replaces is kept as a version first. Write must
  // throw when it fails. Throws EQVFileHeld and EQVOutputIsSource.
  TQVSaveResult WriteFile(const std::string& Output, TQVOutputKind Kind,
                          const std::function<std::size_t()>& Write);
  // Keeps File (a conflict copy of the document, about to be merged into it and removed) as an
  // older version of the document, as a save keeps the file it replaces; at least one version
  // is kept whatever Options.KeepVersions says. Never throws: the result says what was kept or
  // what went wrong.
  TQVSaveResult KeepAsVersion(const std::string& File);
  // A file the session read besides the document (an import's source, a journal): no save or
  // export may write over it.
  void AddSource(const std::string& FileName) { FSources.push_back(FileName); }

  // Changes from outside: looks at the document's file (a stat; its bytes when that changed)
  // and tells the observers of a new state that held still. Now: a clock in milliseconds.
  void LookOutside(std::int64_t Now);
  // A look soon would find more: the file is being written.
  bool OutsidePending() const { return FMonitor.Pending(); }

  // The editor's text changed (IQVNoteTextSource): the observers hear it.
  void NoteTextChanged(std::int32_t ID);

  // The bare reading, without the steps of Open: clears undo, replaces the document by a new
  // one, fills it by Read and sets the identifier counters above what it holds. Throws EQVError;
  // the document then holds whatever was read. NewDocument makes an empty one.
  void LoadDocument(const std::function<void(TQVAllData&)>& Read);
  void NewDocument();
  // This session's document and undo become the program's (AllData, Commander).
  void MakeCurrent();
  // The session made current last and still there; nullptr when none.
  static TQVDocumentSession* Current();

private:
  std::unique_ptr<TQVAllData> FData;
  std::unique_ptr<TQVCommander> FCommands;
  IQVSessionQuestions* FQuestions = nullptr;
  IQVNoteTextSource* FTextSource = nullptr;
  std::unique_ptr<TQVSessionJournal> FJournal;
  std::vector<IQVSessionObserver*> FObservers;
  std::vector<std::string> FSources;
  TQVDiskMonitor FMonitor;
  TQVFileLock FLock;
  // Where the lock of the open document lies; empty for none.
  std::string FLockPath;
  bool FHasDocument = false, FUnderstood = true;

  IQVSessionQuestions& Questions() const;
  bool EditorHolds() const { return FTextSource && FTextSource->EditedNote() != 0; }
  template <typename TCall> void Tell(TCall Call);
  // Takes the lock of FileName for a document about to be opened into Pending; Cancel when the
  // user would not, ReadOnly when it opens read-only. Own: the lock this session holds is
  // FileName's already. Impossible receives why no lock could be made.
  IQVSessionQuestions::THeldAnswer LockForOpen(const std::string& FileName, TQVFileLock& Pending,
                                               bool& Own, std::string& Impossible);
  // Runs Write, which saves as FileName, under FileName's lock.
  void WriteLocked(const std::string& FileName, const std::function<void()>& Write);
  bool IsOwnLock(const TQVFileLock::TAttempt& Attempt) const;
  // Seals the document's older versions and backup kept in clear with Key.
  void ProtectCopies(const TQVDocumentKey& Key, TQVProtectResult& Result);
  // The file to save to once the file on disk was compared; empty to cancel.
  std::string CheckBeforeSave(const std::string& FileName, bool& MergeAsked);
};
