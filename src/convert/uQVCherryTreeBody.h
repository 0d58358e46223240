// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of one CherryTree node as a note body: runs of formatted text, and the objects
// anchored between its characters (pictures, tables, code boxes), each of which takes one
// character position.

#include "convert/uQVImportTree.h"

#include <pugixml.hpp>
#include <string>
#include <unordered_set>
#include <vector>

struct TQVCtObject {
  enum TKind { Picture, Table, Code, Skipped };
  TKind Kind = Skipped;
  std::size_t Offset = 0;
  std::string Justification;
  // Picture: the PNG bytes; Code: the text.
  std::string Data;
  // Table: rows of cells, the header row first.
  std::vector<std::vector<std::string>> Rows;
};

struct TQVCtRun {
  std::string_view Text;
  // The run's rich_text element (its attributes say the format), or none for plain text.
  pugi::xml_node Format;
};

// The identifiers of the nodes an import reads.
using TQVCtNodes = std::unordered_set<long long>;

// Objects are taken in the order of their offsets. Rich is false for code and plain-text
// nodes: their text is shown as monospace. What cannot be shown is reported on Tree under
// Where. A link to a node of Nodes becomes a link to the note made from it (named by the
// node's identifier, see TQVImportNote::SourceID); links to other nodes stay text.
std::string CherryTreeBody(const std::vector<TQVCtRun>& Runs, std::vector<TQVCtObject> Objects,
                           bool Rich, TQVImportTree& Tree, const std::string& Where,
                           const TQVCtNodes& Nodes);

// The identifier a note made from the node with this identifier names itself by, 0 for one
// that no note link can name.
std::int32_t CherryTreeSourceID(long long NodeID);

// The cells of a CherryTree table element (<table><row><cell>...), the header row first:
// CherryTree keeps it last.
std::vector<std::vector<std::string>> CherryTreeTableRows(pugi::xml_node Table);

// "#rrggbb" or "#rrrrggggbbbb" as 0xRRGGBB; false for anything else.
bool CherryTreeColor(std::string_view Text, std::uint32_t& Rgb);

// Base64 text (standard or URL alphabet, padding and line breaks ignored) as bytes.
std::string Base64Decode(std::string_view Text);
