// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the recovery tests: a document described line by line for comparison, random
// editing through the commands and parameters as the windows edit, and a second set of global
// objects to restore into while the edited document lives on.

#include "commands/uQVCommander.h"
#include "model/uController.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "safety/uQVJournalFormat.h"
#include "session/uQVDocumentSession.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

// Every object of the document that a file keeps: items with their identifiers, creation
// dates and layout; lists with their identifiers; parameters. Editor gives note texts that
// stand in for the notes' "Note" parameters.
std::string DescribeDocument(const TQVBaseData& Document,
                             const std::map<std::int32_t, std::string>& Editor = {});

// Where a restored document's notes differ from the live one's in what a save makes of their
// change dates: a note changed in (or below it) must still count as changed, and one that was
// not must keep its date. Empty when they agree.
std::string ChangeDateProblems(const TQVAllData& Live, const TQVAllData& Restored,
                               const std::map<std::int32_t, std::string>& Editor);

// A journal of one commit of the template's document, as the program writes them: Header,
// every note, committed at Changed. Loads the template into the current document.
std::string TemplateJournal(const TQVJournalHeader& Header, std::int64_t Changed);

// The notes below the root, in tree order.
std::vector<TQVNotice*> AllNotes();

// One change as a user makes it: a note made, deleted, moved, pasted, renamed, written in,
// restyled or made a task, or an undo or redo.
void RandomEdit(std::mt19937& Random);

// Restoring makes a new current document and resets the identifiers: it gets a session of its
// own while this lives, and the edited document comes back afterwards.
class TOtherGlobals : public TQVSessionScope {
public:
  // The document that was current before.
  TQVAllData* Live() const { return Previous() ? &Previous()->Data() : nullptr; }
};

// The document a journal's bytes hold, restored with objects of its own and described. With
// Editor (the text the journal's last commit holds for the editor), the journal holds the live
// document's state: the problems of the change dates against it follow.
std::string RestoredDescription(const std::string& JournalBytes,
                                const std::map<std::int32_t, std::string>* Editor = nullptr);
