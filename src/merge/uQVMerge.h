// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Three-way merging of two documents that grew apart from one base: the same file changed on
// two computers. Notes are matched by identifier; per note its caption, body, task and dates,
// icon, caption layout and place (parent and position among its siblings) are joined. What one
// side changed is taken, the same change on both sides once; nothing is ever lost: a note
// deleted on one side and changed on the other is kept, and a note whose caption or body both
// sides changed differently keeps ours in place and theirs as a sibling named so.
//
// The layer: the merge joins documents already read, so it sits at safety's level, over the
// model and the settings (the language's words for the other version's caption). Finding the
// base reads older versions through the document session (session/uQVMergeBase), which sits
// above both: the pure merge stays testable without files, and no file is read around the
// session.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TQVAllData;

enum class TQVMergeKind {
  // A note that came in from theirs: new there, or one ours deleted and theirs changed.
  Added,
  // A note of ours that took theirs' change of its content.
  Changed,
  // A note of ours that took theirs' move to another parent.
  Moved,
  // A note theirs deleted that ours had not changed: gone.
  Removed,
  // Deleted on one side, changed on the other (or holding a note that was): kept.
  KeptDeleted,
  // Moved to two different places: it stays where one side put it.
  MovedTwice,
  // Caption or body changed differently on both sides: ours in place, theirs as the sibling
  // Other, captioned "CAPTION (other version, COMPUTER, DATE)".
  BothVersions,
  // A new note of theirs whose identifier ours gave a different new note: it has the fresh
  // identifier ID now (Other: the one it had), and the links to it followed.
  Renumbered,
};

struct TQVMergeEntry {
  TQVMergeKind Kind = TQVMergeKind::Added;
  // The note in the merged document (for Removed: the one that went).
  std::int32_t ID = 0;
  // BothVersions: the sibling holding theirs' version; Renumbered: theirs' old identifier.
  std::int32_t Other = 0;
};

struct TQVMergeOptions {
  // The computer theirs comes from, for the caption of a note kept in both versions.
  std::string OtherComputer;
};

struct TQVMergeResult {
  // In the order of the merged document's notes as the merge met them.
  std::vector<TQVMergeEntry> Entries;
  std::size_t Count(TQVMergeKind Kind) const;
  // Notes were kept in both versions: someone has to choose between them.
  bool Conflicts() const { return Count(TQVMergeKind::BothVersions) > 0; }
};

// Merges Theirs into Ours, which becomes the merged document; Base is the version both grew
// from, or nullptr for a two-way merge that only adds and never deletes. Base and Theirs are
// only read. Ours keeps its protection (and takes Theirs' when it has none), its notes that
// nothing changed stay the same objects, and only what changed is marked modified. Identifiers
// new in Ours stand beyond all three documents' (and the identifier counters are set beyond
// them).
TQVMergeResult MergeDocuments(const TQVAllData* Base, TQVAllData& Ours, const TQVAllData& Theirs,
                              const TQVMergeOptions& Options = {});
