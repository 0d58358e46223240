#pragma once
// The identifier index of a document: finds an item or a note list by its identifier without
// walking the tree. The lists keep it as objects join and leave the document, and a read into
// the document rebuilds it. Parameters are never indexed: they are never found by identifier.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class TQVBaseData;

class TQVIdIndex {
public:
  // Takes in Top and every object below it that can be found.
  void AddSubtree(TQVBaseData& Top);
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
  void Add(TQVBaseData& Object);
  void Remove(TQVBaseData& Object);
  mutable std::unordered_map<std::int32_t, TEntry> FEntries;
  std::size_t FSize = 0;
};

// The index of the document Object belongs to, or nullptr when it belongs to none (a note
// being built, a subtree on its way in or out). Object is a list, an item in a list, the notes'
// root or the document.
TQVIdIndex* DocumentIdIndex(const TQVBaseData& Object);
