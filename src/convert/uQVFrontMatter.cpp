// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVFrontMatter.h"

#include "core/uQVUtf8.h"
#include "model/uQVNotData.h"
#include "model/uQVTags.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// A caption in this font or size gets no caption_font or caption_size line when exported, so only
// a change from these values is written.
constexpr const char* DefaultCaptionFont = "Arial";
constexpr int DefaultCaptionSize = 10;
// The tree's icons are numbered 0 to 22 (qtkit's NoteIconCount); caption sizes a tree can show.
constexpr int LastIcon = 22;
// When read, icon is capped at LastIcon and caption_size is clamped into this range; writing
// checks neither.
constexpr int MinCaptionSize = 6, MaxCaptionSize = 72;

// The keys that make a block ours: a block naming none of them is not. "tags" is read too, but
// other programs write it as well: a block of "title" and "tags" alone stays their text.
constexpr std::string_view KnownKeys[] = {
    "caption",       "icon",          "created",      "changed",      "task", "due",
    "caption_color", "caption_style", "caption_font", "caption_size", "id"};

// A colour whose top byte is 0xFF, such as 0xFF00000F, is taken as a system colour and is not
// exported as caption_color.
bool IsSystemColor(std::int32_t Color) {
  return (static_cast<std::uint32_t>(Color) >> 24) == 0xFF;
}

// A YAML double-quoted string. Line breaks YAML itself would see (U+0085, U+2028, U+2029) and
// every control character are escaped; bytes that are not UTF-8 become U+FFFD, since YAML text
// must be Unicode.
void AppendQuoted(std::string& Out, std::string_view Text) {
  Out += '"';
  for (std::size_t i = 0; i < Text.size();) {
    const auto c = static_cast<unsigned char>(Text[i]);
    const std::size_t length = Utf8CharLength(Text, i);
    // A length of 0 marks a byte that starts no valid character: one replacement character is
    // written per such byte, so three bad bytes give three.
    if (length == 0) {
      Out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    const char32_t code = Utf8CodePoint(Text, i, length);
    // Quote and backslash are one byte each, so writing c after the backslash writes the whole
    // character.
    if (code == '"' || code == '\\') {
      Out += '\\';
      Out += static_cast<char>(c);
    } else if (code == '\n') {
      Out += "\\n";
    } else if (code == '\t') {
      Out += "\\t";
    } else if (code == '\r') {
      Out += "\\r";
    } else if (code < 0x20 || code == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(code));
      Out += escape;
    } else if (code == 0x85) {
      Out += "\\N";
    } else if (code == 0x2028) {
      Out += "\\L";
    } else if (code == 0x2029) {
      Out += "\\P";
    } else {
      // Any other character is copied unchanged as its own length bytes.
      Out.append(Text.substr(i, length));
    }
    i += length;
  }
  Out += '"';
}

void AppendLine(std::string& Out, const char* Key, std::string_view Value) {
  Out += Key;
  Out += ": ";
  Out += Value;
  Out += '\n';
}

// Red sits in the lowest byte and the top byte is ignored: 0x003C2B1A gives #1a2b3c. The '#', six
// digits and the terminator fill the 8 bytes.
std::string ColorText(std::int32_t Color) {
  const auto value = static_cast<std::uint32_t>(Color);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF,
                (value >> 16) & 0xFF);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Reading

struct TValue {
  // Quoted keeps a quoted "null" or "5" from reading as null or as a number; IsList tells whether
  // Items or Scalar holds the value.
  bool Quoted = false;
  bool IsList = false;
  std::string Scalar;
  std::vector<std::string> Items;
};

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

// Only spaces and tabs count as blanks; NextLine removes a line's carriage return instead.
std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front()))
    Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back()))
    Text.remove_suffix(1);
  return Text;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Reads a double-quoted string starting at Text[Pos] == '"'; Pos ends after the closing quote.
bool ReadDoubleQuoted(std::string_view Text, std::size_t& Pos, std::string& Out,
                      std::string& Error) {
  // Bytes other than escapes are copied as they are, so the text is not checked for UTF-8 here.
  for (++Pos; Pos < Text.size(); ++Pos) {
    const char c = Text[Pos];
    if (c == '"') {
      ++Pos;
      return true;
    }
    if (c != '\\') {
      Out += c;
      continue;
    }
    // A backslash as the last byte falls out of the loop and is reported as an unclosed string.
    if (++Pos >= Text.size()) break;
    const char e = Text[Pos];
    int digits = 0;
    switch (e) {
    case '0':
      Out += '\0';
      break;
    case 'a':
      Out += '\a';
      break;
    case 'b':
      Out += '\b';
      break;
    case 't':
    // A backslash followed by a literal tab also gives a tab.
    case '\t':
      Out += '\t';
      break;
    case 'n':
      Out += '\n';
      break;
    case 'v':
      Out += '\v';
      break;
    case 'f':
      Out += '\f';
      break;
    case 'r':
      Out += '\r';
      break;
    case 'e':
      Out += '\x1B';
      break;
    case ' ':
    case '"':
    case '/':
    case '\\':
      Out += e;
      break;
    case 'N':
      AppendUtf8(Out, 0x85);
      break;
    case '_':
      AppendUtf8(Out, 0xA0);
      break;
    case 'L':
      AppendUtf8(Out, 0x2028);
      break;
    case 'P':
      AppendUtf8(Out, 0x2029);
      break;
    case 'x':
      digits = 2;
      break;
    case 'u':
      digits = 4;
      break;
    case 'U':
      digits = 8;
      break;
    default:
      Error = std::string("unknown escape \\") + e;
      return false;
    }
    if (!digits) continue;
    char32_t code = 0;
    for (int i = 0; i < digits; ++i) {
      const int digit = Pos + 1 < Text.size() ? HexDigit(Text[Pos + 1]) : -1;
      if (digit < 0) {
        Error = std::string("escape \\") + e + " needs " + std::to_string(digits) + " hex digits";
        return false;
      }
      code = code * 16 + static_cast<char32_t>(digit);
      ++Pos;
    }
    // Surrogates and values above U+10FFFF are refused rather than encoded.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      Error = "escape names no character";
      return false;
    }
    AppendUtf8(Out, code);
  }
  Error = "a quoted string is not closed";
  return false;
}

// Reads a single-quoted string ('' stands for one quote).
bool ReadSingleQuoted(std::string_view Text, std::size_t& Pos, std::string& Out,
                      std::string& Error) {
  // No other escapes exist here: 'it''s' reads as it's, and a backslash stays a plain byte.
  for (++Pos; Pos < Text.size(); ++Pos) {
    if (Text[Pos] != '\'') {
      Out += Text[Pos];
    } else if (Pos + 1 < Text.size() && Text[Pos + 1] == '\'') {
      Out += '\'';
      ++Pos;
    } else {
      ++Pos;
      return true;
    }
  }
  Error = "a quoted string is not closed";
  return false;
}

// One scalar at Pos, ending before any of Stops when it is plain. Quoted tells which it was.
bool ReadScalar(std::string_view Text, std::size_t& Pos, std::string_view Stops, std::string& Out,
                bool& Quoted, std::string& Error) {
  while (Pos < Text.size() && IsBlank(Text[Pos]))
    ++Pos;
  // Quoted is set before reading, so the caller knows it even for an empty quoted string.
  Quoted = Pos < Text.size() && (Text[Pos] == '"' || Text[Pos] == '\'');
  if (Quoted)
    return Text[Pos] == '"' ? ReadDoubleQuoted(Text, Pos, Out, Error)
                            : ReadSingleQuoted(Text, Pos, Out, Error);
  const std::size_t start = Pos;
  // A plain scalar runs to a stop character or to a '#' right after a blank, so "a#b" stays whole
  // and "a #b" ends after a. With no stops it runs to the end of the text.
  while (Pos < Text.size() && Stops.find(Text[Pos]) == std::string_view::npos &&
         !(Text[Pos] == '#' && Pos > start && IsBlank(Text[Pos - 1])))
    ++Pos;
  // Trailing blanks are trimmed, so "5  " reads as 5; Pos is left at the stop or at the '#'.
  Out = TrimBlanks(Text.substr(start, Pos - start));
  return true;
}

// What may follow a value: blanks and a comment.
bool RestIsEmpty(std::string_view Rest) {
  Rest = TrimBlanks(Rest);
  return Rest.empty() || Rest.front() == '#';
}

bool ReadValue(std::string_view Text, TValue& Value, std::string& Error) {
  std::size_t pos = 0;
  while (pos < Text.size() && IsBlank(Text[pos]))
    ++pos;
  // A value starting with '[' is a flow list whose items are plain or quoted scalars separated by
  // commas.
  if (pos < Text.size() && Text[pos] == '[') {
    Value.IsList = true;
    ++pos;
    while (true) {
      std::string item;
      bool quoted = false;
      if (!ReadScalar(Text, pos, ",]", item, quoted, Error)) return false;
      while (pos < Text.size() && IsBlank(Text[pos]))
        ++pos;
      if (pos >= Text.size()) {
        Error = "a list is not closed";
        return false;
      }
      const char stop = Text[pos++];
      // An empty unquoted item is allowed only as the whole of [], which gives an empty list; [,a]
      // and [a,] fail, while [''] holds one empty item.
      if (!item.empty() || quoted)
        Value.Items.push_back(std::move(item));
      else if (stop == ',' || !Value.Items.empty()) {
        Error = "an empty list item";
        return false;
      }
      if (stop == ']') break;
      // After a quoted item the stop can be any other character, so ['a' b] stops at b and fails
      // here.
      if (stop != ',') {
        Error = "a list item is followed by something else";
        return false;
      }
    }
  } else {
    if (!ReadScalar(Text, pos, "", Value.Scalar, Value.Quoted, Error)) return false;
  }
  // Only blanks and a comment may follow, which matters for quoted scalars and lists: 'x' y and
  // [a] b both fail.
  if (!RestIsEmpty(Text.substr(pos))) {
    Error = "text after the value";
    return false;
  }
  return true;
}

// A caption or font name as a tree shows it: valid UTF-8 on one line. Line ends and tabs become
// blanks; other control characters (a zero byte among them) are dropped.
std::string CleanText(std::string_view Text) {
  // ValidUtf8 runs first, so the loop walks the characters of valid UTF-8.
  const std::string valid = ValidUtf8(Text);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size();) {
    const std::size_t length = Utf8CharLength(valid, i);
    const char32_t code = Utf8CodePoint(valid, i, length);
    if (code == '\t' || code == '\n' || code == '\r' || code == 0x85 || code == 0x2028 ||
        code == 0x2029)
      out += ' ';
    else if (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0))
      out.append(valid, i, length);
    i += length;
  }
  return out;
}

bool ReadInt(const TValue& Value, int& Out) {
  std::int32_t n = 0;
  // Quoted numbers and lists are refused, and the value must fit TextToInt's 32-bit result.
  if (Value.IsList || Value.Quoted || !TextToInt(Value.Scalar, n)) return false;
  Out = n;
  return true;
}

bool ReadDate(const TValue& Value, TDateTime& Out) {
  if (Value.IsList) return false;
  const TDateTime date = XmlTextToDateTime(Value.Scalar);
  // A result of 0 counts as unreadable unless the text starts with 1899-12-30, the day a TDateTime
  // of 0 stands for. Quoted dates are accepted.
  if (date == 0 && Value.Scalar.rfind("1899-12-30", 0) != 0) return false;
  Out = date;
  return true;
}

// Null in YAML's own words: an absent value.
bool IsNull(const TValue& Value) {
  // An empty plain value, ~ or null is null; a quoted "" or "null" is text.
  return !Value.IsList && !Value.Quoted &&
         (Value.Scalar.empty() || Value.Scalar == "~" || Value.Scalar == "null");
}

// Applies one key's value; false with Error when a known key's value does not read.
bool ApplyKey(std::string_view Key, const TValue& Value, TQVFrontMatter& M, std::string& Error) {
  const auto fail = [&](const char* What) {
    Error = std::string(Key) + ": " + What;
    return false;
  };
  if (Key == "caption" || Key == "caption_font") {
    // A plain value such as 12 is taken as text here; only a list is refused.
    if (Value.IsList) return fail("needs a text");
    (Key == "caption" ? M.Caption : M.CaptionFont) = CleanText(Value.Scalar);
  } else if (Key == "icon" || Key == "caption_size") {
    int n = 0;
    // Negative values fail, but larger ones are limited instead: icon: 30 gives 22, caption_size:
    // 3 gives 6, and caption_size: 100 gives 72.
    if (!ReadInt(Value, n) || n < 0) return fail("needs a number, 0 or more");
    if (Key == "icon")
      M.Icon = std::min(n, LastIcon);
    else
      M.CaptionSize = std::clamp(n, MinCaptionSize, MaxCaptionSize);
  } else if (Key == "id") {
    int n = 0;
    // id takes any 32-bit value, negative ones included.
    if (!ReadInt(Value, n)) return fail("needs a number");
    M.Id = n;
  } else if (Key == "created" || Key == "changed" || Key == "due") {
    // Only due may be cleared by a null value; a null created or changed fails as an unreadable
    // date.
    if (Key == "due" && IsNull(Value)) {
      M.Due.reset();
      return true;
    }
    TDateTime date = 0;
    if (!ReadDate(Value, date)) return fail("needs a date like 2026-12-13T14:05:00");
    (Key == "created" ? M.Created : Key == "changed" ? M.Changed : M.Due) = date;
  } else if (Key == "task") {
    if (Value.IsList || Value.Quoted) return fail("needs true or false");
    // Only these six spellings count, so yes, no, 1 and 0 fail.
    if (Value.Scalar == "true" || Value.Scalar == "True" || Value.Scalar == "TRUE")
      M.Task = true;
    else if (Value.Scalar == "false" || Value.Scalar == "False" || Value.Scalar == "FALSE")
      M.Task = false;
    else
      return fail("needs true or false");
  } else if (Key == "caption_color") {
    const std::string& t = Value.Scalar;
    // Quoted and plain values both read, since Quoted is not checked; a list fails on its empty
    // Scalar.
    bool ok = !Value.IsList && t.size() == 7 && t[0] == '#';
    std::uint32_t rgb = 0;
    for (std::size_t i = 1; ok && i < 7; ++i) {
      const int digit = HexDigit(t[i]);
      ok = digit >= 0;
      // A bad digit stops the loop through ok, and the rgb it leaves is never used.
      rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
    }
    if (!ok) return fail("needs a colour like #1a2b3c");
    // Stored with red in the lowest byte.
    M.CaptionColor =
        static_cast<std::int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
  } else if (Key == "tags") {
    // A list of names; a text is read as the tags field reads it, names between commas.
    std::vector<std::string> tags;
    if (Value.IsList)
      for (const std::string& item : Value.Items)
        tags.push_back(CleanText(item));
    else if (!IsNull(Value))
      tags = ParseTags(CleanText(Value.Scalar));
    // Joining and parsing again passes list items through ParseTags as well, so both forms end up
    // in the same shape.
    M.Tags = ParseTags(JoinTags(tags));
  } else if (Key == "caption_style") {
    // A null value gives a style with no flag set, which ApplyFrontMatter still applies; [] does
    // the same.
    if (!Value.IsList && !IsNull(Value)) return fail("needs a list like [bold, italic]");
    TFontStyles style;
    for (const std::string& item : Value.Items) {
      if (item == "bold")
        style.Bold = true;
      else if (item == "italic")
        style.Italic = true;
      else if (item == "underline")
        style.Underline = true;
      else if (item == "strikeout")
        style.Strikeout = true;
      else
        return fail("knows bold, italic, underline and strikeout");
    }
    M.CaptionStyle = style;
  } else {
    // Other keys are not an error; they are only recorded in UnknownKeys.
    M.UnknownKeys.emplace_back(Key);
  }
  return true;
}

bool IsKeyChar(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' ||
         C == '-';
}

// The line at Pos without its line end; Pos moves to the next line. False at the end.
bool NextLine(std::string_view Text, std::size_t& Pos, std::string_view& Line) {
  if (Pos >= Text.size()) return false;
  // Both LF and CRLF line ends are taken, and a last line without a line end is still returned.
  std::size_t end = Text.find('\n', Pos);
  const std::size_t next = end == std::string_view::npos ? Text.size() : end + 1;
  if (end == std::string_view::npos) end = Text.size();
  Line = Text.substr(Pos, end - Pos);
  if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
  Pos = next;
  return true;
}

// The key of a line of the form "key: value" (or "key:"), empty for any other line.
std::string_view KeyOf(std::string_view Line) {
  std::size_t k = 0;
  while (k < Line.size() && IsKeyChar(Line[k]))
    ++k;
  if (k == 0 || k >= Line.size() || Line[k] != ':' ||
      (k + 1 < Line.size() && !IsBlank(Line[k + 1])))
    return {};
  return Line.substr(0, k);
}

// An item of a block list: "- item", indented or not; Item is what follows the dash.
bool IsListItem(std::string_view Line, std::string_view& Item) {
  Line = TrimBlanks(Line);
  // A lone "-" is an item with empty text, while "-x" is not an item.
  if (Line.empty() || Line.front() != '-' || (Line.size() > 1 && !IsBlank(Line[1]))) return false;
  Item = TrimBlanks(Line.substr(1));
  return true;
}

bool IsComment(std::string_view Line) {
  Line = TrimBlanks(Line);
  return Line.empty() || Line.front() == '#';
}

bool IsMarker(std::string_view Line, std::string_view Marker) {
  // Trailing blanks are allowed, but "----" is no marker, since the rest after "---" is "-".
  return Line.substr(0, Marker.size()) == Marker && TrimBlanks(Line.substr(Marker.size())).empty();
}

} // namespace

std::string FrontMatterDate(TDateTime Value, bool DateOnlyAtMidnight) {
  const TDateTimeParts p = DecodeDateTime(Value);
  char text[40];
  // A time of midnight is written as the day alone only when the milliseconds are 0 too; otherwise
  // the seconds are written and the milliseconds dropped.
  if (DateOnlyAtMidnight && p.Hour == 0 && p.Minute == 0 && p.Second == 0 && p.Millisecond == 0)
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", p.Year, p.Month, p.Day,
                  p.Hour, p.Minute, p.Second);
  return text;
}

TQVFrontMatter FrontMatterOfNote(const TQVNotice& Note) {
  // Caption, icon, task and id are always set; dates of 0, a system colour, the default font, size
  // and style, and an empty tag list are left out.
  TQVFrontMatter m;
  m.Caption = Note.Caption();
  m.Icon = Note.Layout.IconIndex;
  if (Note.CreateDate != 0) m.Created = Note.CreateDate;
  if (Note.ChangeDate != 0) m.Changed = Note.ChangeDate;
  m.Task = Note.IsTask();
  if (const TQVParameter* due = Note.FindParameter("TaskDT"))
    if (const TDateTime date = due->GetAsDateTime(); date != 0) m.Due = date;
  const TXFont& font = Note.Layout.Font;
  if (!IsSystemColor(font.Color)) m.CaptionColor = font.Color;
  if (font.Style != TFontStyles()) m.CaptionStyle = font.Style;
  if (font.Name != DefaultCaptionFont) m.CaptionFont = font.Name;
  if (font.Size != DefaultCaptionSize) m.CaptionSize = font.Size;
  m.Id = Note.ID;
  if (std::vector<std::string> tags = NoteTags(Note); !tags.empty()) m.Tags = std::move(tags);
  return m;
}

// Only fields that are set change the note, and an empty tag list leaves the note's tags as they
// are.
void ApplyFrontMatter(const TQVFrontMatter& M, TQVNotice& Note) {
  if (M.Caption) Note.GetParameter("Caption")->SetValue(*M.Caption);
  if (M.Icon) Note.Layout.IconIndex = *M.Icon;
  if (M.Created) Note.CreateDate = *M.Created;
  if (M.Changed) Note.ChangeDate = *M.Changed;
  if (M.Task) Note.GetParameter("Task")->SetAsBoolean(*M.Task);
  if (M.Due) Note.GetParameter("TaskDT")->SetAsDateTime(*M.Due);
  TXFont& font = Note.Layout.Font;
  if (M.CaptionColor) font.Color = *M.CaptionColor;
  if (M.CaptionStyle) font.Style = *M.CaptionStyle;
  if (M.CaptionFont) font.Name = *M.CaptionFont;
  if (M.CaptionSize) font.Size = *M.CaptionSize;
  if (M.Tags && !M.Tags->empty()) Note.GetParameter(TagsParameter)->SetValue(JoinTags(*M.Tags));
}

std::string WriteFrontMatter(const TQVFrontMatter& M) {
  // Keys go out in a fixed order between two "---" lines; dates and numbers are written plain, and
  // texts are double-quoted.
  std::string out = "---\n";
  if (M.Caption) {
    std::string text;
    AppendQuoted(text, *M.Caption);
    AppendLine(out, "caption", text);
  }
  if (M.Icon) AppendLine(out, "icon", std::to_string(*M.Icon));
  if (M.Created) AppendLine(out, "created", FrontMatterDate(*M.Created));
  if (M.Changed) AppendLine(out, "changed", FrontMatterDate(*M.Changed));
  if (M.Task) AppendLine(out, "task", *M.Task ? "true" : "false");
  // Only due is written as a day alone at midnight; created and changed always carry the time.
  if (M.Due) AppendLine(out, "due", FrontMatterDate(*M.Due, true));
  // Quoted: a YAML reader takes a "#" after a blank for the start of a comment.
  if (M.CaptionColor) AppendLine(out, "caption_color", "\"" + ColorText(*M.CaptionColor) + "\"");
  if (M.CaptionStyle) {
    std::string list;
    const std::pair<bool, const char*> flags[] = {{M.CaptionStyle->Bold, "bold"},
                                                  {M.CaptionStyle->Italic, "italic"},
                                                  {M.CaptionStyle->Underline, "underline"},
                                                  {M.CaptionStyle->Strikeout, "strikeout"}};
    // Flags go out in a fixed order; a style with none gives [], which reads back as an empty
    // style.
    for (const auto& [on, name] : flags)
      if (on) list += (list.empty() ? "" : ", ") + std::string(name);
    AppendLine(out, "caption_style", "[" + list + "]");
  }
  if (M.CaptionFont) {
    std::string text;
    AppendQuoted(text, *M.CaptionFont);
    AppendLine(out, "caption_font", text);
  }
  if (M.CaptionSize) AppendLine(out, "caption_size", std::to_string(*M.CaptionSize));
  if (M.Id) AppendLine(out, "id", std::to_string(*M.Id));
  // Each tag is quoted, so commas, brackets and '#' inside a tag survive being read back.
  if (M.Tags && !M.Tags->empty()) {
    std::string list;
    for (const std::string& tag : *M.Tags) {
      if (!list.empty()) list += ", ";
      AppendQuoted(list, tag);
    }
    AppendLine(out, "tags", "[" + list + "]");
  }
  out += "---\n";
  return out;
}

TQVFrontMatterRead ReadFrontMatter(std::string_view Text, TQVFrontMatter& Matter) {
  TQVFrontMatterRead result;
  // A UTF-8 byte order mark before the opening "---" is skipped.
  std::size_t pos = Text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  std::string_view line;
  // Without "---" as the very first line there is no block: Found stays false and Matter is
  // untouched.
  if (!NextLine(Text, pos, line) || !IsMarker(line, "---")) return result;
  // The block ends at the first "---" or "..." line; without one there is no block.
  std::size_t end = pos, closeStart = std::string_view::npos;
  // start follows the beginning of each line, so closeStart ends the key lines while end lands
  // after the closing marker.
  for (std::size_t start = end; NextLine(Text, end, line); start = end)
    if (IsMarker(line, "---") || IsMarker(line, "...")) {
      closeStart = start;
      break;
    }
  if (closeStart == std::string_view::npos) return result;
  // Only lines of keys and comments, naming at least one key of ours, make the block: anything
  // else between two such lines is text (a thematic break, a setext heading) and stays body.
  bool known = false, listMayFollow = false;
  for (std::size_t at = pos; at < closeStart && NextLine(Text, at, line);) {
    if (IsComment(line)) continue;
    std::string_view item;
    // A "- item" line is allowed only after a key with nothing but blanks or a comment after its
    // colon.
    if (listMayFollow && IsListItem(line, item)) continue;
    const std::string_view key = KeyOf(line);
    if (key.empty()) return result;
    // key.size() + 1 skips the colon, which KeyOf guarantees is there.
    listMayFollow = RestIsEmpty(line.substr(key.size() + 1));
    known =
        known || std::find(std::begin(KnownKeys), std::end(KnownKeys), key) != std::end(KnownKeys);
  }
  if (!known) return result;
  result.Found = true;
  // BodyStart is set before the values are read, so a block that fails still reports Found and
  // BodyStart along with Error.
  result.BodyStart = end;
  // Read into a copy: a block with a value that does not read gives nothing.
  TQVFrontMatter read = Matter;
  for (int number = 2; pos < closeStart && NextLine(Text, pos, line); ++number) {
    if (IsComment(line)) continue;
    const std::string_view key = KeyOf(line);
    std::string error;
    TValue value;
    // A key with a null value gathers any "- item" lines under it into a block list.
    if (ReadValue(line.substr(key.size() + 1), value, error) && IsNull(value)) {
      // A key without a value may have a block list under it.
      std::string_view next, item;
      for (std::size_t at = pos; at < closeStart && NextLine(Text, at, next);) {
        if (IsComment(next)) {
          // Comment lines among the items are consumed with them, and pos moves only past consumed
          // lines, so the first line that is no item is read again by the outer loop.
          pos = at;
          ++number;
          continue;
        }
        if (!IsListItem(next, item)) break;
        std::size_t from = 0;
        std::string text;
        bool quoted = false;
        // Each item is one scalar, plain or quoted, with only a comment allowed after it.
        if (!ReadScalar(item, from, "", text, quoted, error) || !RestIsEmpty(item.substr(from))) {
          if (error.empty()) error = "text after the value";
          break;
        }
        value.IsList = true;
        value.Items.push_back(std::move(text));
        pos = at;
        ++number;
      }
    }
    // A value that reads but does not suit its key fails in ApplyKey, and the read copy is dropped
    // with it.
    if (error.empty()) ApplyKey(key, value, read, error);
    if (!error.empty()) {
      result.Error = "line " + std::to_string(number) + ": " + error;
      return result;
    }
  }
  // Matter changes only when every line has applied; otherwise the caller's values stay as they
  // were.
  Matter = std::move(read);
  return result;
}
