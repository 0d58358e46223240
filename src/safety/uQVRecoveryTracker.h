// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follows the changes of the open document for its recovery journal. Every change is announced
// through the dispatcher; the tracker remembers which notes it touched, and Capture copies
// those notes (their attributes, layout, parameters and the order of their sub-notes) as
// record elements, in slices of a given time, so that a large change never holds up the user.
// What Capture copies, applied in order over the document as it was loaded, gives the
// document as it is: each note's record replaces what came before it.

#include "core/uQVEventFIFO.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <unordered_map>
#include <vector>

class TQVAllData;
class TQVBaseData;
class TQVBaseItem;

class TQVRecoveryTracker : public IEvent {
public:
  // Registers with the dispatcher for as long as it lives.
  TQVRecoveryTracker();
  ~TQVRecoveryTracker() override;
  TQVRecoveryTracker(const TQVRecoveryTracker&) = delete;
  TQVRecoveryTracker& operator=(const TQVRecoveryTracker&) = delete;

  // Follows Document from now on, as unchanged; nullptr stops following (before a document
  // goes away). Counts the document's notes.
  void Follow(TQVAllData* Document);
  TQVAllData* Document() const { return FDocument; }
  // Every note counts as changed: the next captures copy the whole document.
  void TakeAll();
  // Changes not copied yet.
  bool Pending() const { return !FPending.empty(); }
  // The document's notes (its root not counted).
  std::size_t Notes() const { return FNotes; }
  // Milliseconds since 1970 of the last change heard; 0 before any.
  std::int64_t LastChange() const { return FLastChange; }

  // Appends the records of changed notes below Records until Budget has passed (at least one
  // record is copied); true when nothing is left. Copied, when given, counts the records.
  bool Capture(pugi::xml_node Records, std::chrono::steady_clock::duration Budget,
               std::size_t* Copied = nullptr);

  void HandleEvent(TQVEvent& Event) override;

private:
  TQVAllData* FDocument = nullptr;
  // The changed notes: whether the notes below one count as changed too (a note that came
  // into the document with everything in it). FOrder keeps them in the order they changed;
  // an entry no longer in FPending has been copied or has left the document.
  std::unordered_map<TQVBaseItem*, bool> FPending;
  std::vector<TQVBaseItem*> FOrder;
  std::size_t FNext = 0;
  std::size_t FNotes = 0;
  std::int64_t FLastChange = 0;

  void Mark(TQVBaseItem* Item, bool Deep);
  void Forget(TQVBaseData* Removed);
  bool InDocument(const TQVBaseData* Object) const;
};

// Milliseconds since 1970 (UTC), now.
std::int64_t JournalNow();
