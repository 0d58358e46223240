// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVXmlWriter.h"

#include "core/uQVError.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Collects output in a block and hands it on when full, so the sink sees few, large pieces.
class TOutput {
public:
  // Reserves one full block up front so that filling it never reallocates. The sink is held by
  // reference, so it must outlive this object.
  explicit TOutput(const TXmlTextSink& Sink) : FSink(Sink) { FBuffer.reserve(BlockSize); }
  ~TOutput() = default;

  // A piece that would overflow the block first flushes what is buffered. A piece larger than a
  // whole block then goes straight to the sink instead of being copied, e.g. with 1 MiB blocks a 3
  // MiB text reaches the sink in one call. A piece is never split across two sink calls.
  void Put(std::string_view Text) {
    if (FBuffer.size() + Text.size() > BlockSize) {
      Flush();
      if (Text.size() > BlockSize) {
        FSink(Text.data(), Text.size());
        FTotal += Text.size();
        return;
      }
    }
    FBuffer.insert(FBuffer.end(), Text.begin(), Text.end());
  }
  void Put(char C) {
    // A single character flushes only when the block is exactly full, so the buffer never grows
    // past BlockSize.
    if (FBuffer.size() == BlockSize) Flush();
    FBuffer.push_back(C);
  }
  void Flush() {
    // An empty buffer is not handed on, so the sink never receives a zero-length piece.
    if (FBuffer.empty()) return;
    FSink(FBuffer.data(), FBuffer.size());
    FTotal += FBuffer.size();
    FBuffer.clear();
  }
  // Bytes already handed on plus those still buffered; after the final Flush this equals
  // everything the sink received.
  std::size_t Total() const { return FTotal + FBuffer.size(); }

private:
  static constexpr std::size_t BlockSize = 1 << 20;
  const TXmlTextSink& FSink;
  std::vector<char> FBuffer;
  std::size_t FTotal = 0;
};

// Characters that cannot stand as they are: in attribute values and in text.
struct TEscapeTable {
  bool Attr[256] = {};
  bool Text[256] = {};
  // Marks every control character below 0x20 in both tables. Text then keeps tab and line feed
  // literal, while attributes escape them as well, since a parser normalises them to blanks in
  // attribute values. Carriage return stays marked in text too, because parsers turn CR LF into
  // LF.
  constexpr TEscapeTable() {
    for (int c = 0; c < 0x20; ++c)
      Attr[c] = Text[c] = true;
    Text[static_cast<unsigned char>('\t')] = false;
    Text[static_cast<unsigned char>('\n')] = false;
    for (char c : {'&', '<', '>'})
      Attr[static_cast<unsigned char>(c)] = Text[static_cast<unsigned char>(c)] = true;
    // Only attributes escape the double quote, as their values are written between double quotes;
    // both tables escape &, < and >.
    Attr[static_cast<unsigned char>('"')] = true;
  }
};
constexpr TEscapeTable Escapes;

// Appends to a string: for writers that hand on one piece at a time.
class TStringOutput {
public:
  explicit TStringOutput(std::string& Text) : FText(Text) {}
  void Put(std::string_view Text) { FText.append(Text); }
  void Put(char C) { FText.push_back(C); }

private:
  std::string& FText;
};

// Scans the NUL-terminated Text and passes each unmarked run on whole, replacing only the marked
// bytes. Bytes 0x80 and above are never marked, so UTF-8 passes through unchanged.
template <typename TOut> void PutEscaped(TOut& Out, const char* Text, const bool (&Special)[256]) {
  const char* run = Text;
  const char* p = Text;
  for (;; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == 0) break;
    if (!Special[c]) continue;
    Out.Put(std::string_view(run, static_cast<std::size_t>(p - run)));
    switch (c) {
    case '&':
      Out.Put("&amp;");
      break;
    case '<':
      Out.Put("&lt;");
      break;
    case '>':
      Out.Put("&gt;");
      break;
    case '"':
      Out.Put("&quot;");
      break;
    // The remaining marked bytes are control characters below 0x20. Each becomes a decimal
    // reference of one or two digits, e.g. 9 gives &#9; and 13 gives &#13;.
    default: {
      char ref[8];
      int n = 0;
      ref[n++] = '&';
      ref[n++] = '#';
      if (c >= 10) ref[n++] = static_cast<char>('0' + c / 10);
      ref[n++] = static_cast<char>('0' + c % 10);
      ref[n++] = ';';
      Out.Put(std::string_view(ref, static_cast<std::size_t>(n)));
    }
    }
    // The next run starts just after the replaced byte.
    run = p + 1;
  }
  // Writes the tail after the last marked byte; this may be empty.
  Out.Put(std::string_view(run, static_cast<std::size_t>(p - run)));
}

template <typename TOut> void PutIndent(TOut& Out, std::size_t Level) {
  // The blanks are built once, at two per level, and then sliced. Levels past the cap get the
  // cap's indentation, e.g. level 150 is indented by 200 blanks.
  static const std::string Blanks(2 * XmlMaxIndentLevels, ' ');
  if (Level > XmlMaxIndentLevels) Level = XmlMaxIndentLevels;
  Out.Put(std::string_view(Blanks.data(), 2 * Level));
}

template <typename TOut> void PutAttributes(TOut& Out, pugi::xml_node Node) {
  for (pugi::xml_attribute a = Node.first_attribute(); a; a = a.next_attribute()) {
    Out.Put(' ');
    Out.Put(a.name());
    Out.Put("=\"");
    PutEscaped(Out, a.value(), Escapes.Attr);
    Out.Put('"');
  }
}

// Either kind of text, parsed or CDATA, sends the element down the inline path.
bool HasTextChild(pugi::xml_node Node) {
  for (pugi::xml_node c = Node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return true;
  return false;
}

// Writes Node and everything below it on one line, with no indentation: used for elements that
// hold text, where added blanks would change the text.
template <typename TOut> void PutInline(TOut& Out, pugi::xml_node Top) {
  // Walks the subtree without recursion: it descends into each element that has children, then
  // climbs back writing end tags. Comments and other node kinds write nothing.
  pugi::xml_node node = Top;
  for (;;) {
    bool descend = false;
    switch (node.type()) {
    case pugi::node_pcdata:
      PutEscaped(Out, node.value(), Escapes.Text);
      break;
    case pugi::node_cdata:
      Out.Put("<![CDATA[");
      Out.Put(node.value());
      Out.Put("]]>");
      break;
    case pugi::node_element:
      Out.Put('<');
      Out.Put(node.name());
      PutAttributes(Out, node);
      // An element with children is opened here and closed when the walk climbs back out of it; a
      // childless element closes itself.
      if (node.first_child()) {
        Out.Put('>');
        descend = true;
      } else {
        Out.Put("/>");
      }
      break;
    default:
      break;
    }
    if (descend) {
      node = node.first_child();
      continue;
    }
    // Climb until a next sibling is found, closing elements on the way.
    while (node != Top && !node.next_sibling()) {
      node = node.parent();
      Out.Put("</");
      Out.Put(node.name());
      Out.Put('>');
    }
    // Being back at Top means Top's own end tag was just written on the climb out of its last
    // child.
    if (node == Top) return;
    node = node.next_sibling();
  }
}

bool HasElementChild(pugi::xml_node Node) {
  for (pugi::xml_node c = Node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return true;
  return false;
}

// The tag is left open so the caller can end it with ">" or "/>".
template <typename TOut> void PutStartTag(TOut& Out, pugi::xml_node Node) {
  Out.Put('<');
  Out.Put(Node.name());
  PutAttributes(Out, Node);
}

// Closes on its own line, indented like the start tag written at the same Level.
template <typename TOut> void PutEndTag(TOut& Out, const char* Name, std::size_t Level) {
  PutIndent(Out, Level);
  Out.Put("</");
  Out.Put(Name);
  Out.Put(">\r\n");
}

// Writes Top with everything below it, Top's line indented by Level.
template <typename TOut> void WriteSubtree(TOut& out, pugi::xml_node top, std::size_t level) {
  // Iterative walk: documents may be nested far deeper than the stack would allow.
  pugi::xml_node node = top;
  for (;;) {
    bool descend = false;
    // Only elements produce lines. Text never reaches this walk, because an element holding text
    // is written whole by PutInline. Comments and processing instructions are skipped.
    if (node.type() == pugi::node_element) {
      PutIndent(out, level);
      if (HasTextChild(node)) {
        PutInline(out, node);
        out.Put("\r\n");
      } else {
        PutStartTag(out, node);
        // An element whose children are neither elements nor text is written as empty, e.g. one
        // holding only a comment gives <Name/>.
        if (HasElementChild(node)) {
          out.Put(">\r\n");
          descend = true;
        } else {
          out.Put("/>\r\n");
        }
      }
    }
    if (descend) {
      node = node.first_child();
      ++level;
      continue;
    }
    // Each parent left behind gets its end tag one level lower. Climbing stops at top, so top's
    // siblings are never written.
    while (node != top && !node.next_sibling()) {
      node = node.parent();
      --level;
      PutEndTag(out, node.name(), level);
    }
    // Reaching top with no next step means the whole subtree is done; if top had children, its end
    // tag was written on the last climb.
    if (node == top) break;
    node = node.next_sibling();
  }
}

} // namespace

// Only the declaration and the element children of the document are written; top-level comments or
// processing instructions are dropped. An existing declaration is rewritten from its attributes.
// If none comes before the first element, a UTF-8, version 1.0 declaration is added.
std::size_t WriteXmlText(const pugi::xml_document& Doc, const TXmlTextSink& Sink) {
  TOutput out(Sink);
  bool wroteDeclaration = false;
  for (pugi::xml_node top = Doc.first_child(); top; top = top.next_sibling()) {
    if (top.type() == pugi::node_declaration) {
      out.Put("<?xml");
      PutAttributes(out, top);
      out.Put("?>\r\n");
      wroteDeclaration = true;
      continue;
    }
    if (top.type() != pugi::node_element) continue;
    if (!wroteDeclaration) {
      out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
      wroteDeclaration = true;
    }
    WriteSubtree(out, top, 0);
  }
  // Hands on the last, partial block before the total is taken.
  out.Flush();
  return out.Total();
}

std::string XmlToText(const pugi::xml_document& Doc) {
  std::string text;
  // Collects every piece the sink receives into one string.
  WriteXmlText(Doc, [&text](const char* Data, std::size_t Size) { text.append(Data, Size); });
  return text;
}

void AppendXmlDeclaration(std::string& Out) {
  Out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
}

bool AppendXmlElement(std::string& Out, pugi::xml_node Node, std::size_t Level, bool MoreChildren) {
  TStringOutput out(Out);
  // Without MoreChildren this is just WriteSubtree, and the function reports that nothing was left
  // open.
  if (!MoreChildren) {
    WriteSubtree(out, Node, Level);
    return false;
  }
  // Text inside an element is written inline; elements added after it would change that text.
  if (HasTextChild(Node)) throw EQVError("An element that holds text cannot take more children.");
  // The start tag is always left open here, even for an element with no children. The caller must
  // therefore finish with AppendXmlEndTag at the same Level, and the existing element children go
  // one level deeper.
  PutIndent(out, Level);
  PutStartTag(out, Node);
  out.Put(">\r\n");
  for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) WriteSubtree(out, child, Level + 1);
  return true;
}

void AppendXmlEndTag(std::string& Out, const char* Name, std::size_t Level) {
  TStringOutput out(Out);
  PutEndTag(out, Name, Level);
}
