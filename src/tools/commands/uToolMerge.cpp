// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolMerge.h"

#include "core/uGlobals.h"
#include "merge/uQVMerge.h"
#include "merge/uQVMergeTexts.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "session/uQVDocumentSession.h"
#include "session/uQVMergeBase.h"
#include "settings/uQVSettings.h"
#include "tools/uToolCommon.h"
#include "tools/uToolPassword.h"

#include <filesystem>
#include <system_error>

namespace {

// A file besides the document, read through a session of its own.
std::unique_ptr<TQVDocumentSession> ReadAlone(const std::string& FileName,
                                              IQVSessionQuestions& Questions) {
  // Each side file gets its own read-only session sharing Questions, so any password is asked
  // through the terminal. A cancelled open stops the merge before anything is written.
  auto reader = std::make_unique<TQVDocumentSession>();
  reader->SetQuestions(&Questions);
  TQVOpenRequest request;
  request.FileName = FileName;
  request.Mode = TQVOpenMode::ReadOnly;
  if (reader->Open(request) == TQVOpenResult::Cancelled)
    throw EQVError("\"" + FileName + "\" was not opened.");
  return reader;
}

// git gives an empty file as the base of two files added on both sides.
bool NoBaseGiven(const std::string& FileName) {
  std::error_code error;
  // file_size reports an unreadable or missing path as the largest value, not 0, so such a base is
  // not taken as "no base": ReadAlone tries it.
  return FileName == "-" || std::filesystem::file_size(FileName, error) == 0;
}

// What the list says of one entry; empty for what needs no line.
const char* LineKey(TQVMergeKind Kind) {
  // Only these four kinds get a line of their own; the rest are only counted.
  switch (Kind) {
  case TQVMergeKind::BothVersions:
    return "N20";
  case TQVMergeKind::MovedTwice:
    return "N30";
  case TQVMergeKind::KeptDeleted:
    return "N40";
  case TQVMergeKind::Renumbered:
    return "N50";
  default:
    return nullptr;
  }
}

} // namespace

int ToolMerge(const TToolArguments& Args) {
  if (Args.Files.size() != 3) return ToolUsageError();
  const std::string& basePath = Args.Files[0];
  const std::string& oursPath = Args.Files[1];
  const std::string& theirsPath = Args.Files[2];
  // Without -o, OURS is written in place.
  const std::string output = Args.Output.empty() ? oursPath : Args.Output;
  TToolGlobals globals;
  Settings->Load();
  TToolQuestions questions;

  // Theirs and the base are read before ours is opened and locked.
  std::unique_ptr<TQVDocumentSession> theirs = ReadAlone(theirsPath, questions);
  std::unique_ptr<TQVDocumentSession> givenBase;
  if (!NoBaseGiven(basePath)) givenBase = ReadAlone(basePath, questions);
  // Ours is the document: replaced in place, it is opened as the program opens it, locked.
  TQVDocumentSession& session = Session();
  session.Options.KeepVersions = Settings->KeepVersions;
  TQVOpenRequest request;
  request.FileName = oursPath;
  // Only an in-place write opens ours writable. If it comes up read-only because another program
  // holds it, nothing is merged or written.
  request.Mode = output == oursPath ? TQVOpenMode::Normal : TQVOpenMode::ReadOnly;
  if (session.Open(request) == TQVOpenResult::Cancelled ||
      (request.Mode == TQVOpenMode::Normal && session.ReadOnly()))
    throw EQVError("\"" + oursPath + "\" is open in another program; nothing was written.");
  session.AddSource(theirsPath);
  if (givenBase) session.AddSource(basePath);

  TQVMergeBase found;
  const TQVAllData* base = givenBase ? &givenBase->Data() : nullptr;
  // With no base given, one is looked for from ours' path and both documents. found must outlive
  // the merge, since base points into it.
  if (!base) {
    found = FindMergeBase(oursPath, session.Data(), theirs->Data(), &questions);
    base = found.Data();
  }
  TQVMergeOptions options;
  // --note names the other side in the merged texts; otherwise text N70 does.
  options.OtherComputer = Args.Note.empty() ? MergeText("N70") : Args.Note;
  const TQVMergeResult result = MergeDocuments(base, session.Data(), theirs->Data(), options);
  ToolSave(output);

  const std::string noCaption = ToolNoCaption();
  std::size_t counts[8] = {};
  for (const TQVMergeEntry& entry : result.Entries) {
    // counts is indexed by the kind's value.
    ++counts[static_cast<int>(entry.Kind)];
    const char* key = LineKey(entry.Kind);
    // An entry whose note is not in the merged document is counted but gets no line.
    const TQVBaseData* note = session.Data().FindByID(entry.ID);
    if (key && note) ToolError("%s", MergeText(key, {GetShownPath(*note, noCaption)}).c_str());
  }
  const auto count = [&](TQVMergeKind Kind) {
    return std::to_string(counts[static_cast<int>(Kind)]);
  };
  ToolError("%s", MergeText("N60", {count(TQVMergeKind::Added), count(TQVMergeKind::Changed),
                                    count(TQVMergeKind::Moved), count(TQVMergeKind::Removed),
                                    count(TQVMergeKind::BothVersions)})
                      .c_str());
  // The merged file is already saved; exit 1 only tells that some notes were kept in both
  // versions.
  return result.Conflicts() ? 1 : 0;
}
