// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The searchable text of note bodies, kept once worked out: reading the RTF of every note is
// most of what a pass over a large document costs. An entry holds while the body's revision is
// unchanged, so a body that changes, or a note that goes and another that comes in its place,
// is read again. A note being edited has the editor's text in place of its body's until the
// editor holds no unstored text of it any more.

#include <cstdint>
#include <string>
#include <string_view>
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
  // Texts, when given, receives each note's text, as PlainText would give it (one lookup, not
  // two, in a pass over notes mostly kept).
  void Prepare(const TQVBaseData* const* Notes, std::size_t Count,
               const std::string** Texts = nullptr);
  // Whether the text of Body is kept, or on its way from a reader (Reserve), for the body as
  // it is now.
  bool Has(const TQVParameter& Body) const;
  // The text of Body as it is now is being read elsewhere: Put brings it; PlainText meanwhile
  // reads it itself.
  void Reserve(const TQVParameter& Body);
  // The text read elsewhere of Body at Revision. It is kept unless a newer one is; Body is not
  // looked at (it may be gone meanwhile).
  void Put(const TQVParameter& Body, std::uint64_t Revision, std::string Text);
  // Forgets every entry not asked for since the last call (the notes that went away).
  void Prune();
  // The text of the note NoteID as the editor shows it, not stored yet (RTF): it stands for
  // the body's text until ForgetEdited.
  void SetEdited(std::int32_t NoteID, std::string_view Rtf);
  void ForgetEdited(std::int32_t NoteID);
  void Clear() {
    FEntries.clear();
    FEdited.clear();
  }
  std::size_t Count() const { return FEntries.size(); }

private:
  struct TEntry {
    std::uint64_t Revision = 0;
    std::uint64_t Used = 0;
    // Reserved: the text is on its way.
    bool Pending = false;
    std::string Text;
  };
  std::unordered_map<const TQVParameter*, TEntry> FEntries;
  // By note: a note being edited may have no body yet.
  std::unordered_map<std::int32_t, std::string> FEdited;
  const std::string* Edited(const TQVBaseData& Note) const;
  std::uint64_t FRound = 1;
};
