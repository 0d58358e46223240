#pragma once
// The searchable text of note bodies, kept once worked out: reading the RTF of every note is
// most of what a pass over a large document costs. An entry holds while the body's revision is
// unchanged, so a body that changes, or a note that goes and another that comes in its place,
// is read again.

#include <cstdint>
#include <string>
#include <unordered_map>

class TQVBaseData;
class TQVParameter;

class TFindTextCache {
public:
  // The visible text of the note's body, paragraphs and table cells on lines of their own
  // (the editor's blocks); empty without a body.
  const std::string& PlainText(const TQVBaseData& Note);
  // Reads the bodies of those of the notes whose text is not kept yet, spread over the
  // processor's cores: the first pass over a large document is mostly this reading. Nothing
  // else may change the notes meanwhile (the caller waits for it).
  void Prepare(const TQVBaseData* const* Notes, std::size_t Count);
  // Forgets every entry not asked for since the last call (the notes that went away).
  void Prune();
  void Clear() { FEntries.clear(); }
  std::size_t Count() const { return FEntries.size(); }

private:
  struct TEntry {
    std::uint64_t Revision = 0;
    std::uint64_t Used = 0;
    std::string Text;
  };
  std::unordered_map<const TQVParameter*, TEntry> FEntries;
  std::uint64_t FRound = 1;
};
