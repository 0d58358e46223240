// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery journal on disk. A journal is a sequence of blocks, each with its kind, its size
// and a checksum:
//   the header (who writes it, for which document, the document file as it was then),
//   optionally the base (the document file's bytes as they were loaded),
//   then segments: record blocks (notes as they are now, compressed XML) closed by a commit
//   block (the time of the change, the number of notes, the selection, the editor's text).
// A block is only ever appended; a segment counts once its commit is complete on disk. A
// program killed while it writes leaves a block that fails its checksum, and reading stops
// before it: what the last complete commit closed is intact.

#include "model/uFileQVX.h"
#include "model/uQVDocumentKey.h"
#include "model/uQVXmlParse.h"
#include "safety/uQVProcessInfo.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

// A file as it is on disk: which file it is, how long, when it was last written.
struct TQVJournalFileStamp {
  bool Known = false;
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t ModifiedNs = 0;
  bool operator==(const TQVJournalFileStamp&) const = default;
};
// FileName's stamp (following links); unknown when it cannot be read.
TQVJournalFileStamp JournalStampOf(const std::string& FileName);

struct TQVJournalHeader {
  TQVProcessIdentity Process;
  // The version of the program that writes the journal.
  std::string Program;
  // Milliseconds since 1970 (UTC) when the journal began.
  std::int64_t Begun = 0;
  // The document's file name; empty for a document never saved.
  std::string Document;
  // The document file as it was when the journal began.
  TQVJournalFileStamp File;
  // A base block follows the header.
  bool HasBase = false;
  // The journal of a protected document: the header of its key (a sealed file's header, which
  // holds the key derivation's parameters and a key check), and every block of records and
  // commit sealed with that key. Empty for a document in clear.
  std::string Seal;
  // The key the writer seals with (not written).
  TQVKeyHandle Key;
};

struct TQVJournalCommit {
  // Milliseconds since 1970 (UTC): the last change the journal holds.
  std::int64_t Changed = 0;
  std::size_t Notes = 0;
  // The note selected last.
  std::int32_t LastID = 0;
  // The note the editor shows with text it has not stored yet, and that text (RTF); 0 when
  // the editor holds nothing of its own.
  std::int32_t EditorNote = 0;
  std::string EditorText;
};

enum class TQVJournalBlock : char { Header = 'H', Base = 'B', Records = 'R', Commit = 'C' };

// A journal's first bytes.
extern const std::string_view JournalMagic;
// The most a journal block of records may unpack to.
inline constexpr std::size_t MaxJournalXml = MaxInflatedSize;

std::string EncodeJournalBlock(TQVJournalBlock Kind, std::string_view Payload);
// The same for the journal of a protected document: with Key, Payload is sealed, bound to its
// kind and to Number, its place among the journal's blocks (the header is 0), so that blocks
// cannot be swapped or moved unnoticed.
std::string EncodeJournalBlock(TQVJournalBlock Kind, std::string_view Payload,
                               const TQVKeyHandle& Key, std::size_t Number);
// The Seal of a journal header for Key.
std::string JournalSealFor(const TQVDocumentKey& Key);
std::string EncodeJournalHeader(const TQVJournalHeader& Header);
std::string EncodeJournalCommit(const TQVJournalCommit& Commit);
// The XML text of Doc, compressed: the payload of a block of records.
std::string CompressJournalXml(const pugi::xml_document& Doc);
// Unpacks (to at most Bound bytes) and parses a compressed payload into Doc; What names it in
// errors. Throws EQVError.
void InflateJournalXml(std::string_view Payload, TQVXmlDocument& Doc, const std::string& What,
                       std::size_t Bound = MaxJournalXml);

struct TQVJournalContents {
  TQVJournalHeader Header;
  // The document file's bytes as they were loaded (HasBase).
  std::string_view Base;
  // The compressed record blocks of every complete segment, in order.
  std::vector<std::string_view> Records;
  // The last complete commit, and how many there are.
  TQVJournalCommit Commit;
  std::size_t Commits = 0;
  // The bytes up to the end of the last complete commit (or of the header and base).
  std::size_t UsableSize = 0;
  // Why reading stopped before the end, or empty.
  std::string Problem;
  // The journal is of a protected document and was read without its key: the header alone is
  // known; what it holds needs the password (Header.Seal).
  bool Locked = false;
  // The key it was read with, and the blocks it unsealed (Records and Base point into them).
  TQVKeyHandle Key;
  std::shared_ptr<const std::deque<std::string>> Opened;
};

// Reads a journal from its bytes, which must outlive the result. Throws EQVError when they are
// no journal (no magic, no readable header); a damaged or incomplete part after the header
// only ends what is read, and Problem says what was found.
// A protected document's journal is read with Key; without it (or with another), Locked.
TQVJournalContents ReadJournal(std::string_view Bytes, const TQVKeyHandle& Key = nullptr);
// The header of the key a locked journal needs; throws EQVError when it is damaged.
TQVSealHeader JournalSealHeader(const TQVJournalHeader& Header);
