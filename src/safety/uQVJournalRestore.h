// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rebuilding the document a recovery journal holds: the journal's base (the document file as
// it was loaded) read as the program reads it, every note's latest record laid over it, the
// selection and the editor's unstored text put back, and the result loaded as a document.

#include "model/uFileQVX.h"
#include "model/uQVFileStamp.h"
#include "safety/uQVJournalFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TQVAllData;

// The latest record of every note in a journal's complete segments.
class TQVJournalState {
public:
  // Reads the record blocks of Contents in order. Throws EQVError when one does not read: a
  // block its commit vouched for holds what no program of ours wrote.
  explicit TQVJournalState(const TQVJournalContents& Contents);

  // The records of notes (and of the root) by identifier, and the document's own record.
  const std::unordered_map<std::int32_t, pugi::xml_node>& Notes() const { return FNotes; }
  pugi::xml_node Document() const { return FDocument; }
  const TQVJournalCommit& Commit() const { return FCommit; }
  // One block of records that stands for all of them.
  std::unique_ptr<pugi::xml_document> Merged() const;

private:
  std::vector<std::unique_ptr<TQVXmlDocument>> FBlocks;
  std::unordered_map<std::int32_t, pugi::xml_node> FNotes;
  pugi::xml_node FDocument;
  TQVJournalCommit FCommit;
};

// Writes the document State describes into Doc, in the data file's form: the records, laid
// over Base (the journal's base as loaded; nullptr without one). Notes that no list holds any
// more, and notes listed but found nowhere, are left out; a note listed twice counts once.
// Modified receives the identifiers of the notes and note lists the journal had changed.
// Throws EQVError when there is no document to build.
void BuildJournalDocument(const TQVJournalState& State, TQVAllData* Base, pugi::xml_document& Doc,
                          std::unordered_set<std::int32_t>& Modified);

// Makes a new current document and fills it by calling Read on it (the program's
// LoadDocument, which the core below the program does not know).
using TQVDocumentLoader =
    std::function<void(const std::function<void(TQVAllData& Document)>& Read)>;

// The document file as the journal found it when it began, with the checksum of the copy it
// keeps: what a save of the restored work compares the file on disk with.
TQVFileStamp BaseStampOf(const TQVJournalContents& Contents);

// Replaces the current document by the one Contents holds, bound to the journal's document
// file name and modified. What names the journal in errors. Throws EQVError.
void RestoreJournal(const TQVJournalContents& Contents, const std::string& What,
                    const TQVDocumentLoader& Load);
