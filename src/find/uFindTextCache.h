// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The searchable text of note bodies, kept once worked out: reading the RTF of every note is
// most of what a pass over a large document costs. An entry holds while the body's revision is
// unchanged, so a body that changes, or a note that goes and another that comes in its place,
// is read again. A note being edited has the editor's text in place of its body's until the
// editor holds no unstored text of it any more.
// The texts lie end to end in a few large blocks, not one allocation each: a search reads each
// text whole and in order, and the blocks go back at once when the texts are dropped. A text
// given out stays where it is until Prune, Drop or Clear (a new text for a body is added, the
// old one is left in place), so that a pass may hold the texts of the notes it is testing
// while the editor's text or a body changes between its steps.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TQVBaseData;
class TQVParameter;

class TFindTextCache {
public:
  // The visible text of the note's body, paragraphs and table cells on lines of their own
  // (the editor's blocks); empty without a body.
  std::string_view PlainText(const TQVBaseData& Note);
  // Reads the bodies of those of the notes whose text is not kept yet, spread over the
  // processor's cores: the first pass over a large document is mostly this reading. Nothing
  // else may change the notes meanwhile (the caller waits for it).
  // Texts, when given, receives each note's text, as PlainText would give it (one lookup, not
  // two, in a pass over notes mostly kept).
  void Prepare(const TQVBaseData* const* Notes, std::size_t Count,
               std::string_view* Texts = nullptr);
  // Whether the text of Body is kept, or on its way from a reader (Reserve), for the body as
  // it is now.
  bool Has(const TQVParameter& Body) const;
  // The text of Body as it is now is being read elsewhere: Put brings it; PlainText meanwhile
  // reads it itself.
  void Reserve(const TQVParameter& Body);
  // The text read elsewhere of Body at Revision. It is kept unless a newer one is; Body is not
  // looked at (it may be gone meanwhile).
  void Put(const TQVParameter& Body, std::uint64_t Revision, std::string_view Text);
  // Forgets every entry not asked for since the last call (the notes that went away), and
  // packs the texts left when much of the room holds texts no longer kept.
  void Prune();
  // The text of the note NoteID as the editor shows it, not stored yet (RTF): it stands for
  // the body's text until ForgetEdited.
  void SetEdited(std::int32_t NoteID, std::string_view Rtf);
  void ForgetEdited(std::int32_t NoteID);
  // Forgets the bodies' texts and gives their room back; the editor's texts stay.
  void Drop();
  // Forgets everything: the document goes.
  void Clear();
  // Bodies whose texts are kept (or on their way).
  std::size_t Count() const { return FEntries.size(); }
  // The room the texts take.
  std::size_t Bytes() const { return FArena.Capacity(); }

private:
  // Texts end to end in blocks that never move.
  class TArena {
  public:
    std::string_view Add(std::string_view Text);
    std::size_t Capacity() const { return FCapacity; }
    std::size_t Used() const { return FUsed; }
    void Clear();

  private:
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FAt = nullptr;
    std::size_t FLeft = 0, FCapacity = 0, FUsed = 0;
  };
  struct TEntry {
    const char* Text = nullptr;
    std::uint32_t Size = 0;
    // Reserved: the text is on its way.
    bool Pending = false;
    std::uint64_t Revision = 0;
    std::uint64_t Used = 0;
    std::string_view View() const { return {Text, Size}; }
  };
  TArena FArena;
  // The bytes of the arena that belong to no entry any more (replaced or forgotten).
  std::size_t FStale = 0;
  std::unordered_map<const TQVParameter*, TEntry> FEntries;
  // By note: a note being edited may have no body yet. Its text lies in the arena too.
  std::unordered_map<std::int32_t, std::string_view> FEdited;
  std::uint64_t FRound = 1;

  const std::string_view* Edited(const TQVBaseData& Note) const;
  void Keep(TEntry& Entry, std::string_view Text);
  // Moves the texts still kept into a new arena.
  void Pack(bool Bodies);
};
