// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/uQVDocumentSession.h"

#include "commands/uQVCommander.h"
#include "core/uGlobals.h"
#include "core/uQVLog.h"
#include "model/uController.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentKey.h"
#include "model/uQVDocumentStats.h"
#include "safety/uQVConflictCopies.h"
#include "safety/uQVOutputGuard.h"
#include "safety/uQVVersions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <utility>

namespace {

// The session whose document and undo the program's names stand for.
TQVDocumentSession* CurrentSession = nullptr;

// Where nobody can be asked, the safe answers: nothing held is opened, nothing changed is
// overwritten.
IQVSessionQuestions SafeAnswers;

std::string HeldText(const std::string& FileName, const std::optional<TQVLockOwner>& Holder) {
  std::string text = "\"" + FileName + "\" is open in another program";
  if (Holder) text += " (" + Holder->User + " on " + Holder->Host + ")";
  return text + "; nothing was written";
}

} // namespace

EQVFileHeld::EQVFileHeld(std::string FileName, std::optional<TQVLockOwner> Holder)
    : EQVError(HeldText(FileName, Holder)), FileName(std::move(FileName)),
      Holder(std::move(Holder)) {}

namespace {

void TakeVersion(const TQVOutputGuard& Guard, TQVSaveResult& Result) {
  const TQVVersionKeeper& keeper = Guard.Keeper();
  Result.VersionKept = keeper.Kept();
  Result.VersionFolder = keeper.Folder();
  Result.VersionDetail = keeper.Detail();
  // A new file replaced nothing: whatever the keeper met is nothing lost.
  Result.VersionProblem = Guard.Replaces() ? keeper.Problem() : TQVVersionProblem::None;
}

} // namespace

TQVDocumentSession::TQVDocumentSession()
    : FData(std::make_unique<TQVAllData>()), FCommands(std::make_unique<TQVCommander>()) {
  FCommands->Document = FData.get();
}

TQVDocumentSession::~TQVDocumentSession() {
  if (CurrentSession == this) {
    CurrentSession = nullptr;
    AllData = nullptr;
    Commander = nullptr;
  }
}

const std::string& TQVDocumentSession::FileName() const {
  return FData->FileName;
}

bool TQVDocumentSession::ReadOnly() const {
  return FData->ReadOnly;
}

bool TQVDocumentSession::Modified() const {
  return FData->GetModified() || (FTextSource && FTextSource->EditedNote() != 0);
}

void TQVDocumentSession::SetJournal(std::unique_ptr<TQVSessionJournal> Journal) {
  FJournal = std::move(Journal);
}

void TQVDocumentSession::Subscribe(IQVSessionObserver* Observer) {
  if (std::find(FObservers.begin(), FObservers.end(), Observer) == FObservers.end())
    FObservers.push_back(Observer);
}

void TQVDocumentSession::Unsubscribe(IQVSessionObserver* Observer) {
  std::erase(FObservers, Observer);
}

IQVSessionQuestions& TQVDocumentSession::Questions() const {
  return FQuestions ? *FQuestions : SafeAnswers;
}

template <typename TCall> void TQVDocumentSession::Tell(TCall Call) {
  // An observer may subscribe or leave while it is told: a copy is walked.
  const std::vector<IQVSessionObserver*> observers = FObservers;
  for (IQVSessionObserver* observer : observers)
    if (std::find(FObservers.begin(), FObservers.end(), observer) != FObservers.end())
      Call(*observer);
}

TQVDocumentSession* TQVDocumentSession::Current() {
  return CurrentSession;
}

void TQVDocumentSession::MakeCurrent() {
  CurrentSession = this;
  AllData = FData.get();
  Commander = FCommands.get();
}

void TQVDocumentSession::NewDocument() {
  // The old document goes without announcements: the views rebuild from the new one. While it
  // is freed, the program's name for it names nothing.
  if (CurrentSession == this) AllData = nullptr;
  FData.reset();
  FData = std::make_unique<TQVAllData>();
  FCommands->Document = FData.get();
  if (CurrentSession == this) AllData = FData.get();
}

void TQVDocumentSession::LoadDocument(const std::function<void(TQVAllData&)>& Read) {
  TBusyScope busy;
  if (Controller) Controller->Generator.Reset();
  FCommands->Clear();
  NewDocument();
  Read(*FData);
  std::int32_t maxID = 0, minID = 0;
  FData->CollectIdRange(maxID, minID);
  if (Controller) Controller->Generator.SetCounters(maxID, minID);
  FData->LoadReport.RepeatedIDs = FData->AssignFreshIDs();
}

TQVOpenResult TQVDocumentSession::Open(const TQVOpenRequest& Request) {
  const bool asNew = Request.Mode == TQVOpenMode::AsNew;
  const bool locks = Request.Mode == TQVOpenMode::Normal && !Request.FileName.empty();
  TQVFileLock pending;
  std::string impossible;
  bool own = false;
  IQVSessionQuestions::THeldAnswer lock = IQVSessionQuestions::THeldAnswer::Anyway;
  if (locks) lock = LockForOpen(Request.FileName, pending, own, impossible);
  if (lock == IQVSessionQuestions::THeldAnswer::Cancel) return TQVOpenResult::Cancelled;
  // A protected file asks for its password before the open document goes: a Cancel leaves
  // everything as it was. The key is held until the document holds it.
  std::shared_ptr<const TQVDocumentKey> key;
  if (!Request.Fill && Request.Compressed && !Request.FileName.empty())
    if (const std::optional<TQVSealHeader> header = SealHeaderOfFile(Request.FileName)) {
      key = Unlock(Request.FileName, *header);
      if (!key) return TQVOpenResult::Cancelled;
    }

  if (FJournal) FJournal->Closing();
  Tell([this](IQVSessionObserver& Observer) { Observer.SessionClosing(*this); });
  FSources.clear();
  FMonitor.Forget();
  {
    TBusyScope busy;
    if (Request.Fill)
      Request.Fill(*this);
    else
      LoadDocument([&](TQVAllData& Document) {
        Document.LoadFromFile(Request.FileName, Request.Compressed);
      });
  }
  FData->ReadOnly =
      Request.Mode == TQVOpenMode::ReadOnly || lock == IQVSessionQuestions::THeldAnswer::ReadOnly;
  FUnderstood = asNew || !FData->LoadReport.Changed();
  for (const std::string& finding : FData->LoadReport.Examples)
    AddLogLine("Open", "out of place or not understood: " + finding);
  if (asNew) {
    // A copy opened as new must never be saved over what it was read from; it keeps no lock,
    // and nothing the first save could keep of "its" file.
    FSources.push_back(Request.FileName);
    FData->FileName.clear();
    FData->FileStamp = {};
    FData->SetModified(true);
  } else if (Request.FileName.empty() && !Request.Fill) {
    const TDateTime now = NowDateTime();
    FData->CreateDate = FData->ChangeDate = now;
    if (TQVNoticeRoot* root = FData->GetNoticeRoot()) root->CreateDate = root->ChangeDate = now;
    // Stamping a new document is not a change the user made.
    FData->SetModified(false);
  }
  // The same file again keeps the lock it has; any other gives it up.
  if (!own) {
    FLock = std::move(pending);
    FLockPath = locks ? TQVFileLock::LockPathFor(Request.FileName) : std::string();
  }
  FHasDocument = true;
  Tell([this](IQVSessionObserver& Observer) { Observer.SessionOpened(*this); });
  if (FJournal) FJournal->Opened(*FData, EditorHolds());
  if (!impossible.empty()) Questions().OpenedWithoutLock(Request.FileName, impossible);
  return TQVOpenResult::Opened;
}

void TQVDocumentSession::OpenEmpty() {
  if (FJournal) FJournal->Closing();
  Tell([this](IQVSessionObserver& Observer) { Observer.SessionClosing(*this); });
  FCommands->Clear();
  NewDocument();
  FSources.clear();
  FMonitor.Forget();
  FLock.Release();
  FLockPath.clear();
  FHasDocument = true;
  Tell([this](IQVSessionObserver& Observer) { Observer.SessionOpened(*this); });
  if (FJournal) FJournal->Opened(*FData, EditorHolds());
}

void TQVDocumentSession::Close() {
  if (FJournal) FJournal->Closing();
  Tell([this](IQVSessionObserver& Observer) { Observer.SessionClosing(*this); });
  // The key of a protected document is wiped as it closes.
  FData->Protection.reset();
  FLock.Release();
  FLockPath.clear();
  FHasDocument = false;
}

bool TQVDocumentSession::Protected() const {
  return FData->Protection != nullptr;
}

bool TQVDocumentSession::PasswordFits(const TQVPassword& Password) const {
  if (!FData->Protection) return false;
  TBusyScope busy;
  return DeriveKey(Password, FData->Protection->Kdf).SameAs(FData->Protection->Key);
}

std::shared_ptr<const TQVDocumentKey> TQVDocumentSession::Unlock(const std::string& What,
                                                                 const TQVSealHeader& Header) {
  if (TQVKeyHandle key = KnownKeyFor(Header)) return key;
  for (bool again = false;; again = true) {
    const std::unique_ptr<TQVPassword> password = Questions().AskPassword(What, again);
    if (!password) return nullptr;
    TBusyScope busy;
    if (TQVKeyHandle key = UnlockWith(Header, *password)) {
      RememberKey(key);
      return key;
    }
  }
}

TQVJournalContents TQVDocumentSession::ReadJournalUnlocked(std::string_view Bytes,
                                                           const std::string& What) {
  TQVJournalContents contents = ReadJournal(Bytes);
  if (!contents.Locked) return contents;
  const TQVKeyHandle key = Unlock(What, JournalSealHeader(contents.Header));
  return key ? ReadJournal(Bytes, key) : contents;
}

TQVProtectResult TQVDocumentSession::SetPassword(const TQVPassword* Password) {
  TQVProtectResult result;
  TQVKeyHandle key;
  if (Password) {
    TBusyScope busy;
    key = MakeDocumentKey(*Password);
    RememberKey(key);
  }
  const TQVKeyHandle before = FData->Protection;
  FData->Protection = key;
  if (FData->FileName.empty() || FData->ReadOnly) {
    // Nothing on disk holds it yet: the next save writes it as it is now. The journal begins
    // anew, sealed or in clear as the document is now.
    FData->SetModified(true);
    if (FJournal) FJournal->Saved(*FData, EditorHolds());
    return result;
  }
  try {
    result.Save = Save(FData->FileName);
  } catch (...) {
    FData->Protection = before;
    throw;
  }
  if (!result.Save.Saved) {
    FData->Protection = before;
    return result;
  }
  if (key) ProtectCopies(*key, result);
  return result;
}

void TQVDocumentSession::ProtectCopies(const TQVDocumentKey& Key, TQVProtectResult& Result) {
  std::vector<std::string> copies;
  for (const TQVVersion& version : ListVersions(FData->FileName))
    copies.push_back(version.Path);
  copies.push_back(FData->FileName + ".bak");
  // The file as it was read, kept before a save changed what it did not understand.
  if (!FData->OriginalCopy.empty()) copies.push_back(FData->OriginalCopy);
  for (const std::string& copy : copies) {
    if (access(copy.c_str(), F_OK) != 0) continue;
    switch (TQVFileOperation::SealFile(copy, Key)) {
    case TQVFileOperation::TSealResult::Sealed:
      ++Result.CopiesProtected;
      break;
    case TQVFileOperation::TSealResult::AlreadySealed:
      break;
    case TQVFileOperation::TSealResult::Failed:
      // A copy in clear must not outlive the protection.
      if (unlink(copy.c_str()) == 0) {
        ++Result.CopiesRemoved;
        AddLogLine("Protect", "removed the copy in clear " + copy);
      }
      break;
    }
  }
}

IQVSessionQuestions::THeldAnswer TQVDocumentSession::LockForOpen(const std::string& FileName,
                                                                 TQVFileLock& Pending, bool& Own,
                                                                 std::string& Impossible) {
  using THeld = IQVSessionQuestions::THeldAnswer;
  // The file open now, opened again: its lock is ours already.
  Own = FLock.Held() && FLock.Path() == TQVFileLock::LockPathFor(FileName);
  if (Own) return THeld::Anyway;
  const TQVFileLock::TAttempt attempt = Pending.Acquire(FileName);
  // The lock found is the one this session holds, reached by another name of the file.
  Own = IsOwnLock(attempt);
  if (Own) return THeld::Anyway;
  switch (attempt.Result) {
  case TQVFileLock::TResult::Locked:
    return THeld::Anyway;
  case TQVFileLock::TResult::Impossible: {
    const std::string reason = std::strerror(attempt.Error);
    AddLogLine("Lock", "no lock beside " + FileName + ": " + reason);
    // A file that is not there fails to open in any case; one that can be written in a folder
    // that takes no new files is saved in place, as before.
    if (access(FileName.c_str(), F_OK) != 0) return THeld::Anyway;
    if (attempt.Error != EROFS && access(FileName.c_str(), W_OK) == 0) return THeld::Anyway;
    Impossible = reason;
    return THeld::ReadOnly;
  }
  case TQVFileLock::TResult::Held:
    break;
  }
  const THeld answer = Questions().OpenHeldFile(FileName, attempt.Holder);
  if (answer == THeld::Anyway && !Pending.TakeOver(FileName))
    AddLogLine("Lock", "opened without a lock, none could be put beside " + FileName);
  return answer;
}

bool TQVDocumentSession::IsOwnLock(const TQVFileLock::TAttempt& Attempt) const {
  return Attempt.Result == TQVFileLock::TResult::Held && Attempt.Holder && FLock.Held() &&
         Attempt.Holder->Token == FLock.Owner().Token;
}

void TQVDocumentSession::WriteLocked(const std::string& FileName,
                                     const std::function<void()>& Write) {
  const std::string path = TQVFileLock::LockPathFor(FileName);
  if ((path == FLockPath && !FData->ReadOnly) || (FLock.Held() && FLock.Path() == path)) {
    Write();
    return;
  }
  TQVFileLock next;
  const TQVFileLock::TAttempt attempt = next.Acquire(FileName);
  if (IsOwnLock(attempt)) {
    Write();
    return;
  }
  if (attempt.Result == TQVFileLock::TResult::Held) throw EQVFileHeld(FileName, attempt.Holder);
  // Where no lock can be made the save may still succeed; if it does, the document is bound
  // to a file it can write.
  Write();
  FLock = std::move(next);
  FLockPath = path;
  FData->ReadOnly = false;
}

std::string TQVDocumentSession::CheckBeforeSave(const std::string& FileName, bool& MergeAsked) {
  if (FileName != FData->FileName || !FData->FileStamp.Known()) return FileName;
  const TQVDiskCheck check = CheckFileOnDisk(FileName, FData->FileStamp, true);
  switch (check.State) {
  case TQVDiskState::Unchanged:
    // Rewritten unchanged by somebody: the file as it is now is the one this save replaces.
    FData->FileStamp = check.Disk;
    return FileName;
  case TQVDiskState::Gone:
    return Questions().SaveGoneFileAs(FileName);
  case TQVDiskState::Changed:
    break;
  }
  switch (Questions().SaveOverChangedFile(FileName)) {
  case IQVSessionQuestions::TChangedAnswer::Overwrite:
    return FileName;
  case IQVSessionQuestions::TChangedAnswer::SaveCopy:
    return ConflictCopyName(FileName, std::time(nullptr));
  case IQVSessionQuestions::TChangedAnswer::Merge:
    MergeAsked = true;
    break;
  case IQVSessionQuestions::TChangedAnswer::Cancel:
    break;
  }
  return {};
}

TQVSaveResult TQVDocumentSession::Save(const std::string& FileName, bool Compressed) {
  TQVSaveResult result;
  bool go = true;
  Tell([&](IQVSessionObserver& Observer) {
    if (go) go = Observer.SessionAboutToSave(*this, FileName);
  });
  if (!go) return result;
  result.FileName = CheckBeforeSave(FileName, result.MergeAsked);
  if (result.FileName.empty()) return result;
  const std::string before = FData->FileName;
  // The version kept is that of a save that may go ahead: not of one refused for a file
  // another program holds. The plain XML form keeps none, as it is no data file.
  WriteLocked(result.FileName, [&] {
    TQVOutputGuard guard(result.FileName, FSources, Compressed ? Options.KeepVersions : 0,
                         TQVOutputKind::Document);
    FData->SaveToFile(result.FileName, Compressed, Compressed && Options.MakeBackup);
    // A data file's save counted its notes as it wrote them.
    guard.Commit(Compressed ? FData->SavePieces().Notes : CollectDocumentStats(*FData).Notices);
    TakeVersion(guard, result);
  });
  result.Saved = true;
  // The file is what memory holds: the journal begins again on it.
  if (FJournal) FJournal->Saved(*FData, EditorHolds());
  // Another file is watched from now on: nothing seen of the old one counts.
  if (result.FileName != before) FMonitor.Forget();
  Tell([&](IQVSessionObserver& Observer) { Observer.SessionSaved(*this, result); });
  return result;
}

TQVSaveResult TQVDocumentSession::WriteFile(const std::string& Output, TQVOutputKind Kind,
                                            const std::function<std::size_t()>& Write) {
  std::vector<std::string> sources = FSources;
  if (!FData->FileName.empty()) sources.push_back(FData->FileName);
  // A file another program holds open is its document: an export never takes its place.
  if (const std::optional<TQVLockOwner> holder =
          TQVFileLock::ReadLock(TQVFileLock::LockPathFor(Output));
      holder && !(FLock.Held() && holder->Token == FLock.Owner().Token))
    throw EQVFileHeld(Output, holder);
  TQVOutputGuard guard(Output, sources, Options.KeepVersions, Kind);
  guard.Commit(Write());
  TQVSaveResult result;
  result.Saved = true;
  result.FileName = Output;
  TakeVersion(guard, result);
  return result;
}

TQVSaveResult TQVDocumentSession::KeepAsVersion(const std::string& File) {
  TQVSaveResult result;
  TQVVersionKeeper keeper(FData->FileName, std::max(Options.KeepVersions, 1), File);
  keeper.CommitOther();
  result.FileName = File;
  result.VersionKept = keeper.Kept();
  result.VersionFolder = keeper.Folder();
  result.VersionDetail = keeper.Detail();
  result.VersionProblem = keeper.Problem();
  result.Saved = keeper.Problem() == TQVVersionProblem::None;
  return result;
}

void TQVDocumentSession::LookOutside(std::int64_t Now) {
  if (FData->FileName.empty()) return;
  const TQVDiskMonitor::TNews news = FMonitor.Look(FData->FileName, FData->FileStamp, Now);
  if (news == TQVDiskMonitor::TNews::None) return;
  const bool gone = news == TQVDiskMonitor::TNews::Gone;
  Tell([&](IQVSessionObserver& Observer) { Observer.SessionChangedOutside(*this, gone); });
}

void TQVDocumentSession::NoteTextChanged(std::int32_t ID) {
  if (FJournal) FJournal->EditorChanged(EditorHolds());
  Tell([&](IQVSessionObserver& Observer) { Observer.SessionNoteTextChanged(*this, ID); });
}
