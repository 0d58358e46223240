// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/uQVMergeBase.h"

#include "core/uQVError.h"
#include "merge/uQVMergeAncestry.h"
#include "model/uQVAllData.h"
#include "safety/uQVRecoveryList.h"
#include "safety/uQVSafetyPaths.h"
#include "safety/uQVVersions.h"

#include <filesystem>
#include <system_error>

namespace {

// weakly_canonical resolves the part of the path that exists, so "docs/../a.qv" and "a.qv" in the
// same working folder give one form; on error the path is used as given.
std::string SameNameForm(const std::string& Path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(Path, error);
  return error ? Path : canonical.string();
}

// A candidate counts only if both states can grow from it; one failing is enough to pass it over.
bool IsBaseOf(const TQVDocumentSession& Reader, const TQVAllData& Ours, const TQVAllData& Theirs) {
  return CanGrowInto(Reader.Data(), Ours) && CanGrowInto(Reader.Data(), Theirs);
}

// A reader for one candidate; nullptr when it did not open.
std::unique_ptr<TQVDocumentSession> Read(IQVSessionQuestions* Questions,
                                         const std::function<bool(TQVDocumentSession&)>& Open) {
  // Each candidate gets its own session with the caller's Questions, so a password prompt reaches
  // whoever called.
  auto reader = std::make_unique<TQVDocumentSession>();
  reader->SetQuestions(Questions);
  try {
    if (Open(*reader)) return reader;
  } catch (const EQVError&) {
    // A damaged version or journal is no base.
  }
  // Open returning false or throwing EQVError both end here; other exceptions still propagate.
  return nullptr;
}

} // namespace

TQVMergeBase FindMergeBase(const std::string& DocumentPath, const TQVAllData& Ours,
                           const TQVAllData& Theirs, IQVSessionQuestions* Questions) {
  // Left at Kind None with an empty Path and no Reader unless a candidate qualifies.
  TQVMergeBase base;
  // Newest first: the first that both can have grown from is the last state they share.
  for (const TQVVersion& version : ListVersions(DocumentPath)) {
    auto reader = Read(Questions, [&](TQVDocumentSession& Reader) {
      TQVOpenRequest request;
      request.FileName = version.Path;
      request.Mode = TQVOpenMode::ReadOnly;
      return Reader.Open(request) == TQVOpenResult::Opened;
    });
    if (reader && IsBaseOf(*reader, Ours, Theirs)) {
      base.Kind = TQVMergeBase::TKind::Version;
      base.Path = version.Path;
      // The moved reader keeps the base document alive; Data() points into it.
      base.Reader = std::move(reader);
      return base;
    }
  }
  // The file as the document's recovery journal began from it.
  const std::string document = SameNameForm(DocumentPath);
  // Only readable journals that have a base and name this same document are tried.
  for (const TQVJournalEntry& entry : ListJournals(RecoveryFolder())) {
    if (!entry.Readable || !entry.Header.HasBase || entry.Header.Document.empty() ||
        SameNameForm(entry.Header.Document) != document)
      continue;
    auto reader = Read(Questions, [&](TQVDocumentSession& Reader) {
      const std::string bytes = ReadJournalFile(entry.Path);
      const TQVJournalContents contents = Reader.ReadJournalUnlocked(bytes, entry.Path);
      // A journal reported locked, or one holding no base bytes, is passed over before any session
      // opens.
      if (contents.Locked || contents.Base.empty()) return false;
      TQVOpenRequest request;
      request.Mode = TQVOpenMode::ReadOnly;
      request.FileName = entry.Path;
      // Fill loads the document from the journal's base bytes, using the journal's key, instead of
      // reading a file; contents and entry outlive it because Open runs inside this lambda.
      request.Fill = [&](TQVDocumentSession& Session) {
        Session.LoadDocument([&](TQVAllData& Document) {
          TQVXmlDocument parsed;
          parsed.Key = contents.Key;
          TQVFileOperation::LoadFromMemory(parsed, contents.Base.data(), contents.Base.size(),
                                           entry.Path);
          Document.LoadFromXml(parsed, DocumentPath);
        });
      };
      return Reader.Open(request) == TQVOpenResult::Opened;
    });
    if (reader && IsBaseOf(*reader, Ours, Theirs)) {
      base.Kind = TQVMergeBase::TKind::Recovery;
      base.Path = entry.Path;
      base.Reader = std::move(reader);
      return base;
    }
  }
  // Nothing qualified, so Data() of the result is nullptr.
  return base;
}
