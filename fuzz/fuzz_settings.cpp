// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the settings reader: any settings file must read without a crash, a hang or a leak,
// leave every value within its range, and write a file that reads back to the same values.

#include "core/uQVError.h"
#include "model/uQVXmlParse.h"
#include "settings/uQVSettings.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Aborting is how the fuzzer learns that an input broke a rule; it then keeps that input as a
// crash.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

// Checks that the reader clamps or replaces every value it reads. These are the bounds it must
// keep whatever the file holds: one of two language codes, a non-empty data folder, selections and
// alignments from 0 to 2, no empty recent-file name, a version count up to MaxKeepVersions, a
// dictionary name without a slash, and one of three colour schemes.
void CheckRanges(const TQVSettings& Settings) {
  Check(Settings.Language == "ENG" || Settings.Language == "DEU");
  Check(!Settings.DefaultDataDir.empty());
  Check(Settings.PrintSettings.Note.NoteSelection >= 0 &&
        Settings.PrintSettings.Note.NoteSelection <= 2);
  Check(Settings.PageSettings.Header.Align >= 0 && Settings.PageSettings.Header.Align <= 2);
  Check(Settings.PageSettings.Footer.Align >= 0 && Settings.PageSettings.Footer.Align <= 2);
  for (const std::string& file : Settings.LastFileList.Items())
    Check(!file.empty());
  Check(Settings.KeepVersions >= 0 && Settings.KeepVersions <= TQVSettings::MaxKeepVersions);
  Check(Settings.SpellDictionary.find('/') == std::string::npos);
  Check(Settings.ColorScheme == "System" || Settings.ColorScheme == "Light" ||
        Settings.ColorScheme == "Dark");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The settings object creates its folder; keep it in the temporary folder.
  const std::string home = std::filesystem::temp_directory_path() / "quillery-fuzz-settings";
  // The third argument 1 replaces any XDG_CONFIG_HOME that is already set, so every run uses the
  // temporary folder.
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  pugi::xml_document doc;
  // XML that ParseXmlText refuses with EQVError is not a finding, because this target tests the
  // settings reader. Any other exception escapes, and the fuzzer reports it.
  try {
    ParseXmlText(doc, std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EQVError&) {
    return 0;
  }
  TQVSettings settings;
  // Sets a known window size before the read. If the input has none, these values must still
  // survive the write and the second read below.
  settings.MainWinSize.Init(100, 100, 800, 600);
  // The root element's name is not checked, so a document with any root is read as settings.
  settings.ReadFromXml(doc.document_element());
  CheckRanges(settings);

  pugi::xml_document written;
  // Writes under the root name QuillerySettings. The second read takes the element just written,
  // so the comparisons cover a full write followed by a read.
  settings.WriteToXml(written.append_child("QuillerySettings"));
  // Built without the window size that the first object was given, so equal sizes below can only
  // come from the written file.
  TQVSettings again;
  again.ReadFromXml(written.document_element());
  CheckRanges(again);
  // Only the fields listed here must come back equal; the others are only held to their ranges.
  Check(again.Language == settings.Language);
  Check(again.DefaultDataDir == settings.DefaultDataDir);
  Check(again.MakeBackup == settings.MakeBackup);
  Check(again.KeepVersions == settings.KeepVersions);
  Check(again.SpellCheck == settings.SpellCheck);
  Check(again.SpellDictionary == settings.SpellDictionary);
  Check(again.ColorScheme == settings.ColorScheme);
  Check(again.LastFileList.Items() == settings.LastFileList.Items());
  Check(again.NoteTreeSettings.TreeWidth == settings.NoteTreeSettings.TreeWidth);
  Check(again.MainWinSize.Left == settings.MainWinSize.Left &&
        again.MainWinSize.Top == settings.MainWinSize.Top &&
        again.MainWinSize.Width == settings.MainWinSize.Width &&
        again.MainWinSize.Height == settings.MainWinSize.Height);
  Check(again.PageSettings.Margins.Left == settings.PageSettings.Margins.Left &&
        again.PageSettings.Margins.Mirror == settings.PageSettings.Margins.Mirror);
  Check(again.PageSettings.Header.Text == settings.PageSettings.Header.Text);
  return 0;
}
