// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/uQVLanguage.h"

#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "model/uQVXmlParse.h"
#include "settings/myFileCtrls.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// The names follow the enum order, because FindSections casts the indices 0 to 7 back to the enum.
constexpr const char* NameOf(TQVLanguageSection Section) {
  switch (Section) {
  case TQVLanguageSection::Common:
    return "Common";
  case TQVLanguageSection::Menu:
    return "Menu";
  case TQVLanguageSection::Options:
    return "Options";
  case TQVLanguageSection::PrintNote:
    return "PrintNote";
  case TQVLanguageSection::NoteProps:
    return "NoteProps";
  case TQVLanguageSection::Messages:
    return "Messages";
  case TQVLanguageSection::Dialogs:
    return "Dialogs";
  case TQVLanguageSection::Editor:
    return "Editor";
  }
  // An empty name makes child() return a null node, so the section counts as missing.
  return "";
}

// The key element below a section, or a null node.
pugi::xml_node FindKey(pugi::xml_node Section, const std::string& Name,
                       const std::string& SubName) {
  // A null Section yields null children, so the result is a null node whose attribute is also
  // null, and callers need no check.
  pugi::xml_node node = Section.child(Name.c_str());
  if (!SubName.empty()) node = node.child(SubName.c_str());
  return node;
}

// Reads an override file; false and a reason when it cannot serve.
bool ReadOverride(const std::string& FileName, std::string& Text, std::string& Reason) {
  struct stat info {};
  // stat turns away missing paths and anything that is not a regular file, such as a folder,
  // before the file is opened.
  if (stat(FileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    Reason = "it cannot be read";
    return false;
  }
  // The size is checked before reading, so a huge file is never loaded into memory.
  if (static_cast<std::size_t>(info.st_size) > TQVLanguage::MaxFileSize) {
    Reason = "it is far too large";
    return false;
  }
  std::ifstream in(FileName, std::ios::binary);
  Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // This is checked again after reading, because the file may have grown since stat.
  if (in.bad() || Text.size() > TQVLanguage::MaxFileSize) {
    Reason = "it cannot be read";
    return false;
  }
  return true;
}

} // namespace

void TQVLanguage::Load() {
  LoadFromFile(GetAppPath() + "language.xml");
}

void TQVLanguage::LoadFromFile(const std::string& FileName) {
  // Every document is cleared before parsing, so nothing from an earlier load survives.
  // FindSections below then replaces all the section nodes.
  LoadWarning.clear();
  Doc.reset();
  FBuiltIn.reset();
  bool haveOverride = false;
  struct stat info {};
  // A file that does not exist is passed over in silence. Only an existing file that cannot serve
  // sets LoadWarning and a log line.
  if (!FileName.empty() && stat(FileName.c_str(), &info) == 0) {
    std::string text, reason;
    if (ReadOverride(FileName, text, reason)) {
      try {
        ParseXmlText(Doc, text);
        haveOverride = true;
      } catch (const EQVError& error) {
        reason = error.what();
      }
    }
    if (!haveOverride) {
      // Doc is emptied after a failed parse, so the built-in document parses into a clean Doc.
      Doc.reset();
      LoadWarning = "\"" + FileName + "\" is not used: " + reason;
      AddLogLine("Language", LoadWarning);
    }
  }
  // With an override, the built-in document goes to FBuiltIn as the fallback. Without one it
  // becomes Doc, and FBuiltIn stays empty, so every fallback node is null.
  pugi::xml_document& builtIn = haveOverride ? FBuiltIn : Doc;
  try {
    ParseXmlText(builtIn, QuilleryResource_language());
  } catch (const EQVError& error) {
    // A damaged built-in document is emptied, and lookups that depend on it give the empty text.
    builtIn.reset();
    AddLogLine("Language",
               std::string("The built-in language document is damaged: ") + error.what());
  }
  // This must follow both parses, because the cached nodes point into Doc and FBuiltIn.
  FindSections();
}

void TQVLanguage::FindSections() {
  // An empty document has a null document element, so all its section nodes come out null.
  const pugi::xml_node own = Doc.document_element();
  const pugi::xml_node fallback = FBuiltIn.document_element();
  for (std::size_t i = 0; i < QVLanguageSectionCount; ++i) {
    const char* name = NameOf(static_cast<TQVLanguageSection>(i));
    FOwn[i] = own.child(name);
    FFallback[i] = fallback.child(name);
  }
  // The public fields mirror FOwn in enum order.
  Common = FOwn[0];
  Menu = FOwn[1];
  Options = FOwn[2];
  PrintNote = FOwn[3];
  NoteProps = FOwn[4];
  Messages = FOwn[5];
  Dialogs = FOwn[6];
  Editor = FOwn[7];
}

std::string TQVLanguage::GetText(TQVLanguageSection Section, const std::string& Name,
                                 const std::string& SubName) const {
  return GetTextIn(Code, Section, Name, SubName);
}

std::string TQVLanguage::GetTextIn(const std::string& LanguageCode, TQVLanguageSection Section,
                                   const std::string& Name, const std::string& SubName) const {
  const auto index = static_cast<std::size_t>(Section);
  // A section value outside the enum, or an empty Name, gives the empty text.
  if (index >= QVLanguageSectionCount || Name.empty()) return {};
  const char* code = LanguageCode.c_str();
  // The attribute is named by the language code. For example, the code "ENG" reads the ENG
  // attribute of the key element.
  pugi::xml_attribute text = FindKey(FOwn[index], Name, SubName).attribute(code);
  // The fallback is used only when the attribute is missing, so a present but empty text is kept.
  // When both are missing, value() of the null attribute gives "".
  if (!text) text = FindKey(FFallback[index], Name, SubName).attribute(code);
  return text.value();
}

std::string GetNoCaptionText(const TQVLanguage& Language, const std::string& LanguageCode) {
  return Language.GetTextIn(LanguageCode.empty() ? Language.Code : LanguageCode,
                            TQVLanguageSection::Dialogs, "Export", "N360");
}

std::string TQVLanguage::GetCommonText(const std::string& Key) const {
  // Common keys sit one level deep, with no group.
  return GetText(TQVLanguageSection::Common, Key, "");
}
std::string TQVLanguage::GetMenuText(const std::string& Group, const std::string& Key) const {
  return GetText(TQVLanguageSection::Menu, Group, Key);
}
std::string TQVLanguage::GetOptionsText(const std::string& Group, const std::string& Key) const {
  return GetText(TQVLanguageSection::Options, Group, Key);
}
std::string TQVLanguage::GetPrintNoteText(const std::string& Group, const std::string& Key) const {
  return GetText(TQVLanguageSection::PrintNote, Group, Key);
}
std::string TQVLanguage::GetNotePropsText(const std::string& Group, const std::string& Key) const {
  return GetText(TQVLanguageSection::NoteProps, Group, Key);
}
std::string TQVLanguage::GetMessageText(const std::string& Group, const std::string& Key) const {
  return GetText(TQVLanguageSection::Messages, Group, Key);
}
std::string TQVLanguage::GetDialogText(const std::string& Group, const std::string& Key) const {
  return GetText(TQVLanguageSection::Dialogs, Group, Key);
}
std::string TQVLanguage::GetEditorText(const std::string& Group, const std::string& Key) const {
  return GetText(TQVLanguageSection::Editor, Group, Key);
}

std::string GetShortHint(std::string_view Hint) {
  // Without a bar, find gives npos and substr returns the whole hint. "Save|Saves the file" gives
  // "Save".
  return std::string(Hint.substr(0, Hint.find('|')));
}

std::string GetLongHint(std::string_view Hint) {
  const std::size_t bar = Hint.find('|');
  // Everything after the first bar is kept, so "a|b|c" gives "b|c". A hint with no bar gives
  // itself.
  return std::string(bar == std::string_view::npos ? Hint : Hint.substr(bar + 1));
}
