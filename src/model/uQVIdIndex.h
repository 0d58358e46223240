// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The identifier index of a document: finds an item or a note list by its identifier without
// walking the tree. The lists keep it as objects join and leave the document, and the reader of
// the document fills it as it makes the objects. Parameters are never indexed: they are never found
// by identifier.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TQVBaseData;

class TQVIdIndex {
public:
  // Takes in Top and every object below it that can be found.
  void AddSubtree(TQVBaseData& Top);
  // Takes in one object that can be found (not a parameter), as the reader makes it.
  void Add(TQVBaseData& Object);
  // Lets go of Top and everything below it, before they leave the document.
  void RemoveSubtree(TQVBaseData& Top);
  // Forgets everything and takes in whatever lies below Document (not Document itself).
  void Rebuild(TQVBaseData& Document);
  // The object below Document with this identifier, the first in document order when several
  // share it (until the load gives them fresh ones), or nullptr.
  TQVBaseData* Find(std::int32_t ID, const TQVBaseData& Document) const;
  // How many objects the index holds.
  std::size_t Size() const { return FSize; }

private:
  struct TEntry {
    // nullptr when the object kept here left while others of the same identifier stayed.
    TQVBaseData* Object = nullptr;
    std::uint32_t Count = 0;
  };
  void Remove(TQVBaseData& Object);
  // The entry of ID; with Create one is made when there is none. nullptr when there is none.
  TEntry* Slot(std::int32_t ID, bool Create) const;
  // Identifiers are drawn one after the other, so those of a document lie close together:
  // they are kept in two arrays by their magnitude, [0] for zero and above, [1] for those below.
  // An identifier far beyond the arrays (a file may hold any) goes into the map until the
  // arrays grow to take it.
  mutable std::vector<TEntry> FDense[2];
  mutable std::unordered_map<std::int32_t, TEntry> FSparse;
  std::size_t FSize = 0;
};

// The index of the document Object belongs to, or nullptr when it belongs to none (a note
// being built, a subtree on its way in or out). Object is a list, an item in a list, the notes'
// root or the document.
TQVIdIndex* DocumentIdIndex(const TQVBaseData& Object);
