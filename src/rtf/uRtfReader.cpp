// SPDX-License-Identifier: GPL-3.0-or-later
#include "rtf/uRtfReader.h"

#include "rtf/uRtfParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bytes that a text run may copy unchanged.
constexpr std::array<bool, 256> PlainBytes = [] {
  // Printable ASCII except braces and backslash; control bytes, DEL and bytes of 0x80 and above
  // all end a run.
  std::array<bool, 256> table{};
  for (int c = 0x20; c < 0x7F; ++c)
    table[c] = true;
  table['{'] = table['}'] = table['\\'] = false;
  return table;
}();

// Whether any of eight bytes ends a plain text run: a brace, a backslash, a control
// character, DEL or a byte with the high bit set. Lets text runs be skipped eight bytes at a time.
inline bool HasSpecialByte(std::uint64_t Word) {
  // equal(c) is the zero-byte test applied to Word XOR c repeated in every byte, and below is the
  // same test for bytes under 0x20. The result only tells whether some byte matched, not which
  // one; the byte-by-byte loop in TextBytes finds the exact stop.
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const auto equal = [&](std::uint64_t c) {
    const std::uint64_t x = Word ^ (ones * c);
    return (x - ones) & ~x & highs;
  };
  const std::uint64_t below = (Word - ones * 0x20) & ~Word & highs;
  return (equal('{') | equal('}') | equal('\\') | equal(0x7F) | below | (Word & highs)) != 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Accepts lead bytes 0xC2..0xDF, 0xE0..0xEF and 0xF0..0xF4, each followed by 1, 2 or 3 bytes of
// the form 10xxxxxx.
bool IsValidUtf8(std::string_view Text) {
  std::size_t i = 0;
  while (i < Text.size()) {
    const auto c = static_cast<unsigned char>(Text[i]);
    std::size_t trail = 0;
    if (c < 0x80)
      trail = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      trail = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      trail = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      trail = 3;
    else
      return false;
    // A sequence cut off by the end of the text fails the whole check.
    if (Text.size() - i <= trail) return false;
    for (std::size_t k = 1; k <= trail; ++k)
      if ((static_cast<unsigned char>(Text[i + k]) & 0xC0) != 0x80) return false;
    i += trail + 1;
  }
  return true;
}

} // namespace

namespace RtfReading {

void TParser::Run() {
  // Room for what a typical body declares, so that small bodies allocate once per table.
  FText.reserve(256);
  FTables.Fonts.reserve(8);
  FTables.Colors.reserve(16);
  FFontByNumber.reserve(16);
  FSink.Begin(FTables);
  // Finish is reached even when the input stops inside a group, so a truncated body still ends its
  // paragraphs and the sink's calls.
  while (FPos < FEnd && !FDone) {
    const char c = *FPos;
    if (c == '{') {
      ++FPos;
      OpenGroup();
    } else if (c == '}') {
      ++FPos;
      CloseGroup();
    } else if (c == '\\') {
      ++FPos;
      Control();
    } else if (c == '\r' || c == '\n') {
      ++FPos;
    } else if (FStack.empty()) {
      // Bytes before the first '{' are dropped.
      ++FPos; // text outside the document group
    } else {
      TextBytes();
    }
  }
  Finish();
}

// Each CR, LF or CRLF ends a paragraph, and each tab becomes a Tab call. The end of the text ends
// a final paragraph only if something came after the last break: "a\n" and "a" each give one
// paragraph, and "" gives none.
void TParser::RunPlainText(std::string_view Text) {
  FSink.Begin(FTables);
  // Valid UTF-8 is copied as it is; any other text has its bytes of 0x80 and above decoded as code
  // page 1252.
  const bool utf8 = IsValidUtf8(Text);
  const TRtfCharFormat format;
  const TRtfParaFormat para;
  std::string line;
  bool pending = false;
  for (std::size_t i = 0; i <= Text.size(); ++i) {
    const bool atEnd = i == Text.size();
    const char c = atEnd ? '\n' : Text[i];
    if (c == '\r' || c == '\n' || c == '\t') {
      if (!line.empty()) FSink.Text(line, format);
      pending = pending || !line.empty();
      line.clear();
      if (c == '\t') {
        FSink.Tab(format);
        pending = true;
        continue;
      }
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      if (!atEnd || pending) FSink.ParagraphEnd(para);
      pending = false;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) continue;
    if (utf8 || byte < 0x80)
      line += c;
    else
      Decode(byte, 1252, line);
  }
  FSink.End();
}

void TParser::OpenGroup() {
  FSkipChars = 0;
  if (FStack.size() >= RtfMaxGroupDepth) {
    ++FOverflow;
    return;
  }
  if (FStack.empty()) {
    FStack.reserve(16);
    FStack.emplace_back();
  } else {
    FStack.push_back(FStack.back());
  }
}

void TParser::CloseGroup() {
  // Pending text goes out in the format of the group it was written in, before that group is
  // popped.
  Flush();
  FSkipChars = 0;
  if (FOverflow) {
    --FOverflow;
    return;
  }
  if (FStack.size() <= 1) {
    // The document group ends; Finish ends its last paragraph in its own format.
    FDone = true;
    return;
  }
  // The destination is read before the pop, so that GroupEnded learns which destination has just
  // closed.
  const TDest dest = Cur().Dest;
  FStack.pop_back();
  GroupEnded(dest);
}

void TParser::Control() {
  if (FPos >= FEnd) return;
  const char c = *FPos;
  if (!IsLetter(c)) {
    ++FPos;
    if (c == '\'') {
      int value = -1;
      if (FPos < FEnd && HexValue(*FPos) >= 0) {
        value = HexValue(*FPos++);
        if (FPos < FEnd && HexValue(*FPos) >= 0) value = value * 16 + HexValue(*FPos++);
      }
      if (FSkipChars > 0) {
        --FSkipChars;
        return;
      }
      if (value >= 0) DestByte(static_cast<unsigned char>(value), true);
      return;
    }
    // A backslash before CR or LF is a paragraph end, and it is never counted as a skipped
    // fallback character.
    if (FSkipChars > 0 && c != '\r' && c != '\n') {
      --FSkipChars;
      return;
    }
    HandleSymbol(c);
    return;
  }
  const char* start = FPos;
  while (FPos < FEnd && IsLetter(*FPos))
    ++FPos;
  const std::size_t length = static_cast<std::size_t>(FPos - start);
  bool hasParam = false;
  bool negative = false;
  std::int64_t value = 0;
  // A minus counts as a sign only when a digit follows it.
  if (FPos + 1 < FEnd && *FPos == '-' && IsDigit(FPos[1])) {
    negative = true;
    ++FPos;
  }
  while (FPos < FEnd && IsDigit(*FPos)) {
    hasParam = true;
    // Digits are added only while the value is below 0x7FFFFFFF, and the remaining digits are
    // still consumed; for example \fs99999999999 gives 2147483647, or -2147483647 with a minus.
    if (value < 0x7FFFFFFF) value = value * 10 + (*FPos - '0');
    ++FPos;
  }
  value = std::min<std::int64_t>(value, 0x7FFFFFFF);
  // A single space ends the control word and belongs to it.
  if (FPos < FEnd && *FPos == ' ') ++FPos;
  const int param = static_cast<int>(negative ? -value : value);
  const TRtfControlWord word =
      length <= 32 ? LookupControlWord({start, length}) : TRtfControlWord{};
  if (FSkipChars > 0) {
    --FSkipChars;
    if (word.Word == kwBin && hasParam) Binary(param);
    return;
  }
  HandleWord(word, hasParam, param);
}

// A control word goes to the part of the reader for its kind. Inside a destination other than
// the text, the destination reads the words it knows and ignores the others.
void TParser::HandleWord(TRtfControlWord Word, bool HasParam, int Param) {
  if (FStack.empty()) return;
  // A \* applies only to the control word that comes right after it.
  const bool starred = FStar;
  FStar = false;
  // Words that only add text keep the pending run going.
  if (Word.Kind == TRtfWordKind::Symbol) {
    SymbolWord(Word.Word, HasParam, Param);
    return;
  }
  // Every word other than a symbol first flushes pending text, so that text reaches the sink in
  // the format it was written in, before this word can change that format.
  Flush();
  const TDest dest = Cur().Dest;
  // Inside the background, shape properties are read even though they are marked ignorable.
  if (dest == dBackground || dest == dShapeName || dest == dShapeValue) {
    BackgroundWord(Word.Word, starred);
    return;
  }
  // A starred destination that is not read is marked dSkip, and its group is skipped up to its
  // closing brace.
  if (starred && !ReadsStarred(Word.Word)) {
    SetDest(dSkip);
    return;
  }
  if (Word.Kind == TRtfWordKind::Destination) {
    OpenDestination(Word.Word);
    return;
  }
  if (dest != dNormal) {
    InDestinationWord(Word.Word, Param);
    return;
  }
  switch (Word.Kind) {
  case TRtfWordKind::Document:
    DocumentWord(Word.Word, Param);
    return;
  case TRtfWordKind::Character:
    CharacterWord(Word.Word, HasParam, Param);
    return;
  case TRtfWordKind::Paragraph:
    ParagraphWord(Word.Word, HasParam, Param);
    return;
  case TRtfWordKind::Border:
    BorderWord(Word.Word, Param);
    return;
  case TRtfWordKind::Table:
    TableWord(Word.Word, Param);
    return;
  case TRtfWordKind::List:
    ListWord(Word.Word, Param);
    return;
  default:
    return; // unknown words, and a destination's values outside it
  }
}

void TParser::HandleSymbol(char Symbol) {
  switch (Symbol) {
  // Escaped braces and backslashes are literal text. \~ becomes U+00A0 and \_ becomes U+2011.
  case '\\':
  case '{':
  case '}':
    DestByte(static_cast<unsigned char>(Symbol), false);
    break;
  case '~':
    CodePoint(0x00A0);
    break;
  case '_':
    CodePoint(0x2011);
    break;
  case '*':
    FStar = true;
    break;
  case '\r':
  case '\n':
    if (!FStack.empty() && Cur().Dest == dNormal) EndParagraph();
    break;
  case '\t':
    Tab();
    break;
  default:
    break; // \- (optional hyphen), \: and \| show nothing
  }
}

void TParser::TextBytes() {
  TState& state = Cur();
  // The fast path needs plain text, no fallback to skip and no high surrogate waiting for its low
  // half. It scans eight bytes at a time, then byte by byte, and appends the whole run at once.
  // Hidden text is consumed here but not kept.
  if (state.Dest == dNormal && FSkipChars == 0 && !FHighSurrogate) {
    const char* start = FPos;
    while (FEnd - FPos >= 8) {
      std::uint64_t word;
      std::memcpy(&word, FPos, sizeof word);
      if (HasSpecialByte(word)) break;
      FPos += 8;
    }
    while (FPos < FEnd && PlainBytes[static_cast<unsigned char>(*FPos)])
      ++FPos;
    // When the very first byte is special, the code falls through and handles that one byte alone.
    if (FPos > start) {
      if (!state.Char.Hidden) {
        FText.append(start, static_cast<std::size_t>(FPos - start));
        FParaHasContent = true;
      }
      return;
    }
  } else if (state.Dest == dPict && FSkipChars == 0) {
    while (FPos < FEnd && *FPos != '\\' && *FPos != '{' && *FPos != '}') {
      const int v = HexValue(*FPos++);
      if (v < 0) continue;
      if (FNibble < 0) {
        FNibble = v;
      } else {
        FPicture.Data += static_cast<char>(FNibble * 16 + v);
        FNibble = -1;
      }
    }
    return;
  }
  const auto byte = static_cast<unsigned char>(*FPos++);
  if (FSkipChars > 0) {
    --FSkipChars;
    return;
  }
  DestByte(byte, false);
}

void TParser::DestByte(unsigned char Byte, bool Escaped) {
  TState& state = Cur();
  switch (state.Dest) {
  case dNormal:
    if (state.Char.Hidden) return;
    // Control bytes in text are dropped, except a tab.
    if (Byte < 0x20) {
      if (Byte == '\t') Tab();
      return;
    }
    DropHighSurrogate();
    // Escaped bytes and bytes of 0x80 and above are decoded in the current font's code page, or in
    // the ANSI code page when the font has none.
    if (Byte < 0x80 && !Escaped)
      FText += static_cast<char>(Byte);
    else
      Decode(Byte, EffectiveCodePage(), FText);
    FParaHasContent = true;
    return;
  case dFontTable:
    if (FCurrentFont < 0 || FFontNameDone) return;
    // An unescaped ';' ends the font's name, and later bytes are ignored until the next font
    // starts.
    if (Byte == ';' && !Escaped) {
      FFontNameDone = true;
      return;
    }
    if (FTables.Fonts[FCurrentFont].Name.size() >= MaxFontName || (Byte < 0x20 && !Escaped)) return;
    if (Byte < 0x80 && !Escaped)
      FTables.Fonts[FCurrentFont].Name += static_cast<char>(Byte);
    else
      Decode(Byte, CodePageOf(FCurrentFont) ? CodePageOf(FCurrentFont) : FAnsiCodePage,
             FTables.Fonts[FCurrentFont].Name);
    return;
  case dColorTable:
    // Each ';' ends a colour entry. An entry with FColorSet unset is stored as -1; for example red
    // 255, green 128 and blue 0 give 0xFF8000.
    if (Byte == ';') {
      if (FTables.Colors.size() < MaxColors)
        FTables.Colors.push_back(FColorSet ? (FRed << 16) | (FGreen << 8) | FBlue : -1);
      FRed = FGreen = FBlue = 0;
      FColorSet = false;
    }
    return;
  case dFieldInst:
    if (FFields.empty() || FFields.back().Instruction.size() >= MaxFieldInstruction) return;
    // Unlike in text, an escaped ASCII byte is copied unchanged into the instruction.
    if (Byte < 0x80)
      FFields.back().Instruction += static_cast<char>(Byte);
    else
      Decode(Byte, EffectiveCodePage(), FFields.back().Instruction);
    return;
  case dLevelText:
    // Level text keeps raw bytes as code units, which FinishLevelText interprets later.
    if (FLevelText.size() < MaxLevelText) FLevelText.push_back(Byte);
    return;
  case dShapeName:
    if (FShapeName.size() < MaxShapeText) FShapeName += static_cast<char>(Byte);
    return;
  case dShapeValue:
    if (FShapeValue.size() < MaxShapeText) FShapeValue += static_cast<char>(Byte);
    return;
  case dPict: {
    const int v = HexValue(static_cast<char>(Byte));
    // An escaped \'hh inside picture data is ignored.
    if (v < 0 || Escaped) return;
    if (FNibble < 0) {
      FNibble = v;
    } else {
      FPicture.Data += static_cast<char>(FNibble * 16 + v);
      FNibble = -1;
    }
    return;
  }
  default:
    return;
  }
}

void TParser::CodePoint(std::uint32_t Code) {
  if (FStack.empty()) return;
  TState& state = Cur();
  switch (state.Dest) {
  case dNormal:
    if (state.Char.Hidden) return;
    if (Code < 0x20) {
      if (Code == '\t') Tab();
      return;
    }
    DropHighSurrogate();
    AppendUtf8(FText, Code);
    FParaHasContent = true;
    return;
  case dFontTable:
    if (FCurrentFont >= 0 && !FFontNameDone &&
        FTables.Fonts[FCurrentFont].Name.size() < MaxFontName)
      AppendUtf8(FTables.Fonts[FCurrentFont].Name, Code);
    return;
  case dFieldInst:
    if (!FFields.empty() && FFields.back().Instruction.size() < MaxFieldInstruction)
      AppendUtf8(FFields.back().Instruction, Code);
    return;
  case dLevelText:
    if (FLevelText.size() < MaxLevelText) FLevelText.push_back(Code);
    return;
  default:
    return;
  }
}

void TParser::Unicode(int Param) {
  // The fallback skip count is set before the range checks, so even an out-of-range value still
  // skips its fallback characters.
  FSkipChars = Cur().Uc;
  if (Param < -32768 || Param > 65535) return; // not a UTF-16 unit
  const auto code = static_cast<std::uint32_t>(Param < 0 ? Param + 65536 : Param);
  if (code >= 0xD800 && code <= 0xDBFF) {
    DropHighSurrogate();
    FHighSurrogate = code;
    return;
  }
  if (code >= 0xDC00 && code <= 0xDFFF) {
    if (FHighSurrogate) {
      const std::uint32_t combined = 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (code - 0xDC00);
      FHighSurrogate = 0;
      CodePoint(combined);
    } else {
      CodePoint(0xFFFD);
    }
    return;
  }
  if (code == 0) return;
  CodePoint(code);
}

// A high surrogate that is not followed by its low half becomes U+FFFD in visible text. In a
// destination, or in hidden text, it is dropped.
void TParser::DropHighSurrogate() {
  if (!FHighSurrogate) return;
  FHighSurrogate = 0;
  if (!FStack.empty() && Cur().Dest == dNormal && !Cur().Char.Hidden) {
    AppendUtf8(FText, 0xFFFD);
    FParaHasContent = true;
  }
}

void TParser::Binary(int Length) {
  const std::size_t available = static_cast<std::size_t>(FEnd - FPos);
  // Length is clamped to the range from 0 to the bytes left. The data is kept only inside a
  // picture and is otherwise stepped over.
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(Length, 0)), available);
  if (!FStack.empty() && Cur().Dest == dPict) FPicture.Data.append(FPos, n);
  FPos += n;
}

// Skips the rest of the current group quickly: only braces, escapes and \bin matter here.
void TParser::SkipGroup() {
  // depth counts the groups nested inside the skipped one. The scan stops before the skipped
  // group's own '}', so that CloseGroup still pops its state.
  std::size_t depth = 0;
  while (FPos < FEnd) {
    const char c = *FPos;
    if (c == '{') {
      ++depth;
      ++FPos;
    } else if (c == '}') {
      if (depth == 0) return; // the main loop closes the skipped group
      --depth;
      ++FPos;
    } else if (c == '\\') {
      ++FPos;
      if (FPos >= FEnd) return;
      // Control symbols take two bytes, so escaped braces do not change depth.
      if (!IsLetter(*FPos)) {
        ++FPos;
        continue;
      }
      const char* start = FPos;
      while (FPos < FEnd && IsLetter(*FPos))
        ++FPos;
      if (FPos - start == 3 && std::string_view(start, 3) == "bin") {
        std::int64_t n = 0;
        while (FPos < FEnd && IsDigit(*FPos)) {
          if (n < 0x7FFFFFFF) n = n * 10 + (*FPos - '0');
          ++FPos;
        }
        if (FPos < FEnd && *FPos == ' ') ++FPos;
        FPos += std::min<std::int64_t>(n, FEnd - FPos);
      }
    } else {
      ++FPos;
    }
  }
}

void TParser::SetDest(TDest Dest) {
  Cur().Dest = Dest;
  if (Dest == dSkip) SkipGroup();
}

void TParser::Flush() {
  DropHighSurrogate();
  FDecoder.Reset(); // a lead byte does not pair across control words
  if (FText.empty()) return;
  Context();
  FSink.Text(FText, Cur().Char);
  FText.clear();
}

// Runs before anything is written to the sink. The first content of a table paragraph opens a row,
// and the first content outside a table ends the open table.
void TParser::Context() {
  if (Cur().Para.InTable) {
    if (!FInRow) {
      FSink.RowBegin(FRow);
      FInRow = FInTable = true;
    }
  } else if (FInTable) {
    EndTable();
  }
  FParaHasContent = true;
}

void TParser::EndTable() {
  // An open link is closed before the table ends, and no field still counts it as open afterwards.
  if (FLinkOpen) {
    FSink.LinkEnd();
    FLinkOpen = false;
    for (TField& field : FFields)
      field.Link = false;
  }
  if (FInRow) FSink.RowEnd(FRow);
  FInRow = false;
  FSink.TableEnd();
  FInTable = false;
}

void TParser::EndParagraph() {
  Flush();
  Context();
  TRtfParaFormat format = Cur().Para;
  // A pending page break is carried onto this paragraph, and Mark records the character format at
  // the paragraph mark.
  format.PageBreakBefore = format.PageBreakBefore || FPageBreakPending;
  format.Mark = Cur().Char;
  FPageBreakPending = false;
  FSink.ParagraphEnd(format);
  FParaHasContent = false;
}

void TParser::EndCell() {
  Flush();
  // Setting InTable lets a \cell without \intbl still open a row.
  Cur().Para.InTable = true;
  Context();
  TRtfParaFormat format = Cur().Para;
  format.Mark = Cur().Char;
  FSink.CellEnd(format);
  FParaHasContent = false;
}

void TParser::EndRow() {
  Flush();
  // Unfinished content is ended first: as a cell inside a table, otherwise as a paragraph. A row
  // with no content still gets its RowBegin and RowEnd pair.
  if (FParaHasContent) {
    if (Cur().Para.InTable)
      EndCell();
    else
      EndParagraph();
  }
  if (!FInRow) {
    FSink.RowBegin(FRow);
    FInRow = FInTable = true;
  }
  FSink.RowEnd(FRow);
  FInRow = false;
  FParaHasContent = false;
}

void TParser::Tab() {
  if (Cur().Dest != dNormal || Cur().Char.Hidden) return;
  Flush();
  Context();
  FSink.Tab(Cur().Char);
}

void TParser::LineBreak() {
  if (Cur().Dest != dNormal || Cur().Char.Hidden) return;
  Flush();
  Context();
  FSink.LineBreak(Cur().Char);
}

void TParser::EmitPicture() {
  if (Cur().Char.Hidden) return;
  // The data of pictures that are neither PNG nor JPEG is dropped, but the sink is still told
  // about the picture and its size.
  if (FPicture.Kind == TRtfPictureKind::Other) FPicture.Data.clear();
  Context();
  FSink.Picture(FPicture, Cur().Char);
}

void TParser::Finish() {
  // When no group was ever opened, a default state is created. Dest is reset so that a destination
  // cut off by the end of the input does not stop the last paragraph from ending.
  if (FStack.empty()) FStack.emplace_back();
  Flush();
  Cur().Dest = dNormal;
  if (FParaHasContent) {
    if (FInRow)
      EndCell();
    else
      EndParagraph();
  }
  // Open fields, a link and a table are closed in this order before End.
  while (!FFields.empty())
    EndField();
  if (FLinkOpen) {
    FSink.LinkEnd();
    FLinkOpen = false;
  }
  if (FInTable) EndTable();
  FSink.End();
}

int TParser::FontIndex(int Number) const {
  // Numbers 0..1023 are looked up in FFontByNumber; other numbers are found by a linear search.
  // Both return -1 when the font is unknown.
  if (Number >= 0 && Number < 1024)
    return static_cast<std::size_t>(Number) < FFontByNumber.size() ? FFontByNumber[Number] : -1;
  for (std::size_t i = 0; i < FTables.Fonts.size(); ++i)
    if (FTables.Fonts[i].Number == Number) return static_cast<int>(i);
  return -1;
}

std::int32_t TParser::Color(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FTables.Colors.size()) return -1;
  return FTables.Colors[Index];
}

int TParser::CodePageOf(int Index) const {
  const TRtfFont* font = FTables.FindFont(Index);
  if (!font) return 0;
  // An explicit code page comes first, then the one derived from the charset. An unknown font
  // gives 0.
  if (font->CodePage > 0) return font->CodePage;
  return CharsetToCodePage(font->Charset);
}

} // namespace RtfReading

void ReadRtf(std::string_view Rtf, TRtfSink& Sink) {
  // A UTF-8 byte order mark is removed. Leading whitespace is skipped only to test for "{\rtf";
  // Run itself skips whitespace outside groups.
  if (Rtf.substr(0, 3) == "\xEF\xBB\xBF") Rtf.remove_prefix(3);
  std::size_t start = 0;
  while (start < Rtf.size() &&
         (Rtf[start] == ' ' || Rtf[start] == '\t' || Rtf[start] == '\r' || Rtf[start] == '\n'))
    ++start;
  RtfReading::TParser parser(Rtf, Sink);
  // Input that is only whitespace is read as empty plain text and gives no paragraphs. Other text
  // that is not RTF is read whole, including its leading whitespace.
  if (Rtf.substr(start, 5) == "{\\rtf")
    parser.Run();
  else if (start == Rtf.size())
    parser.RunPlainText({});
  else
    parser.RunPlainText(Rtf);
}
