// SPDX-License-Identifier: GPL-3.0-or-later
#include "uTestJson.h"

#include "core/uQVUtf8.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A recursive-descent reader over the text, with FPos as the only cursor. Each method consumes
// what it reads and leaves FPos just after it.
class TParser {
public:
  explicit TParser(std::string_view Text) : FText(Text) {}
  // The whole text must be exactly one value plus trailing blanks; anything left over throws.
  TJsonValue Document() {
    TJsonValue value = Value();
    Blanks();
    if (FPos != FText.size()) Fail("text after the value");
    return value;
  }

private:
  std::string_view FText;
  std::size_t FPos = 0;

  [[noreturn]] void Fail(const char* What) const {
    // The message names FPos, the byte where reading stopped, which points to the offending spot
    // in the test data.
    throw std::runtime_error("JSON at byte " + std::to_string(FPos) + ": " + What);
  }
  void Blanks() {
    while (FPos < FText.size() &&
           std::string_view(" \t\r\n").find(FText[FPos]) != std::string_view::npos)
      ++FPos;
  }
  // Blanks are skipped before the check, so callers never skip whitespace themselves.
  bool Take(char C) {
    Blanks();
    if (FPos < FText.size() && FText[FPos] == C) {
      ++FPos;
      return true;
    }
    return false;
  }
  void Expect(char C) {
    if (!Take(C)) Fail("unexpected character");
  }
  // Reads exactly four hex digits of either case; for example, "00e9" gives 0xE9.
  unsigned Hex4() {
    if (FPos + 4 > FText.size()) Fail("short \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = FText[FPos++];
      code *= 16;
      if (c >= '0' && c <= '9')
        code += static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        code += static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        code += static_cast<unsigned>(c - 'A' + 10);
      else
        Fail("bad \\u escape");
    }
    return code;
  }
  std::string String() {
    Expect('"');
    std::string out;
    while (true) {
      if (FPos >= FText.size()) Fail("string not closed");
      const char c = FText[FPos++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (FPos >= FText.size()) Fail("string not closed");
      const char e = FText[FPos++];
      switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u': {
        char32_t code = Hex4();
        if (code >= 0xD800 && code < 0xDC00 && FText.substr(FPos, 2) == "\\u") {
          FPos += 2;
          const unsigned low = Hex4();
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        break;
      }
      default:
        out += e;
      }
    }
  }
  // The kind is chosen by the first non-blank character.
  TJsonValue Value() {
    Blanks();
    if (FPos >= FText.size()) Fail("value expected");
    TJsonValue value;
    const char c = FText[FPos];
    if (c == '{') {
      value.Kind = TJsonValue::TKind::Object;
      ++FPos;
      // Handles an empty object "{}" before the member loop, which would otherwise demand a name.
      if (Take('}')) return value;
      do {
        Blanks();
        std::string name = String();
        Expect(':');
        // Members are appended in written order; duplicate names are all kept.
        value.Members.emplace_back(std::move(name), Value());
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      value.Kind = TJsonValue::TKind::Array;
      ++FPos;
      if (Take(']')) return value;
      do
        value.Items.push_back(Value());
      while (Take(','));
      Expect(']');
    } else if (c == '"') {
      value.Kind = TJsonValue::TKind::String;
      value.String = String();
    } else if (FText.substr(FPos, 4) == "true" || FText.substr(FPos, 5) == "false") {
      value.Kind = TJsonValue::TKind::Bool;
      value.Bool = c == 't';
      FPos += value.Bool ? 4 : 5;
    } else if (FText.substr(FPos, 4) == "null") {
      FPos += 4;
    } else {
      // A number is the longest run of sign, digit, dot and exponent characters, handed to
      // std::stod; for example, "-1.5e3" gives -1500.
      std::size_t end = FPos;
      while (end < FText.size() &&
             std::string_view("+-.0123456789eE").find(FText[end]) != std::string_view::npos)
        ++end;
      if (end == FPos) Fail("unexpected character");
      value.Kind = TJsonValue::TKind::Number;
      value.Number = std::stod(std::string(FText.substr(FPos, end - FPos)));
      FPos = end;
    }
    return value;
  }
};

} // namespace

// A linear search that returns the first member with that name. The static empty value keeps the
// returned reference valid when no member matches.
const TJsonValue& TJsonValue::operator[](std::string_view Name) const {
  static const TJsonValue none;
  for (const auto& [name, value] : Members)
    if (name == Name) return value;
  return none;
}

TJsonValue ParseJson(std::string_view Text) {
  return TParser(Text).Document();
}

TJsonValue ReadJsonTestData(const std::string& RelativePath) {
  // The path joins QV_TEST_DATA_DIR and RelativePath with "/", and the whole file is read through
  // rdbuf.
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + RelativePath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + RelativePath);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJson(text.str());
}
