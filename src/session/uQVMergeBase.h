// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of a merge: the last state two files of one document share. It is the newest older
// version of the document from which both can have grown (told by the notes each holds, see
// CanGrowInto), else the file as the document's recovery journal began from it, else none (and
// the merge only adds). Every candidate is read through a document session of its own, so a
// protected one asks for its password like any other file.

#include "session/uQVDocumentSession.h"

#include <memory>
#include <string>

class TQVAllData;
class IQVSessionQuestions;

struct TQVMergeBase {
  enum class TKind { None, Version, Recovery };
  TKind Kind = TKind::None;
  // The version file or the journal the base was read from.
  std::string Path;
  // Holds the base document.
  std::unique_ptr<TQVDocumentSession> Reader;
  const TQVAllData* Data() const { return Reader ? &Reader->Data() : nullptr; }
};

// The base for merging Theirs into Ours, both states of the document at DocumentPath; its
// versions and journals are looked up by that path. A candidate that does not open is passed
// over. Questions answers a password asked (nullptr: the safe answer, a candidate not opened).
TQVMergeBase FindMergeBase(const std::string& DocumentPath, const TQVAllData& Ours,
                           const TQVAllData& Theirs, IQVSessionQuestions* Questions);
