// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Documents for the merge's tests, built in memory: notes by identifier, copies of a document
// as another computer would read it, and what a merged document holds.

#include "model/uQVAllData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A document with an empty root (the template's note removed). The global objects must exist.
std::unique_ptr<TQVAllData> EmptyDocument();
// The document as it would load from its file: a copy of every note, unmodified.
std::unique_ptr<TQVAllData> CopyDocument(const TQVAllData& Doc);
// The note ID in Doc; nullptr when there is none.
TQVNotice* NoteOf(const TQVAllData& Doc, std::int32_t ID);
// Adds a note under Parent (0: the root) at Position (-1: last).
TQVNotice* AddNote(TQVAllData& Doc, std::int32_t Parent, std::int32_t ID,
                   const std::string& Caption, const std::string& Body = {}, int Position = -1);
// Moves note ID under Parent (0: the root) at Position (-1: last).
void MoveNote(TQVAllData& Doc, std::int32_t ID, std::int32_t Parent, int Position = -1);
void DeleteNote(TQVAllData& Doc, std::int32_t ID);
void SetValue(TQVAllData& Doc, std::int32_t ID, const std::string& Name, const std::string& Value);

// A note as the tests compare it.
struct TMergedNote {
  std::int32_t Parent = 0; // 0: the root
  std::size_t Position = 0;
  std::string Caption, Body, Task;
  int Icon = 0;
  bool operator==(const TMergedNote&) const = default;
};
std::map<std::int32_t, TMergedNote> DescribeNotes(const TQVAllData& Doc);
// The identifiers of Parent's children (0: the root), in order.
std::vector<std::int32_t> ChildrenOf(const TQVAllData& Doc, std::int32_t Parent);
