// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVMarkdownSink.h"

#include "rtf/uRtfReader.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

bool IsAlnum(char C) {
  return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') ||
         static_cast<unsigned char>(C) >= 0x80;
}

unsigned MarksOf(const TRtfCharFormat& Format) {
  return (Format.Strike ? 1u : 0u) | (Format.Bold ? 2u : 0u) | (Format.Italic ? 4u : 0u);
}

// A link target as a Markdown link destination: in angle brackets when it holds what would
// end a bare one. In a table row a "|" would end the cell before the link is read: it is
// escaped there.
std::string Destination(std::string_view Target, bool InTable) {
  const bool bare = !Target.empty() && Target.find_first_of(" ()<>\\\t\r\n") == Target.npos;
  std::string out = bare ? "" : "<";
  for (const char c : Target) {
    if (!bare && (c == '\r' || c == '\n')) continue;
    if ((!bare && (c == '<' || c == '>' || c == '\\')) || (InTable && c == '|')) out += '\\';
    out += c;
  }
  return bare ? out : out + ">";
}

// Fonts of fixed width, by their names: what the imports write for code (Courier New) and the
// usual families. "Monotype Corsiva" is no code font, so "mono" counts as a word of its own.
bool IsCodeFontName(std::string_view Name) {
  std::string name;
  for (const char c : Name)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto has = [&](std::string_view Part) { return name.find(Part) != std::string::npos; };
  const bool monoWord = (name.size() >= 4 && name.compare(name.size() - 4, 4, "mono") == 0) ||
                        has("mono ") || has("mono-") || has("monospace");
  return monoWord || has("courier") || has("consolas") || has("menlo") || has("monaco") ||
         has("lucida console") || has("inconsolata") || has("source code") || has("fira code") ||
         has("cascadia") || has("cousine");
}

// A code span holding Text as it is: fenced by one backtick more than the longest run of them
// inside, and padded with a blank where the text starts or ends with a backtick or would lose
// a blank at both ends. In a table row "|" is escaped, which GitHub's tables take out again
// before they read the span.
std::string CodeSpan(std::string_view Text, bool InTable) {
  std::size_t longest = 0, run = 0;
  for (const char c : Text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  std::string text;
  for (const char c : Text) {
    if (InTable && c == '|') text += '\\';
    text += c == '\r' || c == '\n' ? ' ' : c;
  }
  const bool pad = text.front() == '`' || text.back() == '`' ||
                   (text.front() == ' ' && text.back() == ' ' &&
                    text.find_first_not_of(' ') != std::string::npos);
  const std::string fence(longest + 1, '`');
  return fence + (pad ? " " : "") + text + (pad ? " " : "") + fence;
}

} // namespace

// The marks nest as strike-through, bold, italic from the outside in; a change closes what
// must go (with everything inside it) and opens what is new. Marks are closed before trailing
// blanks, since "**bold **" is no emphasis.
void TQVMarkdownSink::SetMarks(unsigned Wanted) {
  if (Wanted == FOpen) return;
  CloseCode();
  static constexpr unsigned Order[] = {mkStrike, mkBold, mkItalic};
  static constexpr const char* Text[] = {"~~", "**", "*"};
  std::size_t keep = 0; // marks kept, counted from the outside
  while (keep < 3 && (FOpen & Order[keep]) == (Wanted & Order[keep]))
    ++keep;
  std::string& line = Line();
  std::size_t end = line.size();
  while (end > FLinkStart && IsBlank(line[end - 1]))
    --end;
  std::string closing;
  for (std::size_t i = 3; i-- > keep;)
    if (FOpen & Order[i]) closing += Text[i];
  line.insert(end, closing);
  for (std::size_t i = keep; i < 3; ++i)
    if (Wanted & Order[i]) line += Text[i];
  FOpen = Wanted;
}

void TQVMarkdownSink::AppendEscaped(std::string_view Utf8) {
  if (Utf8.empty()) return;
  std::string& line = Line();
  std::size_t i = 0;
  if (!FLineHasText && IsBlank(Utf8.front())) {
    // Blanks that start a line would be dropped or make code: the first is written as a
    // character reference, which keeps the others and starts no block.
    line += Utf8.front() == '\t' ? "&#9;" : "&#32;";
    FLineHasText = true;
    i = 1;
  } else if (!FLineHasText) {
    // A line's first character may start a heading, a quote, a list or a rule.
    FLineHasText = true;
    const char first = Utf8[i];
    if (first == '#' || first == '>' || first == '+' || first == '-' || first == '=') {
      line += '\\';
    } else if (first >= '0' && first <= '9') {
      std::size_t d = i;
      while (d < Utf8.size() && Utf8[d] >= '0' && Utf8[d] <= '9')
        ++d;
      if (d < Utf8.size() && (Utf8[d] == '.' || Utf8[d] == ')')) {
        line.append(Utf8.substr(i, d - i));
        line += '\\';
        i = d;
      }
    }
  }
  for (; i < Utf8.size(); ++i) {
    const char c = Utf8[i];
    switch (c) {
    case '\\':
    case '`':
    case '*':
    case '[':
    case ']':
    case '<':
    case '|':
    case '~':
      line += '\\';
      break;
    case '_': {
      const bool before = i > 0 ? IsAlnum(Utf8[i - 1]) : !line.empty() && IsAlnum(line.back());
      const bool after = i + 1 < Utf8.size() && IsAlnum(Utf8[i + 1]);
      if (!before || !after) line += '\\';
      break;
    }
    case '&':
      // Only where it could start an entity such as &amp; or &#38;.
      if (i + 1 < Utf8.size() &&
          (std::isalpha(static_cast<unsigned char>(Utf8[i + 1])) || Utf8[i + 1] == '#'))
        line += '\\';
      break;
    case '\r':
    case '\n':
      line += ' ';
      continue;
    default:
      break;
    }
    line += c;
  }
}

// Every reader shows a table's header row bold: its bold is implied there, not written, so that
// a header row read in bold comes back out as it went in.
unsigned TQVMarkdownSink::MarksFor(const TRtfCharFormat& Format) const {
  const bool inHeader = FInRow && FRows.empty();
  return MarksOf(Format) & (inHeader ? ~unsigned(mkBold) : ~0u);
}

bool TQVMarkdownSink::IsCode(const TRtfCharFormat& Format) const {
  const TRtfFont* font = FTables ? FTables->FindFont(Format.Font) : nullptr;
  return font && IsCodeFontName(font->Name);
}

void TQVMarkdownSink::CloseCode() {
  if (FCode.empty()) return;
  Line() += CodeSpan(FCode, FInRow);
  FCode.clear();
}

void TQVMarkdownSink::Text(std::string_view Utf8, const TRtfCharFormat& Format) {
  if (Format.Hidden || Utf8.empty()) return;
  if (IsCode(Format)) {
    // The marks go around the span; its text, blanks too, is kept as it is.
    SetMarks(MarksFor(Format));
    FCode += Utf8;
    FLineHasText = true;
    return;
  }
  CloseCode();
  // Blanks alone change no marks: the marks go around words, so blanks before them stay
  // outside.
  const std::size_t word = Utf8.find_first_not_of(" \t");
  if (word != std::string_view::npos) {
    AppendEscaped(Utf8.substr(0, word));
    Utf8.remove_prefix(word);
    SetMarks(MarksFor(Format));
  }
  AppendEscaped(Utf8);
}

void TQVMarkdownSink::Tab(const TRtfCharFormat& Format) {
  Text("\t", Format);
}

void TQVMarkdownSink::LineBreak(const TRtfCharFormat&) {
  CloseCode();
  CloseMarks();
  if (FLinkOpen) {
    // A link does not span lines here; its text goes on after the break as plain text.
    CloseLink();
  }
  FLines.emplace_back();
  FLineHasText = false;
}

void TQVMarkdownSink::Picture(const TRtfPicture& Picture, const TRtfCharFormat&) {
  if (!FPictures || Picture.Data.empty()) return;
  const std::string link = FPictures(Picture);
  if (link.empty()) return;
  CloseCode();
  CloseMarks();
  Line() += "![](" + link + ")";
  FLineHasText = true;
}

void TQVMarkdownSink::LinkBegin(std::string_view Target) {
  if (FLinkOpen) CloseLink();
  CloseCode();
  CloseMarks();
  FLinkTarget = Target;
  Line() += '[';
  FLinkStart = Line().size();
  FLinkOpen = true;
  FLineHasText = true;
}

void TQVMarkdownSink::CloseLink() {
  CloseCode();
  CloseMarks();
  std::string& line = Line();
  if (line.size() == FLinkStart) {
    // A link without text shows its target.
    const bool hadText = FLineHasText;
    AppendEscaped(FLinkTarget);
    FLineHasText = hadText;
  }
  line += "](" + Destination(FLinkTarget, FInRow) + ")";
  FLinkOpen = false;
  FLinkStart = 0;
}

void TQVMarkdownSink::LinkEnd() {
  if (FLinkOpen) CloseLink();
}

std::string TQVMarkdownSink::TakeParagraph(std::string_view Separator) {
  if (FLinkOpen) CloseLink();
  CloseCode();
  CloseMarks();
  // Empty lines at the end show nothing and would leave a dangling break.
  while (FLines.size() > 1 && FLines.back().empty())
    FLines.pop_back();
  std::string text;
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    if (i) text += Separator;
    text += FLines[i];
  }
  FLines.assign(1, std::string());
  FLineHasText = false;
  FOpen = 0;
  return text;
}

void TQVMarkdownSink::StartBlock(TBlock Kind) {
  // Markdown has no empty paragraph; one holding a no-break space shows as one.
  for (; FEmptyParagraphs > 0; --FEmptyParagraphs) {
    if (!FOut.empty()) FOut += "\n\n";
    FOut += "&nbsp;";
    FLast = TBlock::Paragraph;
  }
  if (!FOut.empty()) FOut += Kind == TBlock::ListItem && FLast == TBlock::ListItem ? "\n" : "\n\n";
  FLast = Kind;
}

void TQVMarkdownSink::ParagraphEnd(const TRtfParaFormat& Format) {
  if (FInRow) {
    // A paragraph inside a cell: the cell goes on in the same table line.
    const std::string text = TakeParagraph("<br>");
    if (!FCell.empty() || !text.empty()) FCell += FCell.empty() ? text : "<br>" + text;
    return;
  }
  const TRtfListLevel* level =
      FTables ? FTables->FindListLevel(Format.ListOverride, Format.ListLevel) : nullptr;
  const bool inList = level || Format.OldListKind != TRtfListKind::None;
  if (!inList) {
    std::string text = TakeParagraph("\\\n");
    FLists.clear();
    // A paragraph holding a no-break space alone is what an empty one reads back as.
    if (text == "\xC2\xA0") text = "&nbsp;";
    if (text.empty()) {
      // Written when something follows. It ends a list: what follows is not one of its items.
      ++FEmptyParagraphs;
      if (FLast == TBlock::ListItem) FLast = TBlock::Paragraph;
      return;
    }
    StartBlock(TBlock::Paragraph);
    FOut += text;
    return;
  }
  const TRtfListKind kind = level ? level->Kind : Format.OldListKind;
  const bool numbered = kind != TRtfListKind::Bullet;
  const int depth = level ? Format.ListLevel : 0;
  // Items of the same list at this level go on counting; a deeper level starts below the
  // item above it.
  while (!FLists.empty() && FLists.back().Level > depth)
    FLists.pop_back();
  if (!FLists.empty() && FLists.back().Level == depth &&
      (FLists.back().Override != Format.ListOverride || FLists.back().Numbered != numbered))
    FLists.pop_back();
  if (FLast != TBlock::ListItem) FLists.clear();
  TListEntry* entry = !FLists.empty() && FLists.back().Level == depth ? &FLists.back() : nullptr;
  if (entry) {
    ++entry->Number;
  } else {
    const std::size_t indent = FLists.empty() ? 0 : FLists.back().ContentIndent;
    FLists.push_back(
        {depth, Format.ListOverride, numbered, level ? std::max(level->Start, 0) : 1, indent});
    entry = &FLists.back();
  }
  const std::size_t indent = FLists.size() > 1 ? FLists[FLists.size() - 2].ContentIndent : 0;
  const std::string marker = numbered ? std::to_string(entry->Number) + ". " : "- ";
  entry->ContentIndent = indent + marker.size();
  const std::string text = TakeParagraph("\\\n" + std::string(entry->ContentIndent, ' '));
  StartBlock(TBlock::ListItem);
  FOut.append(indent, ' ');
  FOut += marker;
  FOut += text;
}

void TQVMarkdownSink::RowBegin(const TRtfRowFormat&) {
  if (!FInRow) {
    // What was written before the table is a paragraph of its own.
    FRow.clear();
    FCell.clear();
  }
  FInRow = true;
}

void TQVMarkdownSink::CellEnd(const TRtfParaFormat& Format) {
  ParagraphEnd(Format);
  FRow.push_back(std::move(FCell));
  FCell.clear();
}

void TQVMarkdownSink::RowEnd(const TRtfRowFormat&) {
  if (!FCell.empty()) FRow.push_back(std::move(FCell));
  FCell.clear();
  FRows.push_back(std::move(FRow));
  FRow.clear();
  FInRow = false;
}

void TQVMarkdownSink::TableEnd() {
  FInRow = false;
  FlushTable();
}

void TQVMarkdownSink::FlushTable() {
  if (FRows.empty()) return;
  std::size_t columns = 1;
  for (const auto& row : FRows)
    columns = std::max(columns, row.size());
  FLists.clear();
  StartBlock(TBlock::Table);
  const auto putRow = [&](const std::vector<std::string>& Row) {
    FOut += '|';
    for (std::size_t c = 0; c < columns; ++c) {
      FOut += ' ';
      if (c < Row.size()) FOut += Row[c];
      FOut += " |";
    }
  };
  putRow(FRows.front());
  FOut += "\n|";
  for (std::size_t c = 0; c < columns; ++c)
    FOut += " --- |";
  for (std::size_t r = 1; r < FRows.size(); ++r) {
    FOut += '\n';
    putRow(FRows[r]);
  }
  FRows.clear();
}

void TQVMarkdownSink::End() {
  if (FInRow) RowEnd({});
  FlushTable();
  // Text after the last paragraph mark is a paragraph of its own.
  if (FLines.size() > 1 || !FLines.front().empty() || !FCode.empty()) ParagraphEnd({});
  if (!FOut.empty()) FOut += '\n';
}

std::string RtfToMarkdown(std::string_view Rtf, const TQVPictureStore& Pictures) {
  TQVMarkdownSink sink(Pictures);
  ReadRtf(Rtf, sink);
  return sink.TakeMarkdown();
}
