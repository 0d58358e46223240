// SPDX-License-Identifier: GPL-3.0-or-later
#include "uReaderView.h"

#include "convert/uQVHtmlEntities.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// A small HTML tree: enough for well-formed pages of block and inline elements.

struct TNode {
  // An empty Name marks a text node; the parser names the top node "#root".
  std::string Name; // empty for text
  std::string Text;
  std::map<std::string, std::string> Attrs;
  std::vector<std::unique_ptr<TNode>> Children;
  // Set by Add. The parser climbs these links to close elements, so a node must join the tree
  // through Add for closing to work.
  TNode* Parent = nullptr;

  TNode* Add(std::unique_ptr<TNode> Child) {
    Child->Parent = this;
    Children.push_back(std::move(Child));
    return Children.back().get();
  }
  TNode* AddElement(const std::string& ElementName) {
    auto node = std::make_unique<TNode>();
    node->Name = ElementName;
    return Add(std::move(node));
  }
  // Returns empty for a missing attribute, so an absent attribute and an empty one look the same.
  std::string Attr(const std::string& Key) const {
    const auto it = Attrs.find(Key);
    return it == Attrs.end() ? std::string() : it->second;
  }
};

// Replaces each "&...;" reference that DecodeHtmlEntity accepts. The semicolon must lie within 40
// characters of the ampersand. Otherwise, or when the entity is not recognized, the "&" is copied
// as is and scanning goes on with the next character.
std::string Decoded(std::string_view Text) {
  std::string out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&') {
      const std::size_t end = Text.find(';', i);
      if (end != std::string_view::npos && end - i < 40)
        if (const auto text = DecodeHtmlEntity(Text.substr(i, end - i + 1))) {
          out += *text;
          i = end;
          continue;
        }
    }
    out += Text[i];
  }
  return out;
}

// Elements that never take children, so the parser does not keep them open.
bool IsVoid(const std::string& Name) {
  return Name == "br" || Name == "hr" || Name == "img" || Name == "input" || Name == "meta";
}

// Single pass over the text, with open as the element that receives new nodes. A "<" counts as a
// tag only when it is followed by a letter, or by "/" and a letter, so text like "a < b" stays
// text. Tag names take letters and digits, and names and attribute keys are lowercased. Elements
// that are never closed stay open to the end of the input.
std::unique_ptr<TNode> ParseHtml(std::string_view Html) {
  auto root = std::make_unique<TNode>();
  root->Name = "#root";
  TNode* open = root.get();
  std::size_t i = 0;
  const auto isAlpha = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
  while (i < Html.size()) {
    const bool tag = Html[i] == '<' && i + 1 < Html.size() &&
                     (isAlpha(Html[i + 1]) ||
                      (Html[i + 1] == '/' && i + 2 < Html.size() && isAlpha(Html[i + 2])));
    if (!tag) {
      // Searching from i + 1 guarantees progress when the text starts with a "<" that is not a
      // tag; min turns npos into the end of the input.
      const std::size_t end = std::min(Html.find('<', i + 1), Html.size());
      auto text = std::make_unique<TNode>();
      text->Text = Decoded(Html.substr(i, end - i));
      open->Add(std::move(text));
      i = end;
      continue;
    }
    const bool closing = Html[i + 1] == '/';
    std::size_t at = i + (closing ? 2 : 1);
    std::string name;
    while (at < Html.size() &&
           (isAlpha(Html[at]) || std::isdigit(static_cast<unsigned char>(Html[at]))))
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(Html[at++])));
    std::map<std::string, std::string> attrs;
    // Whitespace and "/" between attributes are skipped, which also swallows the slash of a
    // self-closing tag. A key without "=" gets an empty value, and a repeated key overwrites the
    // earlier value.
    while (at < Html.size() && Html[at] != '>') {
      if (std::isspace(static_cast<unsigned char>(Html[at])) || Html[at] == '/') {
        ++at;
        continue;
      }
      std::string key;
      while (at < Html.size() && !std::isspace(static_cast<unsigned char>(Html[at])) &&
             Html[at] != '=' && Html[at] != '>')
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(Html[at++])));
      std::string value;
      if (at < Html.size() && Html[at] == '=') {
        ++at;
        if (at < Html.size() && (Html[at] == '"' || Html[at] == '\'')) {
          const char quote = Html[at++];
          // A quote that is never closed takes the rest of the input as the value.
          const std::size_t end = std::min(Html.find(quote, at), Html.size());
          value = Decoded(Html.substr(at, end - at));
          at = end + 1;
        } else {
          while (at < Html.size() && !std::isspace(static_cast<unsigned char>(Html[at])) &&
                 Html[at] != '>')
            value += Html[at++];
          value = Decoded(value);
        }
      }
      attrs[key] = value;
    }
    // Steps past the ">". At the end of the input, i passes Html.size() and the loop ends.
    i = at + 1;
    if (closing) {
      // Climbs from the open element to the nearest one with the same name, and the root is never
      // closed. A closing tag that matches nothing therefore changes nothing, and closing an outer
      // element also closes every inner one still open.
      for (TNode* n = open; n && n != root.get(); n = n->Parent)
        if (n->Name == name) {
          open = n->Parent;
          break;
        }
      continue;
    }
    TNode* element = open->AddElement(name);
    element->Attrs = std::move(attrs);
    if (!IsVoid(name)) open = element;
  }
  return root;
}

// ---------------------------------------------------------------------------------------------
// Text runs

struct TFormat {
  bool Bold = false, Italic = false, Code = false, Strike = false;
  std::string Link;
  double Size = 10; // points, for telling headings in the export
  // Encodes the format as a short string; for example, bold italic text linking to x gives "bi@x".
  // Size is not part of the key, so text that differs only in size forms one run.
  std::string Key() const {
    std::string key;
    if (Bold) key += 'b';
    if (Italic) key += 'i';
    if (Code) key += 'c';
    if (Strike) key += 's';
    if (!Link.empty()) key += "@" + Link;
    return key;
  }
};

struct TChar {
  std::string Text; // one character; "\n" for a line break
  TFormat Format;
};

// Links compared as a browser follows them: %XX decoded.
std::string LinkKey(const std::string& Link) {
  std::string out;
  for (std::size_t i = 0; i < Link.size(); ++i) {
    if (Link[i] == '%' && i + 2 < Link.size() &&
        std::isxdigit(static_cast<unsigned char>(Link[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(Link[i + 2]))) {
      out += static_cast<char>(std::stoi(Link.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += Link[i];
    }
  }
  return out.empty() ? "#" : out;
}

// Splits UTF-8 by the lead byte into characters of 1 to 4 bytes, so each TChar holds one code
// point. Tabs, carriage returns, form feeds and source newlines become blanks, which leaves real
// line breaks to <br>.
void AddText(std::vector<TChar>& Out, const std::string& Text, const TFormat& Format) {
  for (std::size_t i = 0; i < Text.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(Text[i]);
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    std::string c = Text.substr(i, length);
    if (c == "\t" || c == "\r" || c == "\f") c = " ";
    if (c == "\n") c = " "; // a line end in the page's source is a blank
    Out.push_back({c, Format});
    i += length;
  }
}

// Style declarations of the export's spans.
void ApplyStyle(const std::string& Style, TFormat& F) {
  // Styles only add formats and never clear them, so an outer bold span keeps its inner text bold.
  // For the size, atof reads the number after the colon, so "font-size:14pt" gives 14, while
  // "smaller" leaves the size unchanged.
  if (Style.find("font-family:'Courier New'") != std::string::npos) F.Code = true;
  if (Style.find("font-weight:bold") != std::string::npos) F.Bold = true;
  if (Style.find("font-style:italic") != std::string::npos) F.Italic = true;
  if (Style.find("line-through") != std::string::npos) F.Strike = true;
  const std::size_t size = Style.find("font-size:");
  if (size != std::string::npos && Style.compare(size + 10, 7, "smaller") != 0)
    F.Size = std::atof(Style.c_str() + size + 10);
}

// Format is passed by value, so an element's formatting reaches only its own subtree and its
// siblings keep the parent's formatting.
void Inline(const TNode& Node, TFormat Format, std::vector<TChar>& Out) {
  if (Node.Name.empty()) {
    AddText(Out, Node.Text, Format);
    return;
  }
  const std::string& n = Node.Name;
  if (n == "br") {
    Out.push_back({"\n", Format});
    return;
  }
  if (n == "img") {
    const std::string src = Node.Attr("src");
    // An embedded "data:" picture becomes a placeholder without a link or a description.
    if (src.rfind("data:", 0) == 0) {
      Out.push_back({"[picture]", Format});
      return;
    }
    // A picture inside a link leads where the link does; one without a description shows
    // its address.
    if (Format.Link.empty()) Format.Link = LinkKey(src);
    const std::string alt = Node.Attr("alt");
    AddText(Out, alt.empty() ? src : alt, Format);
    return;
  }
  if (n == "em" || n == "i") Format.Italic = true;
  if (n == "strong" || n == "b") Format.Bold = true;
  if (n == "code") Format.Code = true;
  if (n == "del" || n == "s") Format.Strike = true;
  // An <a> without href still counts as a link, with the key "#".
  if (n == "a") Format.Link = Node.Attrs.count("href") ? LinkKey(Node.Attr("href")) : "#";
  if (n == "span") ApplyStyle(Node.Attr("style"), Format);
  for (const auto& child : Node.Children)
    Inline(*child, Format, Out);
}

// Whitespace collapsed, none around line breaks or at the ends; a format shows on what is not
// blank.
std::string Runs(std::vector<TChar> Chars, bool NoBold = false) {
  std::vector<TChar> text;
  for (TChar& c : Chars) {
    // NoBold removes bold where bold is the block's own look, as in headings and header cells.
    if (NoBold) c.Format.Bold = false;
    const bool blank = c.Text == " ";
    if (blank && (text.empty() || text.back().Text == " " || text.back().Text == "\n")) continue;
    if (c.Text == "\n" && !text.empty() && text.back().Text == " ") text.pop_back();
    text.push_back(std::move(c));
  }
  while (!text.empty() && (text.back().Text == " " || text.back().Text == "\n"))
    text.pop_back();
  std::string out, open, blanks;
  for (const TChar& c : text) {
    if (c.Text == " ") {
      blanks += ' ';
      continue;
    }
    const std::string key = c.Text == "\n" ? std::string() : c.Format.Key();
    if (key != open) {
      if (!open.empty()) out += "}";
      out += blanks;
      if (!key.empty()) out += "{" + key + ":";
      open = key;
    } else {
      out += blanks;
    }
    blanks.clear();
    out += c.Text == "\n" ? "\u23CE" : c.Text;
  }
  if (!open.empty()) out += "}";
  return out;
}

// Text of the subtree with <br> read as a newline and no formatting; used for <pre>, where the
// whitespace must stay as written.
std::string PlainText(const TNode& Node) {
  if (Node.Name.empty()) return Node.Text;
  if (Node.Name == "br") return "\n";
  std::string text;
  for (const auto& child : Node.Children)
    text += PlainText(*child);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Blocks

bool IsInline(const TNode& Node) {
  static const char* const blocks[] = {"p",  "h1",         "h2",  "h3", "h4",    "h5", "h6", "ul",
                                       "ol", "blockquote", "pre", "hr", "table", "li", "div"};
  for (const char* b : blocks)
    if (Node.Name == b) return false;
  return true;
}

bool IsBlank(const TNode& Node) {
  return Node.Name.empty() && Node.Text.find_first_not_of(" \t\r\n") == std::string::npos;
}

int ListStart(const TNode& List) {
  const std::string start = List.Attr("start");
  // atoi gives 0 for a start value that is not a number.
  return start.empty() ? 1 : std::atoi(start.c_str());
}

int ItemCount(const TNode& List) {
  int count = 0;
  for (const auto& child : List.Children)
    count += child->Name == "li";
  return count;
}

// Adjacent quotes, bullet lists and numbered lists that go on counting read as one.
void MergeSiblings(TNode& Node) {
  std::vector<std::unique_ptr<TNode>> kept;
  for (auto& child : Node.Children) {
    if (IsBlank(*child) && !kept.empty() && !IsInline(*kept.back())) continue;
    TNode* last = kept.empty() ? nullptr : kept.back().get();
    const bool merge =
        last && last->Name == child->Name &&
        (child->Name == "blockquote" || child->Name == "ul" ||
         (child->Name == "ol" && ListStart(*child) == ListStart(*last) + ItemCount(*last)));
    if (merge) {
      for (auto& grandchild : child->Children)
        last->Add(std::move(grandchild));
    } else {
      kept.push_back(std::move(child));
    }
  }
  Node.Children = std::move(kept);
  for (auto& child : Node.Children)
    MergeSiblings(*child);
}

// Writes one line per leaf block into Out: the path, the kind, ": " and the content. The path
// records nesting; for example, "Q>OL>LI2>P: x" is a paragraph in the second item of a numbered
// list inside a quote.
class TWalker {
public:
  std::string Out;
  void Blocks(const TNode& Node, const std::string& Path) {
    // Consecutive inline children collect here and are flushed as one paragraph before each block
    // child and at the end. Text followed by a nested list in a tight item therefore gives a P
    // line and then the list.
    std::vector<TChar> loose; // inline content outside a <p>, as in a tight list item
    const auto flush = [&] {
      const std::string runs = Runs(loose);
      if (!runs.empty()) Leaf(Path, "P", runs);
      loose.clear();
    };
    for (const auto& child : Node.Children) {
      const TNode& c = *child;
      if (IsInline(c)) {
        Inline(c, {}, loose);
        continue;
      }
      flush();
      const std::string& n = c.Name;
      if (n == "p" || n == "div") {
        std::vector<TChar> chars;
        Inline(c, {}, chars);
        const std::string runs = Runs(chars);
        if (!runs.empty()) Leaf(Path, "P", runs);
      } else if (n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6') {
        std::vector<TChar> chars;
        TFormat format;
        // Level 5 and 6 are bold text of the page's size: a reader sees a bold line.
        const bool small = n[1] >= '5';
        format.Bold = small;
        Inline(c, format, chars);
        Leaf(Path, small ? "P" : "H" + n.substr(1), Runs(chars, !small));
      } else if (n == "pre") {
        std::string text = PlainText(c);
        // The final newline is dropped, so content that ends with one, as every block LiftExport
        // or LiftItems builds does, adds no empty last line. Each line is collapsed on its own.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        std::string lines;
        std::size_t start = 0;
        while (true) {
          const std::size_t end = text.find('\n', start);
          std::vector<TChar> chars;
          AddText(chars, text.substr(start, end - start), {});
          if (start > 0) lines += "\u23CE";
          lines += Runs(chars);
          if (end == std::string::npos) break;
          start = end + 1;
        }
        Leaf(Path, "CODE", lines);
      } else if (n == "hr") {
        Leaf(Path, "HR", "");
      } else if (n == "blockquote") {
        Blocks(c, Path + "Q>");
      } else if (n == "ul" || n == "ol") {
        int number = n == "ol" ? ListStart(c) : 1;
        for (const auto& item : c.Children) {
          if (item->Name != "li") continue;
          const std::string itemPath =
              Path + (n == "ol" ? "OL>" : "UL>") + "LI" + std::to_string(number++) + ">";
          const std::size_t before = Out.size();
          Blocks(*item, itemPath);
          // An item that wrote nothing still gets an EMPTY line, so its number stays visible.
          if (Out.size() == before) Leaf(itemPath, "EMPTY", "");
        }
      } else if (n == "table") {
        Leaf(Path, "TABLE", Table(c));
      } else {
        // Among the block names, only an <li> outside a list reaches this branch; its children are
        // walked with the same path.
        Blocks(c, Path);
      }
    }
    flush();
  }

private:
  void Leaf(const std::string& Path, const std::string& Kind, const std::string& Content) {
    Out += Path + Kind + ": " + Content + "\n";
  }
  // Collects <tr> elements at any depth below named children, so rows inside thead or tbody also
  // count. Rows keep document order, and text nodes are skipped.
  static void Rows(const TNode& Node, std::vector<const TNode*>& Out) {
    for (const auto& child : Node.Children) {
      if (child->Name == "tr")
        Out.push_back(child.get());
      else if (!child->Name.empty())
        Rows(*child, Out);
    }
  }
  // Each row becomes its cells separated by "|" and closed with "|", and rows follow each other
  // with no separator. A row is marked H when its last cell is a <th>. align falls back to
  // data-align. For example, a header row of "a" and a centred "b" gives "H| a |[c] b |".
  static std::string Table(const TNode& TableNode) {
    std::vector<const TNode*> rows;
    Rows(TableNode, rows);
    std::string out;
    for (const TNode* row : rows) {
      bool header = false;
      std::string cells;
      for (const auto& cell : row->Children) {
        if (cell->Name != "th" && cell->Name != "td") continue;
        header = cell->Name == "th";
        std::string align = cell->Attr("align");
        if (align.empty()) align = cell->Attr("data-align");
        std::vector<TChar> chars;
        for (const auto& content : cell->Children)
          Inline(*content, {}, chars);
        cells += "|";
        if (align == "center") cells += "[c]";
        if (align == "right") cells += "[r]";
        cells += " " + Runs(chars, header) + " ";
      }
      out += (header ? "H" : "") + cells + "|";
    }
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// The export's fragment lifted to the page's elements

double StylePoints(const std::string& Style, const char* Property) {
  const std::size_t at = Style.find(Property);
  return at == std::string::npos ? 0 : std::atof(Style.c_str() + at + std::strlen(Property));
}

// Returns the text after Property up to the next ";" or the end, taken as written with no
// trimming.
std::string StyleValue(const std::string& Style, const char* Property) {
  const std::size_t at = Style.find(Property);
  if (at == std::string::npos) return {};
  const std::size_t start = at + std::strlen(Property);
  return Style.substr(start, Style.find(';', start) - start);
}

// Deep copy whose Parent links are set through Add.
std::unique_ptr<TNode> Clone(const TNode& Node) {
  auto copy = std::make_unique<TNode>();
  copy->Name = Node.Name;
  copy->Text = Node.Text;
  copy->Attrs = Node.Attrs;
  for (const auto& child : Node.Children)
    copy->Add(Clone(*child));
  return copy;
}

// A paragraph of the export as the element a reader takes it for.
std::unique_ptr<TNode> LiftParagraph(const TNode& P, bool& CodeLine) {
  std::vector<TChar> chars;
  Inline(P, {}, chars);
  CodeLine = StyleValue(P.Attr("style"), "background:") == "#f0f0f0";
  auto node = Clone(P);
  node->Attrs.clear();
  if (CodeLine) return node;
  std::string text;
  bool allBold = true, any = false;
  double size = 0;
  for (const TChar& c : chars) {
    text += c.Text;
    // Blanks and line breaks count neither for bold nor for size.
    if (c.Text == " " || c.Text == "\n") continue;
    any = true;
    allBold = allBold && c.Format.Bold;
    // A second, different size sets size to -1, and -1 never matches again, so mixed sizes never
    // make a heading.
    size = size == 0 || size == c.Format.Size ? c.Format.Size : -1;
  }
  if (text == "\u2014\u2014\u2014") {
    node->Name = "hr";
    node->Children.clear();
  } else if (any && allBold && size > 10) {
    node->Name = size >= 16 ? "h1" : size >= 14 ? "h2" : size >= 12 ? "h3" : "h4";
  }
  return node;
}

// The last item open at Depth (0 for the outermost) in the list List.
TNode* OpenItem(TNode* List, int Depth) {
  while (List) {
    TNode* item = nullptr;
    for (auto& child : List->Children)
      if (child->Name == "li") item = child.get();
    if (!item || Depth == 0) return item;
    TNode* inner = nullptr;
    for (auto& child : item->Children)
      if (child->Name == "ul" || child->Name == "ol") inner = child.get();
    List = inner;
    --Depth;
  }
  return nullptr;
}

// A list item whose paragraph has the code background is a code block in the item.
void LiftItems(TNode& List) {
  for (auto& item : List.Children) {
    if (item->Name != "li") continue;
    std::vector<std::unique_ptr<TNode>> children = std::move(item->Children);
    item->Children.clear();
    TNode* pre = nullptr;
    const bool code = StyleValue(item->Attr("style"), "background:") == "#f0f0f0";
    for (auto& child : children) {
      if (child->Name == "ul" || child->Name == "ol") {
        LiftItems(*child);
        item->Add(std::move(child));
      } else if (code) {
        if (!pre) {
          pre = item->AddElement("pre");
          // The newline node is added first, and every later child is inserted before it, so the
          // block always ends with one line end.
          pre->Add(std::make_unique<TNode>())->Text = "\n";
        }
        if (child->Name != "br") pre->Children.insert(pre->Children.end() - 1, std::move(child));
      } else if (!item->Children.empty() && item->Children.back()->Name == "p") {
        item->Children.back()->Add(std::move(child));
      } else {
        item->AddElement("p")->Add(std::move(child));
      }
    }
    // The item's own paragraph may be a heading or a rule.
    if (!code && !item->Children.empty() && item->Children.front()->Name == "p") {
      bool codeLine = false;
      auto lifted = LiftParagraph(*item->Children.front(), codeLine);
      lifted->Parent = item.get();
      item->Children.front() = std::move(lifted);
    }
  }
}

// Walks the export's top-level blocks in order while keeping state across them. The state holds
// the last list, for paragraphs that continue an item. It also holds the open code block and its
// parent, whether the previous block was a list, and the quote the previous block stood in with
// its depth. margin-left becomes a depth in steps of 18 pt; for example, 36pt gives 2, and lround
// also turns 27pt into 2.
std::unique_ptr<TNode> LiftExport(const TNode& Root) {
  auto page = std::make_unique<TNode>();
  page->Name = "#root";
  TNode* lastList = nullptr;
  TNode* codeBlock = nullptr; // the code block the next code line joins
  TNode* codeParent = nullptr;
  bool afterList = false;
  TNode* quote = nullptr; // the innermost quote of the paragraph before, and its depth
  int quoteDepth = 0;
  for (const auto& child : Root.Children) {
    const TNode& c = *child;
    if (IsBlank(c)) continue;
    if (c.Name == "ul" || c.Name == "ol") {
      // A list moved in by a margin stands in a quote of that depth, the open one if the
      // quote goes on.
      const int indent =
          static_cast<int>(std::lround(StylePoints(c.Attr("style"), "margin-left:") / 18.0));
      TNode* parent = page.get();
      // Consecutive indented blocks at the same depth share one quote; any other depth builds a
      // new chain of blockquotes from the page.
      if (indent > 0 && quote && quoteDepth == indent) {
        parent = quote;
      } else {
        for (int q = 0; q < indent; ++q)
          parent = parent->AddElement("blockquote");
      }
      lastList = parent->Add(Clone(c));
      LiftItems(*lastList);
      afterList = true;
      codeBlock = nullptr;
      quote = indent > 0 ? parent : nullptr;
      quoteDepth = indent;
      continue;
    }
    if (c.Name == "table") {
      // The first row is the header when all its text is bold.
      auto table = std::make_unique<TNode>();
      table->Name = "table";
      bool first = true;
      // Only the first <tr> can be a header, and it is one when every character of its cells that
      // is not blank is bold. Paragraphs in a cell are joined with a newline text node, and the
      // last paragraph with a text-align sets the cell's align.
      for (const auto& row : c.Children) {
        if (row->Name != "tr") continue;
        bool header = first;
        std::vector<std::unique_ptr<TNode>> cells;
        for (const auto& cell : row->Children) {
          if (cell->Name != "td") continue;
          auto out = std::make_unique<TNode>();
          std::vector<TChar> chars;
          for (const auto& p : cell->Children) {
            if (out->Children.size() && p->Name == "p")
              out->Add(std::make_unique<TNode>())->Text = "\n";
            for (const auto& inner : p->Children)
              out->Add(Clone(*inner));
            Inline(*p, {}, chars);
            const std::string align = StyleValue(p->Attr("style"), "text-align:");
            if (!align.empty()) out->Attrs["align"] = align;
          }
          for (const TChar& ch : chars)
            if (ch.Text != " " && ch.Text != "\n" && !ch.Format.Bold) header = false;
          cells.push_back(std::move(out));
        }
        TNode* tr = table->AddElement("tr");
        for (auto& cell : cells) {
          cell->Name = header ? "th" : "td";
          tr->Add(std::move(cell));
        }
        first = false;
      }
      page->Add(std::move(table));
      lastList = nullptr;
      codeBlock = nullptr;
      quote = nullptr;
      continue;
    }
    // Other elements are copied unchanged and leave the list, code and quote state as it was.
    if (c.Name != "p") {
      page->Add(Clone(c));
      continue;
    }
    bool codeLine = false;
    std::unique_ptr<TNode> block = LiftParagraph(c, codeLine);
    const int indent =
        static_cast<int>(std::lround(StylePoints(c.Attr("style"), "margin-left:") / 18.0));
    // Indented to the text of an open item or further: a further paragraph of that item, in
    // a quote by what is left; else a quote.
    TNode* parent = nullptr;
    // Tries the deepest open item first. With indent 2 and a list open two levels deep, the
    // paragraph joins the inner item. If only the outer level exists, it joins the outer item
    // inside one blockquote.
    for (int depth = indent - 1; depth >= 0 && !parent; --depth)
      if ((parent = OpenItem(lastList, depth)))
        for (int q = depth + 1; q < indent; ++q)
          parent = parent->AddElement("blockquote");
    if (!parent) {
      // No item takes the paragraph, so the list ends and later paragraphs cannot rejoin it.
      lastList = nullptr;
      if (indent > 0 && quote && quoteDepth == indent) {
        parent = quote;
      } else {
        parent = page.get();
        for (int q = 0; q < indent; ++q)
          parent = parent->AddElement("blockquote");
      }
    }
    quote = indent > 0 && parent->Name == "blockquote" ? parent : nullptr;
    quoteDepth = indent;
    if (codeLine) {
      // A code block that starts in an item's own paragraph goes on below it.
      if (!codeBlock && afterList && !parent->Children.empty() &&
          parent->Children.back()->Name == "pre") {
        codeBlock = parent->Children.back().get();
        codeParent = parent;
      }
      afterList = false;
      // A new <pre> starts when none is open or when the parent has changed.
      if (!codeBlock || codeParent != parent) {
        codeBlock = parent->AddElement("pre");
        codeParent = parent;
      }
      // Each line with its line end, as a page's <pre> has them.
      for (auto& inner : block->Children)
        if (inner->Name != "br") codeBlock->Add(std::move(inner));
      codeBlock->Add(std::make_unique<TNode>())->Text = "\n";
      continue;
    }
    // Any other paragraph ends the open code block.
    codeBlock = nullptr;
    afterList = false;
    parent->Add(std::move(block));
  }
  return page;
}

} // namespace

std::string ReaderViewOfPage(std::string_view Html) {
  // Parse, merge neighbouring lists and quotes, then walk. Both readings share MergeSiblings and
  // TWalker, so their output has one format to compare.
  std::unique_ptr<TNode> root = ParseHtml(Html);
  MergeSiblings(*root);
  TWalker walker;
  walker.Blocks(*root, "");
  return walker.Out;
}

std::string ReaderViewOfExport(std::string_view Html) {
  // The parsed tree is a temporary that is destroyed after LiftExport returns; page holds only
  // clones and nodes moved out of them.
  std::unique_ptr<TNode> page = LiftExport(*ParseHtml(Html));
  MergeSiblings(*page);
  TWalker walker;
  walker.Blocks(*page, "");
  return walker.Out;
}
