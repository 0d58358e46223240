// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVCherryTreeBody.h"

#include "convert/uQVRtfBuilder.h"
#include "model/uQVNoteLinks.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

// Node numbers from 1 up to the largest int32 keep their value; zero, negatives and larger numbers
// (such as 5000000000) give 0, which the callers treat as no source identifier.
std::int32_t CherryTreeSourceID(long long NodeID) {
  return NodeID > 0 && NodeID <= std::numeric_limits<std::int32_t>::max()
             ? static_cast<std::int32_t>(NodeID)
             : 0;
}

// Both the standard and the URL-safe alphabets decode, so '+' and '-' are both 62. Four characters
// give 24 bits and three bytes; two characters give 12 bits, one byte, and the leftover 4 bits are
// dropped.
std::string Base64Decode(std::string_view Text) {
  static const auto value = [](char C) -> int {
    if (C >= 'A' && C <= 'Z') return C - 'A';
    if (C >= 'a' && C <= 'z') return C - 'a' + 26;
    if (C >= '0' && C <= '9') return C - '0' + 52;
    if (C == '+' || C == '-') return 62;
    if (C == '/' || C == '_') return 63;
    return -1;
  };
  std::string out;
  unsigned buffer = 0;
  // Only the lowest bits+8 bits of buffer are ever read, so high bits that the left shifts push
  // out do not matter.
  int bits = 0;
  for (const char c : Text) {
    const int v = value(c);
    // Every character outside the alphabet is skipped, not only padding, so stray characters never
    // stop the decode.
    if (v < 0) continue; // padding and line breaks
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

namespace {

// Anything that is not a hex digit gives -1, which CherryTreeColor checks for.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Any other value, including "left" and empty, falls back to Left.
TQVAlign Align(std::string_view Justification) {
  if (Justification == "center") return TQVAlign::Center;
  if (Justification == "right") return TQVAlign::Right;
  if (Justification == "fill") return TQVAlign::Justify;
  return TQVAlign::Left;
}

// The format of one rich_text element, and the link it makes (empty for none).
TQVRunFormat RunFormat(pugi::xml_node Element, bool Rich, const TQVCtNodes& Nodes,
                       std::string& Link) {
  TQVRunFormat format;
  // Link is cleared first, so a run without a link attribute ends the link of the run before it,
  // which shares the same string.
  Link.clear();
  // Plain text reads no attributes: every run is monospace.
  if (!Rich) {
    format.Monospace = true;
    return format;
  }
  for (pugi::xml_attribute a = Element.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view name = a.name(), value = a.value();
    std::uint32_t rgb = 0;
    if (name == "weight")
      format.Bold = value == "heavy" || value == "bold";
    else if (name == "style")
      format.Italic = value == "italic" || value == "oblique";
    else if (name == "underline")
      format.Underline = !value.empty() && value != "none";
    else if (name == "strikethrough")
      format.Strike = value == "true";
    else if (name == "foreground" && CherryTreeColor(value, rgb))
      format.Color = rgb;
    else if (name == "background" && CherryTreeColor(value, rgb))
      format.Background = rgb;
    else if (name == "family")
      format.Monospace = value == "monospace";
    else if (name == "scale") {
      // Half-points, so h1 is 16 points.
      if (value == "h1") format.HalfPoints = 32;
      if (value == "h2") format.HalfPoints = 28;
      if (value == "h3") format.HalfPoints = 24;
      if (value == "h4") format.HalfPoints = 22;
      if (value == "small") format.HalfPoints = 16;
      if (value == "sup") format.Superscript = true;
      if (value == "sub") format.Subscript = true;
    } else if (name == "link") {
      // The value is "kind target"; with no space the target is empty.
      const std::size_t space = value.find(' ');
      const std::string_view kind = value.substr(0, space);
      const std::string_view target =
          space == std::string_view::npos ? std::string_view() : value.substr(space + 1);
      if (kind == "webs")
        Link = std::string(target);
      else if (kind == "file" || kind == "fold") {
        // File and folder targets are base64 paths; an absolute one becomes a file URL, and a
        // relative one stays as it is.
        const std::string path = Base64Decode(target);
        if (!path.empty()) Link = (path[0] == '/' ? "file://" : "") + path;
      } else if (kind == "node") {
        // "node N", or "node N anchor" for a place inside it: the anchor has no counterpart,
        // the node has when it is imported too. Else the text stays without its link.
        const std::string_view id = target.substr(0, target.find(' '));
        long long node = 0;
        // The whole number must parse and its node must be among the imported ones, or no link is
        // made. For "node 12 intro" the id is "12".
        const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), node);
        const std::int32_t note = CherryTreeSourceID(node);
        if (error == std::errc() && end == id.data() + id.size() && note > 0 && Nodes.count(node))
          Link = NoteLinkTarget(note);
      }
    }
  }
  return format;
}

// Writes one body: Runs feeds text and objects into the builder, and Finish closes the last
// paragraph. FPara collects the current paragraph's format until EndParagraph resets it.
class TBodyWriter {
public:
  TBodyWriter(bool Rich, TQVImportTree& Tree, const std::string& Where, const TQVCtNodes& Nodes)
      : FRich(Rich), FTree(Tree), FWhere(Where), FNodes(Nodes) {}
  void Runs(const std::vector<TQVCtRun>& Runs, std::vector<TQVCtObject>& Objects);
  std::string Finish() {
    // The last line keeps its format even without a line end.
    if (FOpen) EndParagraph();
    return FBuilder.Finish();
  }

private:
  bool FRich;
  TQVImportTree& FTree;
  // A reference: the caller's string must outlive the writer, as it does inside CherryTreeBody.
  const std::string& FWhere;
  const TQVCtNodes& FNodes;
  TQVRtfBuilder FBuilder;
  TQVParaFormat FPara;
  bool FOpen = false; // a paragraph has begun
  // A table or code box ended the line it stood in: the line's own end adds no empty line.
  bool FAfterBlock = false;

  void EndParagraph() {
    FBuilder.EndParagraph(FPara);
    FPara = {};
    FOpen = false;
  }
  void Object(const TQVCtObject& Object);
};

// A picture stays inside the open paragraph, while a table or code box first closes it and then
// stands as a block of its own.
void TBodyWriter::Object(const TQVCtObject& O) {
  switch (O.Kind) {
  case TQVCtObject::Picture: {
    int width = 0, height = 0;
    // A picture whose size cannot be read is recorded as skipped and leaves the paragraph state
    // untouched.
    if (!PngSize(O.Data, width, height)) {
      FTree.Skip(TQVSkipReason::PictureLeftOut, FWhere);
      return;
    }
    FBuilder.Picture(O.Data, width, height);
    FAfterBlock = false;
    if (O.Justification == "center" || O.Justification == "right")
      FPara.Align = Align(O.Justification);
    FOpen = true;
    return;
  }
  case TQVCtObject::Table: {
    if (FOpen) EndParagraph();
    FAfterBlock = true;
    // At least one column, and the widest row sets the count, so shorter rows are announced with
    // the same width.
    std::size_t columns = 1;
    for (const auto& row : O.Rows)
      columns = std::max(columns, row.size());
    for (std::size_t r = 0; r < O.Rows.size(); ++r) {
      FBuilder.BeginRow(static_cast<int>(columns));
      for (const std::string& cell : O.Rows[r]) {
        TQVRunFormat format;
        // The first row is bold: CherryTreeTableRows has already moved the header row to the
        // front.
        format.Bold = r == 0;
        FBuilder.Text(cell, format);
        FBuilder.EndCell();
      }
      FBuilder.EndRow();
    }
    return;
  }
  case TQVCtObject::Code: {
    if (FOpen) EndParagraph();
    FAfterBlock = true;
    TQVRunFormat mono;
    mono.Monospace = true;
    TQVParaFormat code;
    code.CodeBlock = true;
    std::string_view text = O.Data;
    // Each line becomes its own code paragraph. "a\nb" gives "a" and "b"; "a\n" gives "a" and an
    // empty paragraph.
    for (;;) {
      const std::size_t end = text.find('\n');
      FBuilder.Text(text.substr(0, end), mono);
      FBuilder.EndParagraph(code);
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
    return;
  }
  case TQVCtObject::Skipped:
    return;
  }
}

void TBodyWriter::Runs(const std::vector<TQVCtRun>& Runs, std::vector<TQVCtObject>& Objects) {
  // A stable sort keeps objects at the same offset in their given order.
  std::stable_sort(Objects.begin(), Objects.end(),
                   [](const TQVCtObject& A, const TQVCtObject& B) { return A.Offset < B.Offset; });
  // position counts characters of the text plus one for each object, as CherryTree's offsets do.
  std::size_t next = 0, position = 0;
  const auto objectsAt = [&] {
    // An object at offset 3 after "abc" is drawn when position reaches 3, and position becomes 4.
    while (next < Objects.size() && Objects[next].Offset <= position) {
      Object(Objects[next++]);
      ++position;
    }
  };
  std::string link;
  for (const TQVCtRun& run : Runs) {
    const TQVRunFormat format = RunFormat(run.Format, FRich, FNodes, link);
    const std::string_view justification =
        FRich ? std::string_view(run.Format.attribute("justification").value()) : "";
    std::string_view text = run.Text;
    while (!text.empty()) {
      objectsAt();
      // Text up to the next object or line end, counted in characters.
      const std::size_t room =
          next < Objects.size() ? Objects[next].Offset - position : std::string_view::npos;
      std::size_t bytes = 0, chars = 0;
      // Counts UTF-8 characters by passing over continuation bytes (10xxxxxx), so an object offset
      // never splits a character.
      while (bytes < text.size() && chars < room && text[bytes] != '\n') {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
          ++bytes;
        ++chars;
      }
      if (bytes > 0) {
        if (!link.empty()) FBuilder.BeginLink(link);
        FBuilder.Text(text.substr(0, bytes), format);
        if (!link.empty()) FBuilder.EndLink();
        if (!justification.empty() && justification != "left") FPara.Align = Align(justification);
        if (!FRich) FPara.CodeBlock = true;
        FOpen = true;
        FAfterBlock = false;
        position += chars;
        text.remove_prefix(bytes);
      }
      // A line end is taken only when no object sits at this position; otherwise the loop returns
      // to objectsAt first.
      if (!text.empty() && text[0] == '\n' && chars < room) {
        if (!FRich) FPara.CodeBlock = true;
        if (!justification.empty() && justification != "left") FPara.Align = Align(justification);
        // A line end right after a table or code box adds no empty paragraph; elsewhere an empty
        // line still writes one.
        if (FOpen || !FAfterBlock) EndParagraph();
        FAfterBlock = false;
        ++position;
        text.remove_prefix(1);
      }
    }
  }
  // Objects past the end of the text follow it.
  objectsAt();
  // Objects whose offsets lie past the text are appended in order.
  while (next < Objects.size())
    Object(Objects[next++]);
}

} // namespace

bool CherryTreeColor(std::string_view Text, std::uint32_t& Rgb) {
  // Accepts "#rrggbb" and GTK's "#rrrrggggbbbb".
  if (Text.size() != 7 && Text.size() != 13) return false;
  if (Text[0] != '#') return false;
  const std::size_t width = Text.size() == 7 ? 2 : 4;
  std::uint32_t rgb = 0;
  for (std::size_t part = 0; part < 3; ++part) {
    // Of four hex digits per part, the first two are the colour's byte.
    const int high = HexDigit(Text[1 + part * width]);
    const int low = HexDigit(Text[2 + part * width]);
    if (high < 0 || low < 0) return false;
    // With four digits per part the last two are only checked; "#ffff00000000" gives 0xFF0000.
    for (std::size_t i = 3; i <= width; ++i)
      if (HexDigit(Text[i + part * width]) < 0) return false;
    rgb = (rgb << 8) | static_cast<std::uint32_t>(high * 16 + low);
  }
  Rgb = rgb;
  return true;
}

std::vector<std::vector<std::string>> CherryTreeTableRows(pugi::xml_node Table) {
  std::vector<std::vector<std::string>> rows;
  for (pugi::xml_node row = Table.child("row"); row; row = row.next_sibling("row")) {
    rows.emplace_back();
    for (pugi::xml_node cell = row.child("cell"); cell; cell = cell.next_sibling("cell"))
      rows.back().emplace_back(cell.text().get());
  }
  // The last row moves to the front: rows A, B, C become C, A, B.
  if (rows.size() > 1) std::rotate(rows.begin(), rows.end() - 1, rows.end());
  return rows;
}

// Objects is taken by value because the writer sorts it.
std::string CherryTreeBody(const std::vector<TQVCtRun>& Runs, std::vector<TQVCtObject> Objects,
                           bool Rich, TQVImportTree& Tree, const std::string& Where,
                           const TQVCtNodes& Nodes) {
  TBodyWriter writer(Rich, Tree, Where, Nodes);
  writer.Runs(Runs, Objects);
  return writer.Finish();
}
