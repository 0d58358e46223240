// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notes an import has read, before they join a document: a flat list in tree order (every
// note after its parent), so that trees of any depth are built, written and freed without
// recursion; and what was left out, with the reason.

#include "model/uQVXML.h"
#include "model/uXFont.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TQVImportNote {
  static constexpr std::size_t NoParent = static_cast<std::size_t>(-1);
  std::size_t Parent = NoParent;
  std::string Caption;
  // RTF; empty for a note without text.
  std::string Body;
  int Icon = 0;
  // 0: the time of the import.
  TDateTime Created = 0, Changed = 0;
  bool Task = false;
  TDateTime Due = 0;
  // The caption's colour (0xRRGGBB) and style in the trees; the default font without them.
  std::optional<std::uint32_t> CaptionColor;
  TFontStyles CaptionStyle;
  std::optional<std::string> CaptionFont;
  std::optional<int> CaptionSize;
  // The note's tags, as the source names them.
  std::vector<std::string> Tags;
  // What the source calls the note, as links in the imported bodies name it
  // ("quillery://note/<SourceID>"); 0 when it has no such name. The import gives the note a
  // new identifier and points those links at it.
  std::int32_t SourceID = 0;
};

enum class TQVSkipReason {
  NotReadable,    // a file or folder that could not be opened or read
  NotUnderstood,  // a file that is not what its name says
  TooLarge,       // over the size an import reads
  Link,           // a symbolic link, not followed
  TooMany,        // past the number of entries an import takes from one folder
  TooDeep,        // below the deepest level an import goes
  PictureLeftOut, // a picture that could not be read or found
  ContentLeftOut, // a part of a note that has no counterpart here
};

struct TQVImportSkip {
  TQVSkipReason Reason;
  // The file, folder or note it concerns, as the user would recognise it.
  std::string Where;
};

// The state of a running import, shared with whoever shows its progress.
struct TQVImportProgress {
  std::atomic<std::size_t> Done{0};
  // 0 while the total is not known.
  std::atomic<std::size_t> Total{0};
  std::atomic<bool> Cancel{false};
};

class TQVImportTree {
public:
  std::vector<TQVImportNote> Notes;
  std::vector<TQVImportSkip> Skipped;
  // Set when the import was cancelled: Notes holds what was read until then.
  bool Cancelled = false;

  std::size_t Add(std::size_t Parent, TQVImportNote Note);
  void Skip(TQVSkipReason Reason, std::string Where);
  std::size_t TopLevelCount() const;
  // One XML text for every top-level note with its sub-notes, in the form a paste inserts,
  // with the source's identifiers on the notes that imported links name (TQVImportCmd draws new
  // ones for them).
  std::vector<std::string> ToXml() const;
};
