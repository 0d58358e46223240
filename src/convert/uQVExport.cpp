// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVExport.h"

#include "convert/uQVFolderWriter.h"
#include "convert/uQVFrontMatter.h"
#include "convert/uQVHtmlSink.h"
#include "convert/uQVMarkdownSink.h"
#include "core/uQVError.h"
#include "core/uQVUtf8.h"
#include "model/uQVFileAttributes.h"
#include "model/uQVFileMode.h"
#include "model/uQVNotData.h"
#include "model/uQVTags.h"
#include "model/uQVTempFile.h"
#include "model/uQVTrash.h"
#include "rtf/uRtfPlainTextSink.h"
#include "rtf/uRtfReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A note in the order it is written, with its place in the tree.
struct TEntry {
  const TQVNotice* Note;
  std::size_t Depth;  // 1 for the notes at the top of what is written
  std::size_t Parent; // index of the parent entry, or npos
  std::size_t Number; // 1-based place among its siblings
  std::size_t Siblings;
  bool HasChildren = false;
};

constexpr std::size_t NoParent = static_cast<std::size_t>(-1);

// The list of a note's sub-notes, or nullptr.
const TQVBaseData* NoteList(const TQVBaseData& Object) {
  for (const auto& child : Object.Children)
    if (child->IsList() && !child->IsParameterLike()) return child.get();
  return nullptr;
}

// The notes directly below Object (a note, a root, or a document holding a root).
std::vector<const TQVNotice*> SubNotes(const TQVBaseData& Object) {
  std::vector<const TQVNotice*> notes;
  if (const TQVBaseData* list = NoteList(Object)) {
    // The trash is no part of what the document exports.
    for (const auto& child : list->Children)
      if (child->IsNotice() && !IsTrashNote(*child))
        notes.push_back(static_cast<const TQVNotice*>(child.get()));
  } else {
    // A document: its root is among its children.
    for (const auto& child : Object.Children)
      if (child->Kind & kfRoot) return SubNotes(*child);
  }
  return notes;
}

// Tree order without recursion: a document 100,000 notes deep must not overflow the stack.
std::vector<TEntry> CollectNotes(const TQVBaseData& Top, TQVExportScope Scope) {
  std::vector<TEntry> entries;
  struct TPending {
    const TQVNotice* Note;
    std::size_t Depth, Parent, Number, Siblings;
  };
  std::vector<TPending> pending;
  if (Scope == TQVExportScope::All) {
    const std::vector<const TQVNotice*> top = SubNotes(Top);
    for (std::size_t i = top.size(); i-- > 0;)
      pending.push_back({top[i], 1, NoParent, i + 1, top.size()});
  } else {
    if (!Top.IsNotice() || (Top.Kind & kfRoot)) throw EQVError("no note is selected");
    pending.push_back({static_cast<const TQVNotice*>(&Top), 1, NoParent, 1, 1});
  }
  while (!pending.empty()) {
    const TPending p = pending.back();
    pending.pop_back();
    entries.push_back({p.Note, p.Depth, p.Parent, p.Number, p.Siblings});
    if (Scope == TQVExportScope::Note) continue;
    const std::vector<const TQVNotice*> children = SubNotes(*p.Note);
    entries.back().HasChildren = !children.empty();
    const std::size_t self = entries.size() - 1;
    for (std::size_t i = children.size(); i-- > 0;)
      pending.push_back({children[i], p.Depth + 1, self, i + 1, children.size()});
  }
  return entries;
}

std::string Body(const TQVNotice& Note) {
  const TQVParameter* body = Note.FindParameter("Note");
  return body ? body->Value : std::string();
}

std::string ErrorText(int Error) {
  return std::strerror(Error);
}

void WriteAll(int Fd, std::string_view Data, const std::string& Name) {
  while (!Data.empty()) {
    const ssize_t n = ::write(Fd, Data.data(), Data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw EQVError("cannot write \"" + Name + "\": " + ErrorText(n < 0 ? errno : ENOSPC));
    Data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A file written in pieces: the text gathers in Text and goes out a megabyte at a time, so that
// a page of many notes never sits in memory whole.
struct TFileStream {
  int Fd;
  const std::string& Name;
  std::string Text;
  void Spill(bool All = false) {
    if (!All && Text.size() < (std::size_t(1) << 20)) return;
    WriteAll(Fd, Text, Name);
    Text.clear();
  }
};

// A file name inside a link: what a link destination cannot hold as it is, percent-encoded.
std::string LinkPath(std::string_view Path) {
  return PercentEncoded(Path, "\"'()<>[]\\#?^`{|}", false);
}

std::string ParentFolder(const std::string& Out) {
  const std::filesystem::path parent = std::filesystem::path(Out).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Removes a folder being written unless it was put in place.
struct TFolderGuard {
  std::string Path;
  ~TFolderGuard() {
    if (Path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
};

bool Step(const TQVExportProgress& Progress, std::size_t Done, std::size_t Total) {
  return !Progress || Progress(Done, Total);
}

TQVExportResult ExportMarkdown(const std::vector<TEntry>& Entries, const std::string& Out,
                               const TQVExportProgress& Progress) {
  struct stat info {};
  // The folder takes the place of an empty one with that one's mode, else the umask's.
  mode_t mode = DefaultFolderMode();
  if (::lstat(Out.c_str(), &info) == 0) {
    mode = info.st_mode & 07777;
    bool empty = false;
    if (S_ISDIR(info.st_mode))
      if (DIR* dir = ::opendir(Out.c_str())) {
        empty = true;
        while (const dirent* e = ::readdir(dir))
          if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
        ::closedir(dir);
      }
    if (!empty) throw EQVError("\"" + Out + "\" already exists; choose a new or an empty folder");
  }
  const std::string name = std::filesystem::path(Out).filename().string();
  std::string pattern = ParentFolder(Out) + "/." +
                        std::string(Utf8Prefix(name.empty() ? "notes" : name, 120)) +
                        ".export-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    throw EQVError("cannot write in the folder \"" + ParentFolder(Out) + "\": " + ErrorText(errno));
  ::chmod(pattern.c_str(), mode);
  TFolderGuard guard{pattern};

  TQVExportResult result;
  {
    // Declared after the guard: the workers are done before the folder is taken away.
    TQVFolderWriter writer(pattern);
    // The folders from the top down to the current note's: the entry each belongs to (NoParent
    // for the top), its handle, its path length, and its attachments folder once made.
    struct TLevel {
      std::size_t Entry;
      TQVFolder Folder;
      std::size_t Length;
      TQVFolder Attachments;
    };
    std::vector<TLevel> levels{{NoParent, writer.Root(), pattern.size() + 1, nullptr}};
    std::vector<std::string> stems(Entries.size());
    for (std::size_t i = 0; i < Entries.size(); ++i) {
      const TEntry& e = Entries[i];
      const TQVNotice& note = *e.Note;
      const std::string caption = note.Caption();
      stems[i] = ExportFileStem(caption, e.Number, e.Siblings);
      // The first sub-note comes right after its parent, whose folder is made now.
      const bool first = e.Parent != NoParent && e.Number == 1;
      const std::size_t container = first ? Entries[e.Parent].Parent : e.Parent;
      while (levels.back().Entry != container)
        levels.pop_back();
      // Measured before anything is made: a path too long for the system is refused whole.
      const std::size_t length =
          levels.back().Length + (first ? stems[e.Parent].size() + 1 : 0) + stems[i].size() + 3;
      if (length >= PATH_MAX)
        throw EQVError("the note \"" + caption +
                       "\" lies too deep in the tree for a folder of files; export it or a note "
                       "further down on its own");
      if (first) {
        const TLevel& up = levels.back();
        levels.push_back({e.Parent, writer.MakeFolder(up.Folder, stems[e.Parent]),
                          up.Length + stems[e.Parent].size() + 1, nullptr});
      }
      TLevel& level = levels.back();
      // Pictures go into the attachments folder beside the note, named after it.
      std::size_t pictures = 0;
      const TQVPictureStore store = [&](const TRtfPicture& Picture) -> std::string {
        const std::string ext = Picture.Kind == TRtfPictureKind::Jpeg ? ".jpg" : ".png";
        const std::string file =
            std::string(Utf8Prefix(stems[i], 100)) + "-" + std::to_string(++pictures) + ext;
        if (!level.Attachments) level.Attachments = writer.MakeFolder(level.Folder, "attachments");
        writer.WriteFile(level.Attachments, file, Picture.Data);
        ++result.Pictures;
        return "attachments/" + LinkPath(file);
      };
      std::string text = WriteFrontMatter(FrontMatterOfNote(note));
      const std::string body = RtfToMarkdown(Body(note), store);
      if (!body.empty()) text += "\n" + body;
      writer.WriteFile(level.Folder, stems[i] + ".md", std::move(text));
      ++result.Notes;
      if (!Step(Progress, i + 1, Entries.size())) {
        result.Cancelled = true;
        return result; // the writer stops, then the guard takes the folder away
      }
    }
    writer.Finish();
  }
  if (::rename(pattern.c_str(), Out.c_str()) != 0)
    throw EQVError("cannot put the folder in place as \"" + Out + "\": " + ErrorText(errno));
  guard.Path.clear();
  // The new name on disk too; the files under it are there already.
  if (const int parent = ::open(ParentFolder(Out).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      parent >= 0) {
    ::fsync(parent);
    ::close(parent);
  }
  return result;
}

// A date as the page shows it: 2026-12-13 14:05, or the day alone at midnight when DayAlone.
void AppendDate(std::string& Out, TDateTime Value, bool DayAlone = false) {
  std::string date = FrontMatterDate(Value, DayAlone);
  if (date.size() > 10) date[10] = ' ';
  Out += date.substr(0, 16);
}

// The body's size is the one the notes' text is measured against.
static_assert(HtmlBaseHalfPoints == 20, "the style sheet gives the page 10pt");
constexpr const char* HtmlStyle =
    "body{font-family:Arial,Helvetica,sans-serif;font-size:10pt;margin:0 auto;max-width:60em;"
    "padding:1em 2em;color:#000;background:#fff}\n"
    "nav ul{list-style:none;padding-left:1.2em;margin:0}nav>ul{padding-left:0}\n"
    "nav a{text-decoration:none}nav a:hover{text-decoration:underline}\n"
    "section{border-top:1px solid #ccc;margin-top:1.5em;padding-top:.5em}\n"
    "section>h1,section>h2,section>h3,section>h4,section>h5,section>h6{margin:.2em 0}\n"
    ".meta{color:#666;font-size:90%;margin:0 0 .6em}\n"
    ".body p{margin:0;white-space:pre-wrap}.body li{white-space:pre-wrap}\n"
    ".body table{border-collapse:collapse;margin:.3em 0}\n"
    ".body td{border:1px solid #999;padding:2px 5px;vertical-align:top}\n";

// A caption as the page shows it: one of blanks alone would leave an entry nobody sees or clicks.
std::string ShownCaption(const TQVNotice& Note, const TQVExportTexts& Texts) {
  std::string caption;
  AppendShownCaption(caption, Note.Caption(), Texts.NoCaption);
  return ValidUtf8(caption);
}

void HtmlPage(const std::vector<TEntry>& Entries, const TQVExportTexts& Texts,
              const TQVExportProgress& Progress, TQVExportResult& Result, TFileStream& Out) {
  std::string& page = Out.Text;
  page += "<!DOCTYPE html>\n<html lang=\"";
  AppendHtmlEscaped(page, Texts.Language);
  page += "\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendHtmlEscaped(page, ValidUtf8(Texts.Title));
  page += "</title>\n<style>\n";
  page += HtmlStyle;
  page += "</style>\n</head>\n<body>\n<nav>\n<h1>";
  AppendHtmlEscaped(page, Texts.Contents);
  page += "</h1>\n";
  // The contents, shaped like the tree: a list one level deeper for each level of notes.
  std::size_t depth = 0;
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    const std::size_t d = Entries[i].Depth;
    if (d > depth) {
      page += "<ul>";
      depth = d;
    } else {
      page += "</li>\n";
      for (; depth > d; --depth)
        page += "</ul></li>\n";
    }
    page += "<li><a href=\"#n" + std::to_string(i + 1) + "\">";
    AppendHtmlEscaped(page, ShownCaption(*Entries[i].Note, Texts));
    page += "</a>";
  }
  if (depth) page += "</li>\n";
  for (; depth > 1; --depth)
    page += "</ul></li>\n";
  if (depth) page += "</ul>\n";
  page += "</nav>\n";
  // Links between notes on the page go to their sections.
  TQVNoteAnchors anchors;
  for (std::size_t i = 0; i < Entries.size(); ++i)
    anchors.emplace(Entries[i].Note->ID, i + 1);
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    const TQVNotice& note = *Entries[i].Note;
    const std::string level = std::to_string(std::min<std::size_t>(Entries[i].Depth, 6));
    page += "<section id=\"n" + std::to_string(i + 1) + "\">\n<h" + level + ">";
    AppendHtmlEscaped(page, ShownCaption(note, Texts));
    page += "</h" + level + ">\n<p class=\"meta\">";
    const auto label = [&](const std::string& Text) {
      AppendHtmlEscaped(page, Text);
      page += ": ";
    };
    bool any = false;
    const auto separate = [&] {
      if (any) page += " · ";
      any = true;
    };
    if (note.CreateDate != 0) {
      separate();
      label(Texts.Created);
      AppendDate(page, note.CreateDate);
    }
    if (note.ChangeDate != 0) {
      separate();
      label(Texts.Changed);
      AppendDate(page, note.ChangeDate);
    }
    if (note.IsTask()) {
      separate();
      AppendHtmlEscaped(page, Texts.Task);
      if (const TQVParameter* due = note.FindParameter("TaskDT"))
        if (const TDateTime date = due->GetAsDateTime(); date != 0) {
          page += ", ";
          label(Texts.Due);
          AppendDate(page, date, true);
        }
    }
    if (const std::vector<std::string> tags = NoteTags(note); !tags.empty()) {
      separate();
      label(Texts.Tags);
      for (std::size_t t = 0; t < tags.size(); ++t) {
        if (t) page += ", ";
        AppendHtmlEscaped(page, ValidUtf8(tags[t]));
      }
    }
    page += "</p>\n";
    TQVHtmlSink sink(&anchors);
    ReadRtf(Body(note), sink);
    std::string body = sink.TakeHtml();
    page += "<div class=\"body\"";
    if (sink.Background() >= 0)
      page += " style=\"background:" + HtmlColor(sink.Background()) + "\"";
    page += ">\n" + ValidUtf8(body) + "</div>\n</section>\n";
    ++Result.Notes;
    if (!Step(Progress, i + 1, Entries.size())) {
      Result.Cancelled = true;
      return;
    }
    Out.Spill();
  }
  page += "</body>\n</html>\n";
  Out.Spill(true);
}

// A caption path as a heading: a very long one (a very deep note) keeps its start and its end
// around an ellipsis, so that the file grows with the number of notes, not with its square.
void AppendHeading(std::string& Out, std::string_view Path) {
  constexpr std::size_t Keep = 120;
  std::string heading;
  if (Path.size() <= 2 * Keep + 5) {
    heading = Path;
  } else {
    std::size_t tail = Path.size() - Keep;
    while (tail < Path.size() && (static_cast<unsigned char>(Path[tail]) & 0xC0) == 0x80)
      ++tail;
    heading = std::string(Utf8Prefix(Path, Keep)) + " \u2026 " + std::string(Path.substr(tail));
  }
  std::size_t characters = 0;
  for (const char c : heading)
    characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  Out += heading;
  Out += '\n';
  Out.append(std::max<std::size_t>(characters, 1), '=');
  Out += '\n';
}

// Each note's caption path as a heading, underlined, and its visible text below.
void TextFile(const std::vector<TEntry>& Entries, const TQVExportTexts& Texts,
              const TQVExportProgress& Progress, TQVExportResult& Result, TFileStream& Out) {
  std::string& out = Out.Text;
  // The path of the current note, and where each level's caption ends in it.
  std::string path;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    const TEntry& e = Entries[i];
    starts.resize(e.Depth - 1);
    path.resize(starts.empty() ? 0 : starts.back());
    if (!starts.empty()) path += '/';
    path += ShownCaption(*e.Note, Texts);
    starts.push_back(path.size());
    if (i) out += '\n';
    AppendHeading(out, path);
    const std::string text = RtfToPlainText(Body(*e.Note));
    if (!text.empty()) out += text + "\n";
    ++Result.Notes;
    if (!Step(Progress, i + 1, Entries.size())) {
      Result.Cancelled = true;
      return;
    }
    Out.Spill();
  }
  Out.Spill(true);
}

} // namespace

std::string ExportFileStem(std::string_view Caption, std::size_t Number, std::size_t Count,
                           std::size_t MaxBytes, std::string_view Suffix) {
  std::string number = std::to_string(Number);
  const std::size_t width = std::max<std::size_t>(2, std::to_string(Count).size());
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  std::string name;
  for (const char c : ValidUtf8(Caption)) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '/')
      name += '-';
    else if (b < 0x20 || b == 0x7F)
      name += ' ';
    else
      name += c;
  }
  // No leading dot (hidden), no blanks at either end; runs of blanks made one.
  std::string clean;
  for (const char c : name) {
    if (c == ' ' && (clean.empty() || clean.back() == ' ')) continue;
    if (c == '.' && clean.empty()) continue;
    clean += c;
  }
  while (!clean.empty() && clean.back() == ' ')
    clean.pop_back();
  std::string stem = clean.empty() ? number : number + " " + clean;
  const std::size_t room = MaxBytes > Suffix.size() ? MaxBytes - Suffix.size() : number.size();
  stem = std::string(Utf8Prefix(stem, std::max(room, number.size())));
  while (stem.size() > number.size() && (stem.back() == ' ' || stem.back() == '.'))
    stem.pop_back();
  return stem;
}

TQVExportResult ExportNotes(const TQVBaseData& Top, TQVExportScope Scope, TQVExportFormat Format,
                            const std::string& Out, const TQVExportTexts& Texts,
                            const TQVExportProgress& Progress) {
  // "notes/" names the folder "notes": its temporary twin goes beside it, not into it.
  std::string out = Out;
  while (out.size() > 1 && out.back() == '/')
    out.pop_back();
  if (out.empty()) throw EQVError("no place to write to was given");
  const std::vector<TEntry> entries = CollectNotes(Top, Scope);
  if (Format == TQVExportFormat::Markdown) return ExportMarkdown(entries, out, Progress);
  TQVExportResult result;
  struct stat info {};
  if (::stat(out.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    throw EQVError("\"" + out + "\" is a folder; give the name of a file");
  // Removed again unless it is renamed into place: a cancel or an error leaves nothing. A file
  // it replaces keeps its mode; a new one gets the umask's.
  const bool exists = ::stat(out.c_str(), &info) == 0;
  TQVTempFile file(out, exists ? info.st_mode & 07777 : DefaultFileMode(), "export-");
  // Its access control list too, as a save of the data file carries it.
  if (exists) CopyExtendedAttributes(out, file.Fd());
  TFileStream stream{file.Fd(), out, {}};
  if (Format == TQVExportFormat::Html)
    HtmlPage(entries, Texts, Progress, result, stream);
  else
    TextFile(entries, Texts, Progress, result, stream);
  if (result.Cancelled) return result;
  file.Commit();
  file.RenameTo(out);
  return result;
}
