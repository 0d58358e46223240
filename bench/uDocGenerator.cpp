// SPDX-License-Identifier: GPL-3.0-or-later
#include "uDocGenerator.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace {

// Vocabulary for captions and bodies, English and German mixed. WordCount is derived from the
// array size, so words can be added without touching it.
const char* const Words[] = {
    "meeting", "project", "budget",  "Kunde",   "Termin",  "review", "draft",   "idea",
    "phone",   "call",    "offer",   "invoice", "Bericht", "plan",   "garden",  "recipe",
    "travel",  "book",    "chapter", "notes",   "summary", "todo",   "Angebot", "Rechnung",
    "monday",  "friday",  "release", "version", "server",  "backup", "letter",  "contract",
    "the",     "and",     "for",     "with",    "from",    "about",  "next",    "week",
    "und",     "der",     "die",     "das",     "mit",     "nach",   "bis",     "heute",
    "quickly", "later",   "check",   "send",    "write",   "read",   "update",  "order"};
constexpr std::size_t WordCount = sizeof Words / sizeof Words[0];

// Non-ASCII characters as RTF writes them: \'hh in the ANSI code page and \uN with a fallback.
const char* const Escapes[] = {"\\'e4", "\\'f6",    "\\'fc",   "\\'df",    "\\'c4",
                               "\\'e9", "\\u8364?", "\\u945?", "\\u8211?", "\\u20013?"};
constexpr std::size_t EscapeCount = sizeof Escapes / sizeof Escapes[0];

// RTF control words that switch bold, italic, underline, colour and size on and off. Body inserts
// them at random, so a switch on need not be followed by its switch off.
const char* const Runs[] = {"\\b ",      "\\b0 ",  "\\i ",   "\\i0 ",   "\\ul ",
                            "\\ulnone ", "\\cf1 ", "\\cf0 ", "\\fs24 ", "\\fs20 "};
constexpr std::size_t RunCount = sizeof Runs / sizeof Runs[0];

// Appends to a string the caller owns, which must outlive the writer; each level indents two
// spaces and each line ends in CRLF.
class TWriter {
public:
  explicit TWriter(std::string& Out) : FOut(Out) {}
  void Indent(std::size_t Level) { FOut.append(2 * Level, ' '); }
  void Line(std::size_t Level, std::string_view Text) {
    Indent(Level);
    FOut += Text;
    FOut += "\r\n";
  }
  std::string& Out() { return FOut; }

private:
  std::string& FOut;
};

// Escapes what an attribute value cannot hold.
void AppendAttribute(std::string& Out, std::string_view Value) {
  // Carriage return and line feed become character references because an XML parser normalizes
  // them to spaces inside an attribute value, and the RTF bodies hold CRLF.
  for (char c : Value) {
    switch (c) {
    case '&':
      Out += "&amp;";
      break;
    case '<':
      Out += "&lt;";
      break;
    case '>':
      Out += "&gt;";
      break;
    case '"':
      Out += "&quot;";
      break;
    case '\r':
      Out += "&#13;";
      break;
    case '\n':
      Out += "&#10;";
      break;
    default:
      Out += c;
    }
  }
}

// Years fall between 2010 and 2025 and days never pass 28, so every month and day pair is a real
// date, for example 2014-07-21T09:05:33.042Z.
std::string DateText(std::mt19937& Random) {
  char text[32];
  std::snprintf(text, sizeof text, "20%02u-%02u-%02uT%02u:%02u:%02u.%03uZ",
                static_cast<unsigned>(10 + Random() % 16), static_cast<unsigned>(1 + Random() % 12),
                static_cast<unsigned>(1 + Random() % 28), static_cast<unsigned>(Random() % 24),
                static_cast<unsigned>(Random() % 60), static_cast<unsigned>(Random() % 60),
                static_cast<unsigned>(Random() % 1000));
  return text;
}

std::string Caption(std::mt19937& Random) {
  std::string caption;
  const unsigned words = 1 + Random() % 4;
  for (unsigned i = 0; i < words; ++i) {
    if (i) caption += ' ';
    caption += Words[Random() % WordCount];
  }
  // Only an ASCII lowercase first letter is raised, by subtracting 32; capitalized German words
  // stay as they are. caption is never empty, since at least one nonempty word is added.
  caption[0] =
      static_cast<char>(caption[0] >= 'a' && caption[0] <= 'z' ? caption[0] - 32 : caption[0]);
  return caption;
}

// Grows until the text reaches Bytes, so it overshoots by at most one token and word, plus the
// closing group. Before each word, 4 in 100 draws add a formatting switch, 3 an escaped character
// and 2 a paragraph break; the other 91 add only the word.
std::string Body(std::size_t Bytes, std::mt19937& Random) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
      "{\\f1\\fswiss\\fcharset0 Tahoma;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
  while (rtf.size() < Bytes) {
    const unsigned pick = Random() % 100;
    if (pick < 4)
      rtf += Runs[Random() % RunCount];
    else if (pick < 7)
      rtf += Escapes[Random() % EscapeCount];
    else if (pick < 9)
      rtf += "\\par\r\n";
    rtf += Words[Random() % WordCount];
    rtf += ' ';
  }
  rtf += "\\par\r\n}\r\n";
  return rtf;
}

} // namespace

// The same Seed yields the same body, so the benchmarks load identical text on every run.
std::string GenerateRtfBody(std::size_t Bytes, std::uint32_t Seed) {
  std::mt19937 random(Seed);
  return Body(Bytes, random);
}

std::string GenerateDocumentXml(const TDocGeneratorOptions& Options) {
  std::mt19937 random(Options.Seed);
  std::string out;
  // Assumes about 800 bytes of markup per note on top of its body, to avoid regrowing a string
  // that can reach gigabytes.
  out.reserve(Options.Notices * (Options.BodyBytes + 800) + 4096);
  TWriter w(out);
  // Notes and the root get positive IDs counting up from 1, and lists get negative IDs counting
  // down from -1, so the two ranges never collide.
  std::int32_t nextPositive = 1, nextNegative = -1;
  const std::string now = DateText(random);
  w.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  w.Line(0, "<Quillery V=\"V1.0\" ID=\"0\" CreateDate=\"" + now + "\" ChangeDate=\"" + now + "\">");

  auto layout = [&](std::size_t level) {
    const bool bold = random() % 10 == 0;
    // One note in ten is bold, and one in eight gets a tree icon from 0 to 22; the rest keep icon
    // 0.
    const unsigned icon = random() % 8 == 0 ? random() % 23 : 0;
    w.Line(level, "<Layout>");
    w.Line(level + 1, std::string("<Font Name=\"Arial\" Size=\"10\" Color=\"") +
                          (random() % 10 == 0 ? "000000FF" : "FF000008") + "\">");
    w.Line(level + 2, std::string("<Style Bold=\"") + (bold ? "True" : "False") +
                          "\" Italic=\"False\" Underline=\"False\" Strikeout=\"False\"/>");
    w.Line(level + 1, "</Font>");
    w.Line(level + 1, "<TreeIcon Index=\"" + std::to_string(icon) + "\"/>");
    w.Line(level, "</Layout>");
  };
  // Task and TaskDT are written only for a task; the caption and body go through AppendAttribute,
  // since bodies hold CRLF.
  auto parameters = [&](std::size_t level, bool task) {
    w.Line(level, "<ParameterList ID=\"" + std::to_string(nextNegative--) + "\">");
    w.Indent(level + 1);
    out += "<Parameter Name=\"Caption\" Value=\"";
    AppendAttribute(out, Caption(random));
    out += "\"/>\r\n";
    if (task) {
      w.Line(level + 1, "<Parameter Name=\"Task\" Value=\"-1\"/>");
      w.Line(level + 1, "<Parameter Name=\"TaskDT\" Value=\"" + DateText(random) + "\"/>");
    }
    w.Indent(level + 1);
    out += "<Parameter Name=\"Note\" Value=\"";
    AppendAttribute(out, Body(Options.BodyBytes, random));
    out += "\"/>\r\n";
    w.Line(level, "</ParameterList>");
  };

  // The root, then notes in document order: each goes one level deeper than the one before,
  // stays, or climbs, so the tree is written in one pass with a stack of open elements.
  const std::string rootDate = DateText(random);
  w.Line(1, "<NoticeRoot ID=\"" + std::to_string(nextPositive++) + "\" CreateDate=\"" + rootDate +
                "\" ChangeDate=\"" + rootDate + "\" LastID=\"2\">");
  layout(2);
  w.Line(2, "<NoticeList ID=\"" + std::to_string(nextNegative--) + "\">");
  std::size_t depth = 0; // open notes
  for (std::size_t i = 0; i < Options.Notices; ++i) {
    // With nothing open, the note becomes a child of the root. Otherwise, 30 in 100 draws, or
    // reaching MaxDepth, climb to a random target from 1 to depth; 35 make a sibling, and the rest
    // go one deeper. Example: depth 3 and target 2 close the notes at depths 3 and 2, the new note
    // opens under the first open note, and depth ends at 2.
    std::size_t target = depth + 1;
    if (depth > 0) {
      const unsigned r = random() % 100;
      if (r < 30 || depth >= Options.MaxDepth)
        target = 1 + random() % depth; // climb
      else if (r < 65)
        target = depth; // sibling
    }
    while (depth >= target) {
      // A note opened while depth was d sits at indent 3 + 2d and its list at 4 + 2d. With depth
      // counted after opening, that is 2 + 2 * depth, the level these closing tags use.
      const std::size_t level = 2 + 2 * depth;
      w.Line(level, "</NoticeList>");
      w.Line(level - 1, "</Notice>");
      --depth;
    }
    const std::size_t level = 3 + 2 * depth;
    const std::string created = DateText(random);
    w.Line(level, "<Notice ID=\"" + std::to_string(nextPositive++) + "\" CreateDate=\"" + created +
                      "\" ChangeDate=\"" + created + "\">");
    layout(level + 1);
    parameters(level + 1, random() % 10 == 0);
    w.Line(level + 1, "<NoticeList ID=\"" + std::to_string(nextNegative--) + "\">");
    ++depth;
  }
  while (depth > 0) {
    const std::size_t level = 2 + 2 * depth;
    w.Line(level, "</NoticeList>");
    w.Line(level - 1, "</Notice>");
    --depth;
  }
  w.Line(2, "</NoticeList>");
  w.Line(2, "<ParameterList ID=\"" + std::to_string(nextNegative--) + "\">");
  w.Line(3, "<Parameter Name=\"Note\" Value=\"\"/>");
  w.Line(2, "</ParameterList>");
  w.Line(1, "</NoticeRoot>");
  w.Line(0, "</Quillery>");
  return out;
}

std::string GenerateDataFile(const TDocGeneratorOptions& Options, const std::string& Path) {
  const std::string xml = GenerateDocumentXml(Options);
  // Level 1 trades size for speed; window bits 15 select the zlib wrapper, not gzip or raw
  // deflate.
  z_stream stream{};
  if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound leaves room for the whole compressed output, so a single deflate call with
  // Z_FINISH is enough, and the string is cut to total_out afterwards.
  std::string out(deflateBound(&stream, xml.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.data()));
  stream.avail_in = static_cast<uInt>(xml.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  std::ofstream file(Path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error("cannot write " + Path);
  return Path;
}

std::string GenerateCherryTreeXml(std::size_t Nodes, bool NodeLinks) {
  // A fixed seed, so each call with the same arguments returns the same XML.
  std::mt19937 random(7);
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n";
  std::size_t made = 0;
  // Depth first: open nodes are closed when the next one is shallower.
  std::vector<int> open;
  while (made < Nodes) {
    // The new node's depth is drawn from 0 to the number of open nodes. It can nest under the last
    // open node or close any number of them.
    const int depth = open.empty() ? 0 : static_cast<int>(random() % (open.size() + 1));
    while (static_cast<int>(open.size()) > depth) {
      text += std::string(open.size() * 2, ' ') + "</node>\n";
      open.pop_back();
    }
    const std::size_t id = ++made;
    const std::string indent(open.size() * 2 + 2, ' ');
    text += indent + "<node name=\"Node " + std::to_string(id) + "\" unique_id=\"" +
            std::to_string(id) +
            "\" prog_lang=\"custom-colors\" tags=\"\" readonly=\"0\" custom_icon_id=\"0\" "
            "is_bold=\"" +
            std::to_string(id % 9 == 0) +
            "\" foreground=\"\" "
            "ts_creation=\"1700000000\" ts_lastsave=\"1700000100\">\n";
    text += indent + "  <rich_text scale=\"h2\">Heading of node " + std::to_string(id) +
            "</rich_text>\n";
    text += indent +
            "  <rich_text>\nSome text with </rich_text><rich_text weight=\"heavy\">"
            "bold words</rich_text><rich_text> and a </rich_text><rich_text "
            "link=\"webs https://example.org/" +
            std::to_string(id) +
            "\">link</rich_text><rich_text>.\nA second line, a little longer than the first "
            "one, with nothing special in it.\n</rich_text>\n";
    if (NodeLinks)
      text += indent + "  <rich_text link=\"node " + std::to_string(id / 2 + 1) +
              "\">another node</rich_text>\n";
    // A table every 50th node and a code box every 70th, so node 350 gets both.
    if (id % 50 == 0)
      text += indent + "  <table char_offset=\"5\" justification=\"left\" col_min=\"40\" "
                       "col_max=\"400\"><row><cell>1</cell><cell>2</cell></row><row><cell>a"
                       "</cell><cell>b</cell></row></table>\n";
    if (id % 70 == 0)
      text += indent + "  <codebox char_offset=\"8\" justification=\"left\" frame_width=\"300\""
                       " frame_height=\"100\" width_in_pixels=\"1\" syntax_highlighting=\"sh\""
                       ">echo one\necho two</codebox>\n";
    // A node is left open for children only while fewer than four are open, so nodes nest at most
    // five deep; otherwise it is closed at once.
    if (open.size() < 4)
      open.push_back(0);
    else
      text += indent + "</node>\n";
  }
  while (!open.empty()) {
    text += std::string(open.size() * 2, ' ') + "</node>\n";
    open.pop_back();
  }
  text += "</cherrytree>\n";
  return text;
}
