// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVCherryTree.h"

#include "convert/uQVCherryTreeBody.h"
#include "convert/uQVImportError.h"
#include "model/uQVTags.h"
#include "model/uQVXML.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// Text that is only white space is text here: a line end of its own is a line.
constexpr unsigned ParseOptions = XmlParseOptions | pugi::parse_ws_pcdata;

// A document larger than this is not read: the whole of it is held in memory.
constexpr std::uintmax_t MaxDocumentSize = std::uintmax_t(2) << 30;

TDateTime FromUnixTime(long long Seconds) {
  if (Seconds <= 0) return 0;
  const std::time_t t = static_cast<std::time_t>(Seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  TDateTime value = 0;
  if (!EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, std::min(local.tm_sec, 59), 0, value))
    return 0;
  return value;
}

long long ToNumber(const char* Text) {
  char* end = nullptr;
  const long long value = std::strtoll(Text, &end, 10);
  return end && end != Text ? value : 0;
}

} // namespace

std::vector<std::string> CherryTreeTags(std::string_view Text) {
  // Tags between commas when there are commas (names may then hold blanks), else one a word.
  if (Text.find(',') != std::string_view::npos) return ParseTags(Text);
  std::string commas(Text);
  for (char& c : commas)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = ',';
  return ParseTags(commas);
}

namespace {

// What a node is called and how its name looks, common to both forms.
TQVImportNote NoteHead(std::string Name, bool Bold, std::string_view Foreground, long long Created,
                       long long Changed) {
  TQVImportNote note;
  note.Caption = std::move(Name);
  note.CaptionStyle.Bold = Bold;
  std::uint32_t rgb = 0;
  if (CherryTreeColor(Foreground, rgb)) note.CaptionColor = rgb;
  note.Created = FromUnixTime(Created);
  note.Changed = FromUnixTime(Changed);
  return note;
}

bool Cancelled(TQVImportProgress* Progress, TQVImportTree& Tree) {
  if (Progress && Progress->Cancel.load()) Tree.Cancelled = true;
  return Tree.Cancelled;
}

// The objects of a .ctd node: its encoded_png, table and codebox elements.
std::vector<TQVCtObject> XmlObjects(pugi::xml_node Node, TQVImportTree& Tree,
                                    const std::string& Where) {
  std::vector<TQVCtObject> objects;
  for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling()) {
    const std::string_view name = child.name();
    if (name != "encoded_png" && name != "table" && name != "codebox") continue;
    TQVCtObject object;
    object.Offset = static_cast<std::size_t>(child.attribute("char_offset").as_ullong());
    object.Justification = child.attribute("justification").value();
    if (name == "table") {
      object.Kind = TQVCtObject::Table;
      object.Rows = CherryTreeTableRows(child);
    } else if (name == "codebox") {
      object.Kind = TQVCtObject::Code;
      object.Data = child.text().get();
    } else if (child.attribute("anchor")) {
      object.Kind = TQVCtObject::Skipped; // an anchor shows nothing
    } else if (child.attribute("filename")) {
      object.Kind = TQVCtObject::Skipped;
      Tree.Skip(TQVSkipReason::ContentLeftOut, Where + ": " + child.attribute("filename").value());
    } else {
      object.Kind = TQVCtObject::Picture;
      object.Data = Base64Decode(child.text().get());
    }
    objects.push_back(std::move(object));
  }
  return objects;
}

std::vector<TQVCtRun> XmlRuns(pugi::xml_node Node) {
  std::vector<TQVCtRun> runs;
  for (pugi::xml_node text = Node.child("rich_text"); text; text = text.next_sibling("rich_text"))
    runs.push_back({text.text().get(), text});
  return runs;
}

} // namespace

int CherryTreeIcon(long long CustomIconID) {
  // Our icons by their index.
  enum : int {
    GreySheet = 0,
    BlueSheet = 1,
    RedSheet = 2,
    GreenSheet = 3,
    BrownSheet = 5,
    YellowSheet = 6,
    Warning = 17,
    GlobeLand = 19,
    GlobeMeridians = 20,
    People = 21,
    Building = 22,
  };
  // CherryTree's numbers, as its node dialog offers the icons (1 is its green circle).
  static constexpr struct {
    int CherryTree, Ours;
  } near[] = {
      {1, GreenSheet},      // circle-green
      {2, YellowSheet},     // circle-yellow
      {3, RedSheet},        // circle-red
      {4, GreySheet},       // circle-grey
      {7, GreenSheet},      // done
      {8, RedSheet},        // cancel
      {9, RedSheet},        // edit_delete
      {10, Warning},        // warning
      {11, YellowSheet},    // star
      {12, BlueSheet},      // info
      {13, BlueSheet},      // help
      {14, Building},       // home
      {17, GlobeLand},      // html
      {31, People},         // people
      {32, Warning},        // urgent
      {33, BrownSheet},     // directory
      {34, GreenSheet},     // leaf
      {53, GlobeLand},      // link_website
      {54, GlobeMeridians}, // network
      {85, Building},       // briefcase
      {91, GlobeMeridians}, // globe
      {97, RedSheet},       // heart
      {101, Warning},       // skull
      {102, Warning},       // no_access
  };
  for (const auto& icon : near)
    if (icon.CherryTree == CustomIconID) return icon.Ours;
  return GreySheet;
}

void ImportCherryTreeXml(std::string_view Text, const std::string& Source, TQVImportTree& Tree,
                         TQVImportProgress* Progress) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(Text.data(), Text.size(), ParseOptions, pugi::encoding_auto);
  pugi::xml_node top = doc.child("cherrytree");
  if (!parsed || !top)
    throw EQVImportError(TQVImportFailure::NotCherryTree, Source,
                         parsed ? std::string() : parsed.description());
  // Every node, before any is read: a link may name a node further on.
  TQVCtNodes nodes;
  std::size_t total = 0;
  for (pugi::xml_node n = top.first_child(); n;) {
    if (std::strcmp(n.name(), "node") == 0) {
      ++total;
      nodes.insert(n.attribute("unique_id").as_llong());
    }
    // Depth first without recursion: down into nodes, else along, else up and along.
    if (std::strcmp(n.name(), "node") == 0 && n.child("node")) {
      n = n.child("node");
      continue;
    }
    while (n && n != top && !n.next_sibling())
      n = n.parent();
    n = n && n != top ? n.next_sibling() : pugi::xml_node();
  }
  if (Progress) Progress->Total = total;
  // Pairs of (element, parent note) still to read, the next one last.
  std::vector<std::pair<pugi::xml_node, std::size_t>> pending;
  const auto pushChildren = [&](pugi::xml_node Parent, std::size_t ParentNote) {
    const std::size_t at = pending.size();
    for (pugi::xml_node child = Parent.child("node"); child; child = child.next_sibling("node"))
      pending.emplace_back(child, ParentNote);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(at), pending.end());
  };
  pushChildren(top, TQVImportNote::NoParent);
  while (!pending.empty()) {
    if (Cancelled(Progress, Tree)) return;
    const auto [node, parent] = pending.back();
    pending.pop_back();
    TQVImportNote note = NoteHead(
        node.attribute("name").value(), node.attribute("is_bold").as_int() != 0,
        node.attribute("foreground").value(), ToNumber(node.attribute("ts_creation").value()),
        ToNumber(node.attribute("ts_lastsave").value()));
    const bool rich = std::string_view(node.attribute("prog_lang").value()) == "custom-colors";
    note.Body = CherryTreeBody(XmlRuns(node), XmlObjects(node, Tree, note.Caption), rich, Tree,
                               note.Caption, nodes);
    note.SourceID = CherryTreeSourceID(node.attribute("unique_id").as_llong());
    note.Icon = CherryTreeIcon(node.attribute("custom_icon_id").as_llong());
    note.Tags = CherryTreeTags(node.attribute("tags").value());
    const std::size_t index = Tree.Add(parent, std::move(note));
    if (Progress) ++Progress->Done;
    pushChildren(node, index);
  }
}

namespace {

class TDatabase {
public:
  explicit TDatabase(const std::string& FileName) : FName(FileName) {
    // Read-only: the source is never changed, not even by a journal left behind.
    if (sqlite3_open_v2(FileName.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) Fail();
  }
  ~TDatabase() { sqlite3_close(FDb); }
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;
  [[noreturn]] void Fail() const {
    throw EQVImportError(TQVImportFailure::NotCherryTree, FName,
                         FDb ? sqlite3_errmsg(FDb) : "out of memory");
  }
  sqlite3* Handle() const { return FDb; }

private:
  std::string FName;
  sqlite3* FDb = nullptr;
};

class TStatement {
public:
  TStatement(const TDatabase& Db, const char* Sql) : FDb(Db) {
    if (sqlite3_prepare_v2(Db.Handle(), Sql, -1, &FStmt, nullptr) != SQLITE_OK) Db.Fail();
  }
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  void Bind(long long Value) {
    sqlite3_reset(FStmt);
    sqlite3_bind_int64(FStmt, 1, Value);
  }
  bool Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) FDb.Fail();
    return false;
  }
  long long Int(int Column) const { return sqlite3_column_int64(FStmt, Column); }
  std::string Text(int Column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, Column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(FStmt, Column)))
                : std::string();
  }

private:
  const TDatabase& FDb;
  sqlite3_stmt* FStmt = nullptr;
};

std::string Hex6(std::uint32_t Rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", Rgb & 0xFFFFFF);
  return text;
}

} // namespace

void ImportCherryTreeDatabase(const std::string& FileName, TQVImportTree& Tree,
                              TQVImportProgress* Progress) {
  TDatabase db(FileName);
  // The tree: children in their order below each parent (0 is the top).
  std::unordered_map<long long, std::vector<std::pair<long long, long long>>> children;
  {
    TStatement all(db, "SELECT node_id, father_id, sequence FROM children");
    while (all.Step())
      children[all.Int(1)].emplace_back(all.Int(2), all.Int(0));
  }
  for (auto& [parent, list] : children)
    std::sort(list.begin(), list.end());
  // Nodes whose parent is in no list (a damaged document) are not lost: they go to the top.
  TQVCtNodes listed;
  for (const auto& entry : children)
    for (const auto& child : entry.second)
      listed.insert(child.second);
  std::vector<long long> lost;
  for (const auto& entry : children)
    if (entry.first != 0 && !listed.count(entry.first)) lost.push_back(entry.first);
  std::sort(lost.begin(), lost.end());
  for (const long long parent : lost) {
    auto& top = children[0];
    top.insert(top.end(), children[parent].begin(), children[parent].end());
  }
  std::size_t total = 0;
  for (const auto& entry : children)
    total += entry.second.size();
  if (Progress) Progress->Total = total;

  // The nodes that become notes, which links may name: those in the tree with a row of their
  // own.
  TQVCtNodes nodes;
  {
    TStatement all(db, "SELECT node_id FROM node");
    while (all.Step())
      if (listed.count(all.Int(0))) nodes.insert(all.Int(0));
  }

  // is_ro holds the node's icon above its read-only bit.
  TStatement node(db, "SELECT name, txt, syntax, is_richtxt, has_codebox, has_table, has_image, "
                      "ts_creation, ts_lastsave, is_ro FROM node WHERE node_id = ?");
  TStatement codebox(db, "SELECT offset, justification, txt FROM codebox WHERE node_id = ?");
  TStatement grid(db, "SELECT offset, justification, txt FROM grid WHERE node_id = ?");
  TStatement image(db, "SELECT offset, justification, anchor, png, filename FROM image "
                       "WHERE node_id = ?");
  // Every CherryTree writes a tags column; a database without one still reads, without tags.
  std::unique_ptr<TStatement> tags;
  {
    TStatement column(db, "SELECT 1 FROM pragma_table_info('node') WHERE name = 'tags'");
    if (column.Step())
      tags = std::make_unique<TStatement>(db, "SELECT tags FROM node WHERE node_id = ?");
  }

  std::vector<std::pair<long long, std::size_t>> pending;
  std::unordered_set<long long> seen;
  const auto pushChildren = [&](long long Id, std::size_t Note) {
    const auto it = children.find(Id);
    if (it == children.end()) return;
    for (auto c = it->second.rbegin(); c != it->second.rend(); ++c)
      pending.emplace_back(c->second, Note);
  };
  pushChildren(0, TQVImportNote::NoParent);
  // Nodes in a circle of parents are reached from nowhere: each goes to the top, once.
  std::vector<long long> rest(listed.begin(), listed.end());
  std::sort(rest.begin(), rest.end(), std::greater<>());
  while (!pending.empty() || !rest.empty()) {
    if (pending.empty()) {
      pending.emplace_back(rest.back(), TQVImportNote::NoParent);
      rest.pop_back();
    }
    if (Cancelled(Progress, Tree)) return;
    const auto [id, parent] = pending.back();
    pending.pop_back();
    // A node listed twice or under itself is read once.
    if (!seen.insert(id).second) continue;
    node.Bind(id);
    const bool found = node.Step();
    // 0 names the top of the tree, never a node of its own (a damaged or forged document):
    // said, as a node listed without a row of its own is.
    if (id == 0 || !found) {
      const std::string name = found ? node.Text(0) : std::string();
      Tree.Skip(TQVSkipReason::NotReadable, name.empty() ? "node_id " + std::to_string(id) : name);
      continue;
    }
    const long long flags = node.Int(3);
    const std::string name = node.Text(0);
    TQVImportNote note =
        NoteHead(name, flags & 2, (flags & 4) ? Hex6(static_cast<std::uint32_t>(flags >> 3)) : "",
                 node.Int(7), node.Int(8));
    const bool rich = node.Text(2) == "custom-colors";
    std::vector<TQVCtObject> objects;
    if (node.Int(4)) {
      codebox.Bind(id);
      while (codebox.Step())
        objects.push_back({TQVCtObject::Code,
                           static_cast<std::size_t>(codebox.Int(0)),
                           codebox.Text(1),
                           codebox.Text(2),
                           {}});
    }
    if (node.Int(5)) {
      grid.Bind(id);
      while (grid.Step()) {
        pugi::xml_document table;
        const std::string text = grid.Text(2);
        table.load_buffer(text.data(), text.size(), ParseOptions, pugi::encoding_utf8);
        objects.push_back({TQVCtObject::Table,
                           static_cast<std::size_t>(grid.Int(0)),
                           grid.Text(1),
                           {},
                           CherryTreeTableRows(table.child("table"))});
      }
    }
    if (node.Int(6)) {
      image.Bind(id);
      while (image.Step()) {
        TQVCtObject object{
            TQVCtObject::Skipped, static_cast<std::size_t>(image.Int(0)), image.Text(1), {}, {}};
        const std::string file = image.Text(4);
        if (!file.empty())
          Tree.Skip(TQVSkipReason::ContentLeftOut, name + ": " + file);
        else if (image.Text(2).empty()) {
          object.Kind = TQVCtObject::Picture;
          object.Data = image.Text(3);
        }
        objects.push_back(std::move(object));
      }
    }
    const std::string text = node.Text(1);
    if (rich) {
      pugi::xml_document body;
      body.load_buffer(text.data(), text.size(), ParseOptions, pugi::encoding_utf8);
      note.Body =
          CherryTreeBody(XmlRuns(body.child("node")), std::move(objects), true, Tree, name, nodes);
    } else {
      note.Body = CherryTreeBody({{text, {}}}, std::move(objects), false, Tree, name, nodes);
    }
    note.SourceID = CherryTreeSourceID(id);
    note.Icon = CherryTreeIcon(node.Int(9) >> 1);
    if (tags) {
      tags->Bind(id);
      if (tags->Step()) note.Tags = CherryTreeTags(tags->Text(0));
    }
    const std::size_t index = Tree.Add(parent, std::move(note));
    if (Progress) ++Progress->Done;
    pushChildren(id, index);
  }
}

void ImportCherryTree(const std::string& FileName, TQVImportTree& Tree,
                      TQVImportProgress* Progress) {
  // Only a regular file: a pipe or a device would block or never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(FileName, error))
    throw EQVImportError(TQVImportFailure::NotFound, FileName);
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EQVImportError(TQVImportFailure::NotFound, FileName);
  char head[16] = {};
  in.read(head, sizeof head);
  if (in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0) {
    in.close();
    ImportCherryTreeDatabase(FileName, Tree, Progress);
    return;
  }
  in.clear();
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) throw EQVImportError(TQVImportFailure::NotFound, FileName);
  if (static_cast<std::uintmax_t>(size) > MaxDocumentSize)
    throw EQVImportError(TQVImportFailure::NotCherryTree, FileName, "too large");
  std::string text(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  in.read(text.data(), size);
  if (in.gcount() != size) throw EQVImportError(TQVImportFailure::NotFound, FileName);
  ImportCherryTreeXml(text, FileName, Tree, Progress);
}
