// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVMarkdownFolder.h"

#include "convert/uQVFrontMatter.h"
#include "convert/uQVImportError.h"
#include "convert/uQVMarkdown.h"
#include "core/uQVUtf8.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// The folder the export keeps pictures in, beside the notes.
constexpr const char* PictureFolder = "attachments";

// One name in a folder. A note file and a subfolder with the same stem (Garden.md and Garden)
// share one entry, and the folder's contents become that note's sub-notes. Either path may be
// empty.
struct TEntry {
  std::string Stem;
  fs::path File, Folder;
};

// "01 Garden" orders as 1 and reads "Garden", "07" orders as 7 and reads "07"; a name without
// a number orders after those.
struct TOrder {
  bool Numbered = false;
  unsigned long long Number = 0;
  std::string Name;
};

// At most 18 leading digits are read, so std::stoull cannot overflow. "3D print" is not numbered
// because a letter follows the digits. "12 " is not numbered because nothing follows the blank.
TOrder OrderOf(const std::string& Stem) {
  std::size_t digits = 0;
  while (digits < Stem.size() && digits < 18 && Stem[digits] >= '0' && Stem[digits] <= '9')
    ++digits;
  TOrder order;
  order.Name = Stem;
  // A number alone orders too and stays the caption (a note without a caption has its empty
  // caption in its front matter).
  if (digits > 0 && (digits == Stem.size() || (digits + 1 < Stem.size() && Stem[digits] == ' '))) {
    order.Numbered = true;
    order.Number = std::stoull(Stem.substr(0, digits));
    order.Name = digits == Stem.size() ? Stem : Stem.substr(digits + 1);
  }
  return order;
}

// The extension is compared in lower case, so "Plan.MD" counts. Markdown is set on every call and
// is true only for .md and .markdown.
bool IsNoteFile(const fs::path& Path, bool& Markdown) {
  std::string ext = Path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  Markdown = ext == ".md" || ext == ".markdown";
  return Markdown || ext == ".txt";
}

// Used only to list a folder that holds pictures alone. Formats other than PNG and JPEG do not
// embed in MarkdownToRtf and end up as links counted as left out.
bool IsPictureFile(const fs::path& Path) {
  std::string ext = Path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  for (const char* picture : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp", ".svg"})
    if (ext == picture) return true;
  return false;
}

// Markdown that shows a picture of the folder: its name as the description, the name
// percent-encoded as the link.
std::string PictureMarkdown(const std::string& Name) {
  std::string text = "![";
  for (const char c : Name) {
    // A backslash before every ASCII punctuation mark keeps characters such as "]" or "*" in the
    // name as literal description text.
    if (std::ispunct(static_cast<unsigned char>(c))) text += '\\';
    text += c;
  }
  text += "](";
  for (const char c : Name) {
    const auto b = static_cast<unsigned char>(c);
    // Every byte except letters, digits, "-", "." and "_" becomes %XX, so "my pic.png" links as
    // "my%20pic.png". Picture decodes it again.
    if (std::isalnum(b) || c == '-' || c == '.' || c == '_') {
      text += c;
    } else {
      static const char digits[] = "0123456789ABCDEF";
      text += '%';
      text += digits[b >> 4];
      text += digits[b & 15];
    }
  }
  text += ")\n\n";
  return text;
}

// The size comes from seeking to the end. If fewer bytes than that can be read, the read fails.
bool ReadWhole(const fs::path& Path, std::string& Text) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  Text.assign(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  in.read(Text.data(), size);
  return in.gcount() == size;
}

std::string PercentDecoded(std::string_view Text) {
  std::string out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // Only "%" followed by two hex digits is decoded. A lone "%" or "%4" stays as written.
    if (Text[i] == '%' && i + 2 < Text.size() &&
        std::isxdigit(static_cast<unsigned char>(Text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(Text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(Text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += Text[i];
    }
  }
  return out;
}

// Compares whole path components, so /a/b lies within /a but /ab does not.
bool Within(const fs::path& Path, const fs::path& Root) {
  const auto [rootEnd, pathAt] = std::mismatch(Root.begin(), Root.end(), Path.begin(), Path.end());
  return rootEnd == Root.end();
}

// Walks the folder depth first, using FPending as a stack instead of recursing. Each popped entry
// becomes a note. Its folder is then listed with the new note's index as parent, so every note is
// added after its parent.
class TWalker {
public:
  TWalker(const fs::path& Root, TQVImportTree& Tree, TQVImportProgress* Progress,
          const TQVMarkdownLimits& Limits)
      : FRoot(Root), FTree(Tree), FProgress(Progress), FLimits(Limits) {}
  void Run();

private:
  struct TPending {
    TEntry Entry;
    std::size_t Parent;
    std::size_t Depth;
  };
  fs::path FRoot;
  TQVImportTree& FTree;
  TQVImportProgress* FProgress;
  const TQVMarkdownLimits& FLimits;
  std::vector<TPending> FPending;

  // The path relative to the imported folder, made valid UTF-8 for the skip list.
  std::string Where(const fs::path& Path) const {
    return ValidUtf8(Path.lexically_relative(FRoot).string());
  }
  // Pushes the entries of Folder, first one last.
  void List(const fs::path& Folder, std::size_t Parent, std::size_t Depth);
  void Read(const TPending& Item);
  // The pictures of a folder that holds no notes, as Markdown; empty when it has none.
  std::string FolderPictures(const fs::path& Folder);
  std::optional<std::string> Picture(const fs::path& Folder, std::string_view Link);
};

void TWalker::List(const fs::path& Folder, std::size_t Parent, std::size_t Depth) {
  // Keyed by name, so a folder and a file with the same stem merge into one entry. The map's order
  // is replaced by the sort below.
  std::map<std::string, TEntry> entries;
  std::error_code error;
  fs::directory_iterator it(Folder, fs::directory_options::none, error);
  if (error) {
    FTree.Skip(TQVSkipReason::NotReadable, Where(Folder));
    return;
  }
  for (; it != fs::directory_iterator(); it.increment(error)) {
    // A failure part way through is recorded once, and the entries found so far are still listed.
    if (error) {
      FTree.Skip(TQVSkipReason::NotReadable, Where(Folder));
      break;
    }
    // Returns without pushing anything from this folder. Run then notices the cancel.
    if (FProgress && FProgress->Cancel.load()) return;
    const fs::path path = it->path();
    const std::string name = path.filename().string();
    if (name.empty() || name[0] == '.') continue; // hidden
    std::error_code statError;
    // symlink_status describes a link itself, so links are reported and never followed.
    const fs::file_status status = it->symlink_status(statError);
    if (statError) {
      FTree.Skip(TQVSkipReason::NotReadable, Where(path));
      continue;
    }
    if (fs::is_symlink(status)) {
      FTree.Skip(TQVSkipReason::Link, Where(path));
      continue;
    }
    if (fs::is_directory(status)) {
      // The picture folder is read only through the links of the notes beside it.
      if (name == PictureFolder) continue;
      entries[name].Folder = path;
      entries[name].Stem = name;
    } else if (fs::is_regular_file(status)) {
      bool markdown = false;
      if (!IsNoteFile(path, markdown)) continue; // pictures and other files belong to notes
      const std::string stem = path.stem().string();
      TEntry& entry = entries[stem];
      // Of two files of one name (Garden.md, Garden.txt), the Markdown one.
      if (!entry.File.empty()) {
        bool keptMarkdown = false;
        IsNoteFile(entry.File, keptMarkdown);
        // Directory order is arbitrary, so both orders are handled: a .md replaces a .txt kept
        // earlier, and any other second file is skipped.
        if (keptMarkdown || !markdown) {
          FTree.Skip(TQVSkipReason::NotUnderstood, Where(path));
          continue;
        }
      }
      entry.File = path;
      entry.Stem = stem;
    } else {
      FTree.Skip(TQVSkipReason::NotReadable, Where(path));
    }
  }
  std::vector<std::pair<TOrder, TEntry>> ordered;
  ordered.reserve(entries.size());
  for (auto& [key, entry] : entries)
    ordered.emplace_back(OrderOf(entry.Stem), std::move(entry));
  // Numbered names come first by number, and the rest by stem in byte order. "2 b", "10 a" and
  // "Apple" order as 2, 10, Apple. The tie between "01 a" and "1 b" falls to the stems.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& A, const auto& B) {
    if (A.first.Numbered != B.first.Numbered) return A.first.Numbered;
    if (A.first.Numbered && A.first.Number != B.first.Number)
      return A.first.Number < B.first.Number;
    return A.second.Stem < B.second.Stem;
  });
  // Pushed in reverse, so the first entry in order lies on top of the stack and is read first.
  for (auto it2 = ordered.rbegin(); it2 != ordered.rend(); ++it2)
    FPending.push_back({std::move(it2->second), Parent, Depth});
}

std::optional<std::string> TWalker::Picture(const fs::path& Folder, std::string_view Link) {
  std::string link = PercentDecoded(Link);
  // Only files inside the imported folder, named relatively.
  if (link.empty() || link[0] == '/' || link.find(':') != std::string::npos) return {};
  std::error_code error;
  // weakly_canonical resolves ".." and links, so "../../x.png" that leads out of the imported
  // folder fails the Within check.
  const fs::path path = fs::weakly_canonical(Folder / link, error);
  if (error || !Within(path, FRoot)) return {};
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::is_regular_file(status)) return {};
  // The size limit is checked before anything is read. Returning nothing leaves the picture as a
  // link.
  if (fs::file_size(path, error) > FLimits.MaxPictureBytes || error) return {};
  std::string bytes;
  if (!ReadWhole(path, bytes)) return {};
  return bytes;
}

// Returns empty as soon as any note file shows up, because then the folder's notes show its
// pictures. Names are sorted in byte order.
std::string TWalker::FolderPictures(const fs::path& Folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(Folder, fs::directory_options::none, error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code statError;
    if (name.empty() || name[0] == '.' || !fs::is_regular_file(it->symlink_status(statError)))
      continue;
    bool markdown = false;
    if (IsNoteFile(it->path(), markdown)) return {};
    if (IsPictureFile(it->path())) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string markdown;
  for (const std::string& name : names)
    markdown += PictureMarkdown(name);
  return markdown;
}

void TWalker::Read(const TPending& Item) {
  const TEntry& entry = Item.Entry;
  TQVImportNote note;
  // The caption is the stem without its order number. Front matter can replace it.
  note.Caption = ValidUtf8(OrderOf(entry.Stem).Name);
  if (!entry.File.empty()) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(entry.File, error);
    std::string text;
    bool markdown = false;
    IsNoteFile(entry.File, markdown);
    if (error) {
      FTree.Skip(TQVSkipReason::NotReadable, Where(entry.File));
    } else if (size > FLimits.MaxFileBytes) {
      FTree.Skip(TQVSkipReason::TooLarge, Where(entry.File));
    } else if (!ReadWhole(entry.File, text)) {
      FTree.Skip(TQVSkipReason::NotReadable, Where(entry.File));
    } else if (text.find('\0') != std::string::npos) {
      // Text files hold no zero bytes: this one is something else under a text file's name.
      FTree.Skip(TQVSkipReason::NotUnderstood, Where(entry.File));
      // Without a folder, nothing is left to import. With one, the note is still made, with no
      // body, to hold its sub-notes.
      if (entry.Folder.empty()) return;
    } else if (!markdown) {
      note.Body = PlainTextToRtf(text);
    } else {
      TQVFrontMatter matter;
      const TQVFrontMatterRead read = ReadFrontMatter(text, matter);
      // Bad front matter is reported, but the note keeps whatever was read.
      if (!read.Error.empty())
        FTree.Skip(TQVSkipReason::NotUnderstood, Where(entry.File) + ": " + read.Error);
      if (matter.Caption) note.Caption = *matter.Caption;
      if (matter.Icon) note.Icon = *matter.Icon;
      if (matter.Created) note.Created = *matter.Created;
      if (matter.Changed) note.Changed = *matter.Changed;
      if (matter.Task) note.Task = *matter.Task;
      if (matter.Due) note.Due = *matter.Due;
      if (matter.CaptionColor) {
        // Stored red lowest.
        const auto bgr = static_cast<std::uint32_t>(*matter.CaptionColor);
        // Swaps the lowest and highest bytes, so 0x0000FF becomes 0xFF0000.
        note.CaptionColor = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
      }
      if (matter.CaptionStyle) note.CaptionStyle = *matter.CaptionStyle;
      // Copied as optionals, so a font or size that is absent in the front matter stays absent.
      note.CaptionFont = matter.CaptionFont;
      note.CaptionSize = matter.CaptionSize;
      if (matter.Id) note.SourceID = *matter.Id;
      // Links are resolved from the note file's folder, not from its subfolder.
      const fs::path folder = entry.File.parent_path();
      const TQVMarkdownBody body = MarkdownToRtf(
          std::string_view(text).substr(read.BodyStart),
          [&](std::string_view Link) { return Picture(folder, Link); }, FLimits.MaxBodyBytes);
      note.Body = body.Rtf;
      if (body.Cut) FTree.Skip(TQVSkipReason::TooLarge, Where(entry.File));
      if (body.PicturesLeftOut) FTree.Skip(TQVSkipReason::PictureLeftOut, Where(entry.File));
    }
  }
  // Only a folder without a note file of its own shows its pictures.
  if (entry.File.empty() && !entry.Folder.empty()) {
    // A folder of pictures only: the note shows them.
    const std::string pictures = FolderPictures(entry.Folder);
    if (!pictures.empty()) {
      const TQVMarkdownBody body = MarkdownToRtf(
          pictures, [&](std::string_view Link) { return Picture(entry.Folder, Link); },
          FLimits.MaxBodyBytes);
      note.Body = body.Rtf;
      if (body.Cut) FTree.Skip(TQVSkipReason::TooLarge, Where(entry.Folder));
      if (body.PicturesLeftOut) FTree.Skip(TQVSkipReason::PictureLeftOut, Where(entry.Folder));
    }
  }
  // The returned index becomes the parent of the folder's entries.
  const std::size_t index = FTree.Add(Item.Parent, std::move(note));
  if (FProgress) ++FProgress->Done;
  if (entry.Folder.empty()) return;
  // The root's entries have depth 0. With MaxDepth 3, a folder at depth 2 still gets its note, but
  // its contents are skipped as TooDeep.
  if (Item.Depth + 1 >= FLimits.MaxDepth) {
    FTree.Skip(TQVSkipReason::TooDeep, Where(entry.Folder));
    return;
  }
  List(entry.Folder, index, Item.Depth + 1);
}

void TWalker::Run() {
  List(FRoot, TQVImportNote::NoParent, 0);
  while (!FPending.empty()) {
    if (FProgress && FProgress->Cancel.load()) {
      FTree.Cancelled = true;
      return;
    }
    // With MaxNotes 1000, the walk stops once 1000 notes exist. The next pending entry is named
    // once, and the rest are dropped without a record.
    if (FTree.Notes.size() >= FLimits.MaxNotes) {
      FTree.Skip(TQVSkipReason::TooMany,
                 Where(FPending.back().Entry.File.empty() ? FPending.back().Entry.Folder
                                                          : FPending.back().Entry.File));
      return;
    }
    const TPending item = std::move(FPending.back());
    FPending.pop_back();
    Read(item);
  }
  // Catches a cancel that List noticed after the last entry was taken.
  if (FProgress && FProgress->Cancel.load()) FTree.Cancelled = true;
}

} // namespace

void ImportMarkdownFolder(const std::string& Folder, TQVImportTree& Tree,
                          TQVImportProgress* Progress, const TQVMarkdownLimits& Limits) {
  std::error_code error;
  // canonical fails for a missing path. The canonical root is what Within compares picture paths
  // against. Both errors carry Folder as the user gave it.
  const fs::path root = fs::canonical(Folder, error);
  if (error) throw EQVImportError(TQVImportFailure::NotFound, Folder);
  if (!fs::is_directory(root, error)) throw EQVImportError(TQVImportFailure::NotFolder, Folder);
  TWalker(root, Tree, Progress, Limits).Run();
}
