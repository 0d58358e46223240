// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVMarkdown.h"

#include "convert/uQVHtmlEntities.h"
#include "convert/uQVRtfBuilder.h"
#include "core/uQVUtf8.h"

#include <algorithm>
#include <functional>
#include <md4c.h>
#include <vector>

namespace {

// A character reference: the character it names, or the text as written when it names none.
std::string Entity(std::string_view Text) {
  std::optional<std::string> decoded = DecodeHtmlEntity(Text);
  return decoded ? std::move(*decoded) : std::string(Text);
}

// The cells of a table row as GitHub counts them: split at every "|" not escaped by a
// backslash, a leading and a trailing "|" not counted.
unsigned RowCells(std::string_view Line) {
  while (!Line.empty() && (Line.front() == ' ' || Line.front() == '\t'))
    Line.remove_prefix(1);
  while (!Line.empty() && (Line.back() == ' ' || Line.back() == '\t' || Line.back() == '\r'))
    Line.remove_suffix(1);
  if (!Line.empty() && Line.front() == '|') Line.remove_prefix(1);
  if (!Line.empty() && Line.back() == '|' && (Line.size() < 2 || Line[Line.size() - 2] != '\\'))
    Line.remove_suffix(1);
  unsigned cells = 1;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] == '\\')
      ++i;
    else if (Line[i] == '|')
      ++cells;
  }
  return cells;
}

std::string AttributeText(const MD_ATTRIBUTE& A) {
  std::string text;
  if (!A.text) return text;
  for (unsigned i = 0; A.substr_offsets[i] < A.size; ++i) {
    const std::string_view part(A.text + A.substr_offsets[i],
                                A.substr_offsets[i + 1] - A.substr_offsets[i]);
    if (A.substr_types[i] == MD_TEXT_ENTITY)
      text += Entity(part);
    else if (A.substr_types[i] == MD_TEXT_NULLCHAR)
      text += "\xEF\xBF\xBD";
    else
      text += part;
  }
  return text;
}

class TConverter {
public:
  TConverter(const TQVPictureSource& Pictures, std::size_t MaxBytes)
      : FPictures(Pictures), FMaxBytes(MaxBytes) {}
  TQVMarkdownBody Run(std::string_view Markdown);

private:
  struct TList {
    int Id;
    int ItemParagraphs = 0;
  };
  // A picture: embedded (its description shows nothing), or else a link to where it was, its
  // description the link's text.
  struct TImage {
    bool Embedded = false;
    bool Linked = false;
    std::string Link;
    std::size_t Start = 0;
  };
  const TQVPictureSource& FPictures;
  std::size_t FMaxBytes;
  bool FCut = false;
  TQVRtfBuilder FBuilder;
  std::size_t FLeftOut = 0;
  TQVRunFormat FFormat;
  int FBold = 0, FItalic = 0, FStrike = 0, FCode = 0;
  int FQuote = 0;
  std::vector<TImage> FImages;
  int FHidden = 0;                // inside an embedded picture's description, which shows nothing
  std::vector<bool> FLinksOpened; // for each link span, whether it became a link
  int FHeading = 0;
  bool FCodeBlock = false, FInCell = false, FInHeader = false;
  std::size_t FCodeStart = 0;
  // The text being read, for a table whose delimiter row does not match its header: GitHub
  // reads that as no table, md4c as one that drops the header's further cells.
  std::string_view FSource;
  unsigned FFlags = 0;
  std::size_t FTableMark = 0;
  bool FTableChecked = false, FSkipTable = false;
  const char* FTableStart = nullptr;
  const char* FTableEnd = nullptr;
  TQVAlign FCellAlign = TQVAlign::Left;
  std::vector<TList> FLists;
  bool FPending = false; // the paragraph being read has content
  int FTableColumns = 1;

  TQVRunFormat Format() const {
    TQVRunFormat f;
    // A picture's description is plain text, also as the text of the link that keeps it.
    const bool spans = FImages.empty();
    f.Bold = spans && FBold > 0;
    f.Italic = spans && FItalic > 0;
    f.Strike = spans && FStrike > 0;
    f.Monospace = (spans && FCode > 0) || FCodeBlock;
    if (FInHeader) f.Bold = true;
    static const int headingSizes[] = {0, 32, 28, 24, 22, 20, 20};
    if (FHeading > 0) {
      f.Bold = true;
      f.HalfPoints = headingSizes[FHeading];
    }
    return f;
  }
  TQVParaFormat Paragraph() {
    TQVParaFormat p;
    p.Indent = FQuote;
    p.CodeBlock = FCodeBlock;
    if (FInCell) p.Align = FCellAlign;
    if (!FLists.empty() && !FInCell) {
      TList& list = FLists.back();
      if (list.ItemParagraphs++ == 0) {
        p.List = list.Id;
        p.Level = static_cast<int>(FLists.size()) - 1;
      } else {
        // Further paragraphs of an item line up with its text.
        p.Indent += static_cast<int>(FLists.size());
      }
    }
    return p;
  }
  void EndParagraph() {
    if (!FPending) return;
    FBuilder.EndParagraph(Paragraph());
    FPending = false;
  }
  void Put(std::string_view Text) {
    if (FHidden > 0 || Text.empty()) return;
    FBuilder.Text(Text, Format());
    FPending = true;
  }
  void CodeText(std::string_view Text);
  void Html(std::string_view Text);
  void EmptyItemParagraph() {
    // An item without text of its own (empty, or holding only a list) keeps its line.
    if (FLists.empty() || FLists.back().ItemParagraphs > 0 || FPending) return;
    FPending = true;
    EndParagraph();
  }
  bool InSource(const char* Text) const {
    // Text from md4c's own buffers (a replacement character) lies elsewhere.
    const std::less_equal<const char*> before;
    return before(FSource.data(), Text) && before(Text, FSource.data() + FSource.size());
  }
  std::string_view LineAround(const char* Text) const;
  void CheckTableHeader(const char* Text);
  void ReadBrokenTable();

  int EnterBlock(MD_BLOCKTYPE Type, void* Detail);
  int LeaveBlock(MD_BLOCKTYPE Type, void* Detail);
  int EnterSpan(MD_SPANTYPE Type, void* Detail);
  int LeaveSpan(MD_SPANTYPE Type, void* Detail);
  int OnText(MD_TEXTTYPE Type, const MD_CHAR* Text, MD_SIZE Size);

  // Once the body is cut, nothing more is taken, whether or not md4c stops at once.
  // A table read as text again takes nothing more until it ends.
  static int EnterBlockCb(MD_BLOCKTYPE T, void* D, void* U) {
    auto* self = static_cast<TConverter*>(U);
    if (self->FCut) return 1;
    return self->FSkipTable ? 0 : self->EnterBlock(T, D);
  }
  static int LeaveBlockCb(MD_BLOCKTYPE T, void* D, void* U) {
    auto* self = static_cast<TConverter*>(U);
    if (self->FCut) return 1;
    if (self->FSkipTable && T != MD_BLOCK_TABLE) return 0;
    return self->LeaveBlock(T, D);
  }
  static int EnterSpanCb(MD_SPANTYPE T, void* D, void* U) {
    auto* self = static_cast<TConverter*>(U);
    if (self->FCut) return 1;
    return self->FSkipTable ? 0 : self->EnterSpan(T, D);
  }
  static int LeaveSpanCb(MD_SPANTYPE T, void* D, void* U) {
    auto* self = static_cast<TConverter*>(U);
    if (self->FCut) return 1;
    return self->FSkipTable ? 0 : self->LeaveSpan(T, D);
  }
  static int TextCb(MD_TEXTTYPE T, const MD_CHAR* Text, MD_SIZE Size, void* U) {
    auto* self = static_cast<TConverter*>(U);
    if (self->FCut) return 1;
    if (self->FSkipTable) {
      if (self->InSource(Text) && Text + Size > self->FTableEnd) self->FTableEnd = Text + Size;
      return 0;
    }
    return self->OnText(T, Text, Size);
  }
};

std::string_view TConverter::LineAround(const char* Text) const {
  const std::size_t at = static_cast<std::size_t>(Text - FSource.data());
  const std::size_t start = at == 0 ? 0 : FSource.rfind('\n', at - 1) + 1;
  std::size_t end = FSource.find('\n', at);
  if (end == std::string_view::npos) end = FSource.size();
  return FSource.substr(start, end - start);
}

// At the first text of a table's header: a header with another number of cells than the
// delimiter row makes no table. Only outside quotes and lists, whose marks the lines hold.
void TConverter::CheckTableHeader(const char* Text) {
  FTableChecked = true;
  if (!InSource(Text) || FQuote > 0 || !FLists.empty()) return;
  const std::string_view line = LineAround(Text);
  if (RowCells(line) == static_cast<unsigned>(FTableColumns)) return;
  FBuilder.Rewind(FTableMark);
  FInCell = FInHeader = false;
  FPending = false;
  FCode = FBold = FItalic = FStrike = 0;
  FLinksOpened.clear();
  FSkipTable = true;
  FTableStart = line.data();
  FTableEnd = line.data() + line.size();
}

// The lines of a table that is none, read again without tables: a paragraph as GitHub has it.
void TConverter::ReadBrokenTable() {
  FSkipTable = false;
  const std::string_view rest =
      FSource.substr(static_cast<std::size_t>(FTableEnd - FSource.data()));
  const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
  const std::string_view lines(FTableStart,
                               static_cast<std::size_t>(FTableEnd - FTableStart) + lineEnd);
  MD_PARSER parser{};
  parser.flags = FFlags & ~static_cast<unsigned>(MD_FLAG_TABLES);
  parser.enter_block = &EnterBlockCb;
  parser.leave_block = &LeaveBlockCb;
  parser.enter_span = &EnterSpanCb;
  parser.leave_span = &LeaveSpanCb;
  parser.text = &TextCb;
  md_parse(lines.data(), static_cast<MD_SIZE>(lines.size()), &parser, this);
  EndParagraph();
}

void TConverter::CodeText(std::string_view Text) {
  // In a code block every line is a paragraph of its own; a code span has no line ends.
  while (!Text.empty()) {
    const std::size_t end = Text.find('\n');
    Put(Text.substr(0, end));
    if (end == std::string_view::npos) break;
    if (FCodeBlock) {
      FPending = true;
      EndParagraph();
    } else {
      Put(" ");
    }
    Text.remove_prefix(end + 1);
  }
}

void TConverter::Html(std::string_view Text) {
  // A line break inside a table cell is written as <br>.
  if (Text == "<br>" || Text == "<br/>" || Text == "<br />") {
    if (FHidden == 0) {
      FBuilder.LineBreak(Format());
      FPending = true;
    }
    return;
  }
  Put(Text);
}

int TConverter::EnterBlock(MD_BLOCKTYPE Type, void* Detail) {
  switch (Type) {
  case MD_BLOCK_QUOTE:
    EndParagraph();
    ++FQuote;
    break;
  case MD_BLOCK_UL:
  case MD_BLOCK_OL:
    EndParagraph();
    EmptyItemParagraph();
    FLists.push_back(
        {Type == MD_BLOCK_UL
             ? FBuilder.NewList(TQVListKind::Bullet)
             : FBuilder.NewList(
                   TQVListKind::Numbered,
                   static_cast<int>(std::min(static_cast<const MD_BLOCK_OL_DETAIL*>(Detail)->start,
                                             999999999u)))});
    break;
  case MD_BLOCK_LI: {
    EndParagraph();
    if (!FLists.empty()) FLists.back().ItemParagraphs = 0;
    const auto* li = static_cast<const MD_BLOCK_LI_DETAIL*>(Detail);
    if (li && li->is_task) Put(li->task_mark == ' ' ? "\xE2\x98\x90 " : "\xE2\x98\x91 ");
    break;
  }
  case MD_BLOCK_HR:
    EndParagraph();
    Put("\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94");
    EndParagraph();
    break;
  case MD_BLOCK_H:
    EndParagraph();
    FHeading = static_cast<int>(std::min(6u, static_cast<const MD_BLOCK_H_DETAIL*>(Detail)->level));
    break;
  case MD_BLOCK_CODE:
    EndParagraph();
    FCodeBlock = true;
    FCodeStart = FBuilder.Size();
    break;
  case MD_BLOCK_HTML:
  case MD_BLOCK_P:
    EndParagraph();
    break;
  case MD_BLOCK_TABLE:
    EndParagraph();
    FTableColumns = static_cast<int>(static_cast<const MD_BLOCK_TABLE_DETAIL*>(Detail)->col_count);
    FTableMark = FBuilder.Mark();
    FTableChecked = false;
    break;
  case MD_BLOCK_THEAD:
    FInHeader = true;
    break;
  case MD_BLOCK_TR:
    FBuilder.BeginRow(std::max(1, FTableColumns));
    break;
  case MD_BLOCK_TH:
  case MD_BLOCK_TD: {
    FInCell = true;
    const MD_ALIGN align = static_cast<const MD_BLOCK_TD_DETAIL*>(Detail)->align;
    FCellAlign = align == MD_ALIGN_CENTER  ? TQVAlign::Center
                 : align == MD_ALIGN_RIGHT ? TQVAlign::Right
                                           : TQVAlign::Left;
    break;
  }
  default:
    break;
  }
  return 0;
}

int TConverter::LeaveBlock(MD_BLOCKTYPE Type, void*) {
  if (FBuilder.Size() > FMaxBytes) {
    // md4c stops at a non-zero answer.
    FCut = true;
    return 1;
  }
  switch (Type) {
  case MD_BLOCK_QUOTE:
    EndParagraph();
    --FQuote;
    break;
  case MD_BLOCK_UL:
  case MD_BLOCK_OL:
    EndParagraph();
    if (!FLists.empty()) FLists.pop_back();
    break;
  case MD_BLOCK_LI:
    EndParagraph();
    EmptyItemParagraph();
    break;
  case MD_BLOCK_P:
  case MD_BLOCK_HTML:
    EndParagraph();
    break;
  case MD_BLOCK_THEAD:
    FInHeader = false;
    break;
  case MD_BLOCK_TABLE:
    if (FSkipTable) ReadBrokenTable();
    break;
  case MD_BLOCK_H:
    EndParagraph();
    FHeading = 0;
    break;
  case MD_BLOCK_CODE:
    // An empty code block still shows, as one empty line.
    if (FBuilder.Size() == FCodeStart) FPending = true;
    EndParagraph();
    FCodeBlock = false;
    break;
  case MD_BLOCK_TH:
  case MD_BLOCK_TD: {
    TQVParaFormat cell;
    cell.Align = FCellAlign;
    FBuilder.EndCell(cell);
    FPending = false;
    FInCell = false;
    break;
  }
  case MD_BLOCK_TR:
    FBuilder.EndRow();
    break;
  default:
    break;
  }
  return 0;
}

int TConverter::EnterSpan(MD_SPANTYPE Type, void* Detail) {
  switch (Type) {
  case MD_SPAN_EM:
    ++FItalic;
    break;
  case MD_SPAN_STRONG:
    ++FBold;
    break;
  case MD_SPAN_DEL:
    ++FStrike;
    break;
  case MD_SPAN_CODE:
    ++FCode;
    break;
  case MD_SPAN_A:
    // Inside a picture's description the picture's own link holds.
    FLinksOpened.push_back(FImages.empty());
    if (FLinksOpened.back())
      FBuilder.BeginLink(AttributeText(static_cast<MD_SPAN_A_DETAIL*>(Detail)->href));
    break;
  case MD_SPAN_IMG: {
    TImage image;
    if (!FImages.empty()) {
      FImages.push_back(image); // a picture inside a description is its text
      break;
    }
    image.Link = AttributeText(static_cast<MD_SPAN_IMG_DETAIL*>(Detail)->src);
    std::optional<std::string> data;
    if (FPictures) data = FPictures(image.Link);
    int width = 0, height = 0;
    if (data && PngSize(*data, width, height)) {
      FBuilder.Picture(*data, width, height);
      image.Embedded = true;
    } else if (data && JpegSize(*data, width, height)) {
      FBuilder.Picture(*data, width, height, true);
      image.Embedded = true;
    } else {
      // Not lost: a link to where it was, with its description (or its address) as the text.
      ++FLeftOut;
      image.Linked = std::count(FLinksOpened.begin(), FLinksOpened.end(), true) == 0;
      if (image.Linked) FBuilder.BeginLink(image.Link);
      image.Start = FBuilder.Size();
    }
    if (image.Embedded) {
      FPending = true;
      ++FHidden;
    }
    FImages.push_back(std::move(image));
    break;
  }
  default:
    break;
  }
  return 0;
}

int TConverter::LeaveSpan(MD_SPANTYPE Type, void*) {
  switch (Type) {
  case MD_SPAN_EM:
    --FItalic;
    break;
  case MD_SPAN_STRONG:
    --FBold;
    break;
  case MD_SPAN_DEL:
    --FStrike;
    break;
  case MD_SPAN_CODE:
    --FCode;
    break;
  case MD_SPAN_A:
    if (!FLinksOpened.empty()) {
      if (FLinksOpened.back()) FBuilder.EndLink();
      FLinksOpened.pop_back();
    }
    break;
  case MD_SPAN_IMG: {
    if (FImages.empty()) break;
    const TImage image = std::move(FImages.back());
    FImages.pop_back();
    if (image.Embedded) --FHidden;
    if (!image.Embedded && FImages.empty() && FBuilder.Size() == image.Start) Put(image.Link);
    if (image.Linked) FBuilder.EndLink();
    break;
  }
  default:
    break;
  }
  return 0;
}

int TConverter::OnText(MD_TEXTTYPE Type, const MD_CHAR* Text, MD_SIZE Size) {
  const std::string_view text(Text, Size);
  if (FInHeader && !FTableChecked) {
    CheckTableHeader(Text);
    if (FSkipTable) {
      FTableEnd = std::max(FTableEnd, Text + Size);
      return 0;
    }
  }
  switch (Type) {
  case MD_TEXT_NULLCHAR:
    Put("\xEF\xBF\xBD");
    break;
  case MD_TEXT_BR:
    if (FHidden == 0) {
      FBuilder.LineBreak(Format());
      FPending = true;
    }
    break;
  case MD_TEXT_SOFTBR:
    Put(" ");
    break;
  case MD_TEXT_ENTITY: {
    // A line end written as a reference is a blank of the text, as in HTML.
    const std::string decoded = Entity(text);
    Put(decoded == "\n" || decoded == "\r" ? " " : decoded);
    break;
  }
  case MD_TEXT_CODE:
    if (FInCell && text.find("\\|") != std::string_view::npos) {
      // In a table row "\|" is a "|" of the cell's text, also inside code.
      std::string cell(text);
      for (std::size_t at = 0; (at = cell.find("\\|", at)) != std::string::npos; ++at)
        cell.erase(at, 1);
      CodeText(cell);
    } else {
      CodeText(text);
    }
    break;
  case MD_TEXT_HTML:
    Html(text);
    break;
  default:
    Put(text);
    break;
  }
  return 0;
}

TQVMarkdownBody TConverter::Run(std::string_view Markdown) {
  MD_PARSER parser{};
  parser.abi_version = 0;
  FFlags = parser.flags =
      MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_PERMISSIVEAUTOLINKS;
  parser.enter_block = &EnterBlockCb;
  parser.leave_block = &LeaveBlockCb;
  parser.enter_span = &EnterSpanCb;
  parser.leave_span = &LeaveSpanCb;
  parser.text = &TextCb;
  const std::string valid = ValidUtf8(Markdown);
  FSource = valid;
  md_parse(valid.data(), static_cast<MD_SIZE>(valid.size()), &parser, this);
  EndParagraph();
  return {FBuilder.Finish(), FLeftOut, FCut};
}

} // namespace

TQVMarkdownBody MarkdownToRtf(std::string_view Markdown, const TQVPictureSource& Pictures,
                              std::size_t MaxRtfBytes) {
  return TConverter(Pictures, MaxRtfBytes).Run(Markdown);
}

std::string PlainTextToRtf(std::string_view Text) {
  TQVRtfBuilder builder;
  const std::string valid = ValidUtf8(Text);
  std::string_view rest = valid;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    builder.Text(line, {});
    builder.EndParagraph();
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return builder.Finish();
}
