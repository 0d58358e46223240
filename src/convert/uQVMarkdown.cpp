#include "convert/uQVMarkdown.h"

#include "convert/uQVRtfBuilder.h"
#include "convert/uQVUtf8.h"

#include <md4c.h>
#include <vector>

namespace {

// The entities people write most; any other named entity stays as written.
std::string Entity(std::string_view Text) {
  if (Text.size() > 3 && Text[1] == '#') {
    const bool hex = Text[2] == 'x' || Text[2] == 'X';
    char32_t code = 0;
    for (std::size_t i = hex ? 3 : 2; i + 1 < Text.size(); ++i) {
      const char c = Text[i];
      int digit = c >= '0' && c <= '9' ? c - '0' : -1;
      if (hex && digit < 0 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (hex && digit < 0 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return std::string(Text);
      code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      if (code > 0x10FFFF) break;
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    std::string out;
    AppendUtf8(out, code);
    return out;
  }
  static const struct {
    std::string_view Name, Text;
  } named[] = {{"&amp;", "&"},
               {"&lt;", "<"},
               {"&gt;", ">"},
               {"&quot;", "\""},
               {"&apos;", "'"},
               {"&nbsp;", "\xC2\xA0"},
               {"&copy;", "\xC2\xA9"},
               {"&mdash;", "\xE2\x80\x94"},
               {"&ndash;", "\xE2\x80\x93"},
               {"&hellip;", "\xE2\x80\xA6"},
               {"&euro;", "\xE2\x82\xAC"}};
  for (const auto& entry : named)
    if (entry.Name == Text) return std::string(entry.Text);
  return std::string(Text);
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
  const TQVPictureSource& FPictures;
  std::size_t FMaxBytes;
  bool FCut = false;
  TQVRtfBuilder FBuilder;
  std::size_t FLeftOut = 0;
  TQVRunFormat FFormat;
  int FBold = 0, FItalic = 0, FStrike = 0, FCode = 0;
  int FQuote = 0;
  int FImage = 0; // inside a picture's alternative text, which shows nothing
  int FHeading = 0;
  bool FCodeBlock = false, FInCell = false;
  TQVAlign FCellAlign = TQVAlign::Left;
  std::vector<TList> FLists;
  bool FPending = false; // the paragraph being read has content
  int FTableColumns = 1;

  TQVRunFormat Format() const {
    TQVRunFormat f;
    f.Bold = FBold > 0;
    f.Italic = FItalic > 0;
    f.Strike = FStrike > 0;
    f.Monospace = FCode > 0 || FCodeBlock;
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
    if (FImage > 0 || Text.empty()) return;
    FBuilder.Text(Text, Format());
    FPending = true;
  }
  void CodeText(std::string_view Text);
  void Html(std::string_view Text);

  int EnterBlock(MD_BLOCKTYPE Type, void* Detail);
  int LeaveBlock(MD_BLOCKTYPE Type, void* Detail);
  int EnterSpan(MD_SPANTYPE Type, void* Detail);
  int LeaveSpan(MD_SPANTYPE Type, void* Detail);
  int OnText(MD_TEXTTYPE Type, const MD_CHAR* Text, MD_SIZE Size);

  // Once the body is cut, nothing more is taken, whether or not md4c stops at once.
  static int EnterBlockCb(MD_BLOCKTYPE T, void* D, void* U) {
    auto* self = static_cast<TConverter*>(U);
    return self->FCut ? 1 : self->EnterBlock(T, D);
  }
  static int LeaveBlockCb(MD_BLOCKTYPE T, void* D, void* U) {
    auto* self = static_cast<TConverter*>(U);
    return self->FCut ? 1 : self->LeaveBlock(T, D);
  }
  static int EnterSpanCb(MD_SPANTYPE T, void* D, void* U) {
    auto* self = static_cast<TConverter*>(U);
    return self->FCut ? 1 : self->EnterSpan(T, D);
  }
  static int LeaveSpanCb(MD_SPANTYPE T, void* D, void* U) {
    auto* self = static_cast<TConverter*>(U);
    return self->FCut ? 1 : self->LeaveSpan(T, D);
  }
  static int TextCb(MD_TEXTTYPE T, const MD_CHAR* Text, MD_SIZE Size, void* U) {
    auto* self = static_cast<TConverter*>(U);
    return self->FCut ? 1 : self->OnText(T, Text, Size);
  }
};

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
    if (FImage == 0) {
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
    FLists.push_back(
        {FBuilder.NewList(Type == MD_BLOCK_UL ? TQVListKind::Bullet : TQVListKind::Numbered)});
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
    break;
  case MD_BLOCK_HTML:
  case MD_BLOCK_P:
    EndParagraph();
    break;
  case MD_BLOCK_TABLE:
    EndParagraph();
    FTableColumns = static_cast<int>(static_cast<const MD_BLOCK_TABLE_DETAIL*>(Detail)->col_count);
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
  case MD_BLOCK_P:
  case MD_BLOCK_HTML:
    EndParagraph();
    break;
  case MD_BLOCK_H:
    EndParagraph();
    FHeading = 0;
    break;
  case MD_BLOCK_CODE:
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
    if (FImage == 0)
      FBuilder.BeginLink(AttributeText(static_cast<MD_SPAN_A_DETAIL*>(Detail)->href));
    break;
  case MD_SPAN_IMG: {
    if (FImage++ > 0) break;
    const std::string link = AttributeText(static_cast<MD_SPAN_IMG_DETAIL*>(Detail)->src);
    std::optional<std::string> data;
    if (FPictures) data = FPictures(link);
    int width = 0, height = 0;
    if (data && PngSize(*data, width, height)) {
      FBuilder.Picture(*data, width, height);
      FPending = true;
    } else if (data && JpegSize(*data, width, height)) {
      FBuilder.Picture(*data, width, height, true);
      FPending = true;
    } else {
      ++FLeftOut;
    }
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
    if (FImage == 0) FBuilder.EndLink();
    break;
  case MD_SPAN_IMG:
    --FImage;
    break;
  default:
    break;
  }
  return 0;
}

int TConverter::OnText(MD_TEXTTYPE Type, const MD_CHAR* Text, MD_SIZE Size) {
  const std::string_view text(Text, Size);
  switch (Type) {
  case MD_TEXT_NULLCHAR:
    Put("\xEF\xBF\xBD");
    break;
  case MD_TEXT_BR:
    if (FImage == 0) {
      FBuilder.LineBreak(Format());
      FPending = true;
    }
    break;
  case MD_TEXT_SOFTBR:
    Put(" ");
    break;
  case MD_TEXT_ENTITY:
    Put(Entity(text));
    break;
  case MD_TEXT_CODE:
    CodeText(text);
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
  parser.flags =
      MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_PERMISSIVEAUTOLINKS;
  parser.enter_block = &EnterBlockCb;
  parser.leave_block = &LeaveBlockCb;
  parser.enter_span = &EnterSpanCb;
  parser.leave_span = &LeaveSpanCb;
  parser.text = &TextCb;
  const std::string valid = ValidUtf8(Markdown);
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
