// SPDX-License-Identifier: GPL-3.0-or-later
// The language document: the built-in texts, lookups by code, an override beside the program.

#include "model/uQVXmlParse.h"
#include "settings/myFileCtrls.h"
#include "settings/uQVLanguage.h"
#include "test_settings_support.h"

#include <filesystem>

using namespace settings_test;
namespace fs = std::filesystem;

namespace {

// Reads each sequence by its lead byte: 110xxxxx starts 2 bytes, 1110xxxx 3, 11110xxx 4. A stray
// continuation byte or 0xF8 and above fails. For example, C3 A9 decodes to (0x03 << 6) | 0x29 =
// 0xE9, which is valid.
bool IsValidUtf8(std::string_view Text) {
  std::size_t i = 0;
  while (i < Text.size()) {
    const auto c = static_cast<unsigned char>(Text[i]);
    std::size_t length;
    std::uint32_t code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off at the end of the text fails.
    if (i + length > Text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(Text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code each length may carry, indexed by length, so entries 0 and 1 are never
    // read. Overlong C0 80 decodes to 0, which is below 0x80, and fails.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Also rejects codes past U+10FFFF and surrogates. ED A0 80 decodes to 0xD800 and fails.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

// Every element without element children below Section: the keys.
void CollectKeys(pugi::xml_node Section, std::vector<pugi::xml_node>& Keys) {
  // An element with element children is a group to descend into, and one without is a key. Keys
  // are gathered in document order. Text and comment nodes are skipped.
  for (pugi::xml_node child : Section.children()) {
    if (child.type() != pugi::node_element) continue;
    if (child.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
      CollectKeys(child, Keys);
    else
      Keys.push_back(child);
  }
}

// The program folder is a scratch folder for a scope, with or without a language.xml.
class TProgramFolder {
public:
  // Each test sees only its own scratch folder as the program folder. The destructor clears it
  // again, so no later test picks up this one's language.xml.
  TProgramFolder() { SetAppDir(Scratch.Path.string()); }
  ~TProgramFolder() { SetAppDir(""); }
  // Only the path is given here; tests that want an override write or copy it themselves.
  std::string Override() const { return Scratch.File("language.xml"); }
  TScratch Scratch;
};

using TGroupLookup = std::string (TQVLanguage::*)(const std::string&, const std::string&) const;

} // namespace

// The root must be "Quillery" with N="language", and every listed section must hold keys. Each
// key's name must start with N or H and carry ENG and DEU. FRA is required outside "Editor" only.
TEST(Language, TheBuiltInDocumentIsWellFormedUtf8WithEveryLanguage) {
  const std::string_view text = QuilleryResource_language();
  EXPECT_TRUE(IsValidUtf8(text));
  pugi::xml_document doc;
  ASSERT_NO_THROW(ParseXmlText(doc, text));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "Quillery");
  EXPECT_STREQ(root.attribute("N").value(), "language");
  for (const char* name :
       {"Common", "Menu", "Options", "PrintNote", "NoteProps", "Messages", "Dialogs", "Editor"}) {
    const pugi::xml_node section = root.child(name);
    ASSERT_TRUE(section) << name;
    std::vector<pugi::xml_node> keys;
    CollectKeys(section, keys);
    EXPECT_FALSE(keys.empty()) << name;
    const bool editor = std::string(name) == "Editor";
    for (pugi::xml_node key : keys) {
      // For example "Menu/File/N10", printed with any failing check.
      const std::string where = std::string(name) + "/" + key.parent().name() + "/" + key.name();
      const char first = key.name()[0];
      EXPECT_TRUE(first == 'N' || first == 'H') << where;
      EXPECT_TRUE(key.attribute("ENG")) << where;
      EXPECT_TRUE(key.attribute("DEU")) << where;
      if (!editor) {
        EXPECT_TRUE(key.attribute("FRA")) << where;
      }
    }
  }
}

// Each case names a lookup by member pointer, a group, a key and the exact English and German
// text.
TEST(Language, BuiltInTextsCharacterForCharacter) {
  struct TCase {
    TGroupLookup Lookup;
    const char *Group, *Key, *Eng, *Deu;
  };
  const TCase cases[] = {
      {&TQVLanguage::GetMenuText, "File", "N10", "File", "Datei"},
      {&TQVLanguage::GetMenuText, "Note", "N10", "Note", "Notiz"},
      {&TQVLanguage::GetMenuText, "Tools", "N10", "Tools", "Extras"},
      {&TQVLanguage::GetMenuText, "Help", "N10", "?", "?"},
      {&TQVLanguage::GetMenuText, "File", "N30", "Open...", "Öffnen..."},
      {&TQVLanguage::GetMenuText, "File", "H100", "Quickprint|Prints the current view",
       "Schnelldruck|Druckt die aktuelle Ansicht"},
      {&TQVLanguage::GetMenuText, "Note", "H60", "Move left",
       "Notiz nach links|Verschiebt die Notiz zu einem 'höheren' Eintrag"},
      {&TQVLanguage::GetMenuText, "Help", "N40", "Look for new version...",
       "Nach neuer Version suchen..."},
      {&TQVLanguage::GetOptionsText, "Language", "N10", "German", "Deutsch"},
      {&TQVLanguage::GetOptionsText, "Language", "N20", "English", "Englisch"},
      {&TQVLanguage::GetOptionsText, "General", "N10",
       "Default data folder:", "Standarddatenverzeichnis:"},
      {&TQVLanguage::GetPrintNoteText, "Buttons", "N40", "Setup", "Drucker"},
      {&TQVLanguage::GetPrintNoteText, "NoteSelection", "N10", "Note selection", "Notizauswahl"},
      {&TQVLanguage::GetPrintNoteText, "NoteSelection", "N30", "Current Note with Subnotes",
       "Ausgewählte Notiz und Unternotizen"},
      {&TQVLanguage::GetMenuText, "Note", "N120", "Note properties", "Notizeigenschaften"},
      {&TQVLanguage::GetMenuText, "Note", "H120", "Note properties",
       "Notizeigenschaften anzeigen/verbergen"},
      {&TQVLanguage::GetMenuText, "File", "H50", "Save as...",
       "Datei speichern unter|Speichert die Datei unter einem neuen Namen auf Festplatte"},
      {&TQVLanguage::GetNotePropsText, "Common", "N10", "Note properties", "Notizeigenschaften"},
      {&TQVLanguage::GetNotePropsText, "TabInfo", "N10", "Information", "Informationen"},
      {&TQVLanguage::GetNotePropsText, "Common", "H10", "Note properties",
       "Hier klicken, um Notizeigenschaften zu zeigen/verbergen|Zeigt oder verbirgt eine Fläche "
       "mit den Notizeigenschaften"},
      {&TQVLanguage::GetNotePropsText, "TabInfo", "N30", "Changed:", "Geändert am:"},
      {&TQVLanguage::GetMessageText, "Document", "N10", "The document was modified",
       "Das Dokument wurde verändert."},
      {&TQVLanguage::GetMessageText, "Tree", "N10", "Tasks on ", "Aufgaben am "},
      {&TQVLanguage::GetMessageText, "Error", "N10", "An error occurs opening the file.",
       "Beim Öffnen der Datei ist ein Fehler aufgetreten."},
      {&TQVLanguage::GetDialogText, "About", "N10", "About...", "Über..."},
      {&TQVLanguage::GetDialogText, "TreeSite", "H30", "Global quick search",
       "Globale Schnellsuche"},
      {&TQVLanguage::GetDialogText, "WebUpdate", "N20",
       "Press start to start checking for available application updates ...",
       "Klicken Sie auf Start, um mit der Updateprüfung zu beginnen..."},
      {&TQVLanguage::GetDialogText, "WebUpdate", "N50", "What's new", "Was ist neu?"},
      {&TQVLanguage::GetDialogText, "WebUpdate", "N240", "New version available.",
       "Neue Version verfügbar."},
      {&TQVLanguage::GetDialogText, "WebUpdate", "N300", "Failed to download updates",
       "Die Updates konnten nicht heruntergeladen werden"},
      {&TQVLanguage::GetEditorText, "Menu", "N10", "Edit", "Bearbeiten"},
      {&TQVLanguage::GetEditorText, "Menu", "N80", " (Advanced)", " (Erweitert)"},
      {&TQVLanguage::GetEditorText, "CharCaseDialog", "N50", "Capitalize Each Word",
       "Jedes Wort groß"},
      {&TQVLanguage::GetEditorText, "rvActionUndo1", "N10", "Undo", "Rückgängig"},
  };
  TProgramFolder folder;
  TQVLanguage language;
  language.Load();
  // The scratch program folder has no override, so Load must succeed from the built-in document
  // alone.
  ASSERT_TRUE(language.LoadWarning.empty());
  for (const TCase& c : cases) {
    language.Code = "ENG";
    // The lookup reads Code at call time, so switching Code between calls is enough to change
    // language.
    EXPECT_EQ((language.*c.Lookup)(c.Group, c.Key), c.Eng) << c.Group << "/" << c.Key;
    language.Code = "DEU";
    EXPECT_EQ((language.*c.Lookup)(c.Group, c.Key), c.Deu) << c.Group << "/" << c.Key;
  }
  language.Code = "ENG";
  // GetCommonText takes only a key, no group.
  EXPECT_EQ(language.GetCommonText("N20"), "Cancel");
  language.Code = "DEU";
  EXPECT_EQ(language.GetCommonText("N20"), "Abbruch");
}

// Slips a reader sees at once: a doubled apostrophe or dot run, a stray quote at the end, and
// English sentences left untranslated in the German texts.
TEST(Language, ShippedTextsHaveNoTypingSlips) {
  pugi::xml_document doc;
  ASSERT_NO_THROW(ParseXmlText(doc, QuilleryResource_language()));
  std::vector<pugi::xml_node> keys;
  CollectKeys(doc.document_element(), keys);
  ASSERT_GT(keys.size(), 300u);
  // Counts a word at each non-space character that starts the text or follows a space: "Open the
  // file" counts 3. Only spaces separate words.
  const auto words = [](const std::string& Text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < Text.size(); ++i)
      if (Text[i] != ' ' && (i == 0 || Text[i - 1] == ' ')) ++count;
    return count;
  };
  for (pugi::xml_node key : keys) {
    const std::string where = std::string(key.parent().name()) + "/" + key.name();
    for (const char* code : {"ENG", "DEU"}) {
      const std::string text = key.attribute(code).value();
      EXPECT_EQ(text.find("''"), std::string::npos) << where << " " << code << ": " << text;
      EXPECT_EQ(text.find("...."), std::string::npos) << where << " " << code << ": " << text;
      // Catches a text ending in ".'" such as "Done.'". The size guard keeps text[size - 2] in
      // range.
      EXPECT_FALSE(text.size() > 1 && text.back() == '\'' && text[text.size() - 2] == '.')
          << where << " " << code << ": " << text;
    }
    const std::string eng = key.attribute("ENG").value();
    // English of three words or more must differ from the German. Short texts such as "OK" may
    // legitimately be the same in both.
    if (words(eng) >= 3) {
      EXPECT_NE(eng, key.attribute("DEU").value()) << where;
    }
  }
}

TEST(Language, TheCodeNamesTheAttributeThatIsRead) {
  TProgramFolder folder;
  TQVLanguage language;
  // Before Load every lookup gives an empty string.
  EXPECT_EQ(language.GetMenuText("File", "N10"), "") << "nothing before Load";
  language.Load();
  // With no override and no code set beforehand, Load picks DEU.
  EXPECT_EQ(language.Code, "DEU");
  EXPECT_EQ(language.GetMenuText("File", "N10"), "Datei");
  language.Code = "FRA";
  EXPECT_EQ(language.GetMenuText("File", "N10"), "Fichier");
  language.Code = "XYZ";
  // An unknown code, key or group, including an empty group name, gives an empty string rather
  // than a fallback.
  EXPECT_EQ(language.GetMenuText("File", "N10"), "");
  language.Code = "ENG";
  EXPECT_EQ(language.GetMenuText("File", "N999"), "");
  EXPECT_EQ(language.GetMenuText("NoGroup", "N10"), "");
  EXPECT_EQ(language.GetMenuText("", "N10"), "");
}

// The partial override wins wherever it has the attribute, even an empty one. A missing key,
// group, section or language falls back to the built-in text.
TEST(Language, AnOverrideReplacesTextsAndTheBuiltInFillsItsGaps) {
  TProgramFolder folder;
  fs::copy_file(DataFile("language-partial.xml"), folder.Override());
  TQVLanguage language;
  language.Load();
  EXPECT_TRUE(language.LoadWarning.empty());
  language.Code = "ENG";
  EXPECT_EQ(language.GetMenuText("File", "N10"), "Archive");
  EXPECT_EQ(language.GetMenuText("File", "N20"), "") << "present and empty stays empty";
  EXPECT_EQ(language.GetMenuText("File", "N30"), "Open...") << "a missing key";
  EXPECT_EQ(language.GetMenuText("File", "N40"), "Store");
  EXPECT_EQ(language.GetMenuText("Note", "N10"), "Note") << "a missing group";
  EXPECT_EQ(language.GetCommonText("N20"), "Abort");
  EXPECT_EQ(language.GetCommonText("N10"), "OK");
  EXPECT_EQ(language.GetDialogText("TreeSite", "N10"), "Notes") << "a missing section";
  language.Code = "DEU";
  EXPECT_EQ(language.GetMenuText("File", "N10"), "Archiv");
  EXPECT_EQ(language.GetMenuText("File", "N40"), "Speichern") << "a missing language";
}

// Three broken overrides are tried: malformed XML, an empty file and a folder in the file's place.
// Each must name the path in LoadWarning, write to the log and leave the built-in texts working.
TEST(Language, ABrokenOverrideFallsBackToTheBuiltInDocument) {
  const std::vector<std::pair<std::string, std::string>> overrides = {
      {"not well-formed", ReadText(DataFile("language-broken.xml"))},
      {"empty", ""},
      {"a folder", ""},
  };
  for (const auto& [what, text] : overrides) {
    // A fresh program folder per case, so no case's override survives into the next.
    TProgramFolder folder;
    if (what == "a folder")
      fs::create_directory(folder.Override());
    else
      WriteText(folder.Override(), text);
    TLogRecorder log;
    TQVLanguage language;
    // Code is set before Load, and the expected texts below are the English ones.
    language.Code = "ENG";
    language.Load();
    EXPECT_NE(language.LoadWarning.find(folder.Override()), std::string::npos) << what;
    EXPECT_FALSE(log.Lines().empty()) << what;
    EXPECT_EQ(language.GetMenuText("File", "N10"), "File") << what;
    EXPECT_EQ(language.GetMenuText("File", "N30"), "Open...") << what;
    EXPECT_EQ(language.GetDialogText("TreeSite", "N15"), "Tasks") << what;
  }
}

// The text before the first bar is the short hint and everything after it the long one, further
// bars included. Without a bar both are the whole text. "|only long" gives an empty short hint.
TEST(Language, HintsSplitAtTheFirstBar) {
  struct TCase {
    const char *Hint, *Short, *Long;
  };
  const TCase cases[] = {
      {"Schnelldruck|Druckt die aktuelle Ansicht", "Schnelldruck", "Druckt die aktuelle Ansicht"},
      {"Save", "Save", "Save"},
      {"", "", ""},
      {"a|b|c", "a", "b|c"},
      {"|only long", "", "only long"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(GetShortHint(c.Hint), c.Short) << c.Hint;
    EXPECT_EQ(GetLongHint(c.Hint), c.Long) << c.Hint;
  }
}

TEST(Language, EveryEditorActionHasACaptionAndAHint) {
  pugi::xml_document doc;
  ParseXmlText(doc, QuilleryResource_language());
  std::size_t actions = 0;
  for (pugi::xml_node group : doc.document_element().child("Editor").children()) {
    // rfind at position 0 is a prefix test: only groups named "rvAction..." count.
    if (std::string_view(group.name()).rfind("rvAction", 0) != 0) continue;
    ++actions;
    for (const char* key : {"N10", "H10"})
      for (const char* code : {"ENG", "DEU"})
        EXPECT_STRNE(group.child(key).attribute(code).value(), "")
            << group.name() << "/" << key << "/" << code;
  }
  // The action count is fixed, so adding or removing an editor action means changing this number.
  EXPECT_EQ(actions, 92u);
}
