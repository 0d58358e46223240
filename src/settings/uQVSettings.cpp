// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/uQVSettings.h"

#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "model/uFileQVX.h"
#include "model/uQVPrivateFolder.h"
#include "model/uQVXML.h"
#include "model/uQVXmlParse.h"
#include "settings/uQVChildValues.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Missing covers both no file and a path that is not a regular file. Load goes on with the
// defaults and gives no warning for either.
enum class TReadResult { Ok, Missing, Unreadable, TooLarge };

// Error receives errno when the result is Unreadable.
TReadResult ReadSettingsText(const std::string& FileName, std::string& Text, int& Error) {
  struct stat info {};
  // ENOTDIR also counts as missing: a part of the path is a file, so no settings file can be
  // there.
  if (stat(FileName.c_str(), &info) != 0) {
    Error = errno;
    return Error == ENOENT || Error == ENOTDIR ? TReadResult::Missing : TReadResult::Unreadable;
  }
  // Only a file counts as a settings file.
  if (!S_ISREG(info.st_mode)) return TReadResult::Missing;
  // The size is checked before the file is opened, so an oversized file is never read into memory.
  if (static_cast<std::size_t>(info.st_size) > TQVSettings::MaxFileSize)
    return TReadResult::TooLarge;
  // O_CLOEXEC keeps the descriptor from being inherited by programs started through exec.
  const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Error = errno;
    return TReadResult::Unreadable;
  }
  Text.clear();
  // Reads in 64 KiB pieces on the stack until read returns 0 at the end of the file.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried rather than reported.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Error = errno;
      close(fd);
      return TReadResult::Unreadable;
    }
    if (got == 0) break;
    Text.append(buffer, static_cast<std::size_t>(got));
    // The file may grow while it is read.
    if (Text.size() > TQVSettings::MaxFileSize) {
      close(fd);
      return TReadResult::TooLarge;
    }
  }
  close(fd);
  return TReadResult::Ok;
}

std::string SettingsFolder() {
  return GetAppDataPath() + "Quillery";
}

} // namespace

TQVSettings::TQVSettings()
    : SettingsFileName(SettingsFolder() + "/Quillery.settings"), DefaultDataDir(GetDocumentsDir()) {
  std::error_code error;
  CreatePrivateFolders(SettingsFolder(), error);
  if (error) AddLogLine("Settings", "Cannot create " + SettingsFolder() + ": " + error.message());
}

void TQVSettings::Load() {
  // Cleared first so that the warning describes only this call.
  LoadWarning.clear();
  // Set before any of the returns below, so every path out of Load leaves these bounds unless the
  // file sets others.
  MainWinSize.Init(100, 100, 800, 600);
  std::string text;
  int readError = 0;
  const TReadResult result = ReadSettingsText(SettingsFileName, text, readError);
  // A missing file is the normal first run, so no warning is set.
  if (result == TReadResult::Missing) return;
  if (result == TReadResult::Unreadable) {
    LoadWarning = "The settings file \"" + SettingsFileName +
                  "\" cannot be read: " + std::strerror(readError) + ".";
    AddLogLine("Settings", LoadWarning);
    return;
  }
  pugi::xml_document doc;
  try {
    // An oversized file takes the same path as one that does not parse, so it is renamed to .bad
    // as well.
    if (result == TReadResult::TooLarge) throw EQVError("The file is far too large.");
    ParseXmlText(doc, text);
  } catch (const EQVError& error) {
    // Kept for the user to look at; the next save writes a fresh file.
    const std::string bad = SettingsFileName + ".bad";
    LoadWarning = "The settings file \"" + SettingsFileName + "\" is damaged (" + error.what() +
                  "); the default settings are used";
    // If the rename fails, the file stays in place and the warning just ends with a full stop.
    if (std::rename(SettingsFileName.c_str(), bad.c_str()) == 0)
      LoadWarning += " and the file is kept as \"" + bad + "\".";
    else
      LoadWarning += ".";
    AddLogLine("Settings", LoadWarning);
    return;
  }
  try {
    // Reads the document element whatever its name.
    ReadFromXml(doc.document_element());
  } catch (const std::exception& error) {
    // Whatever was read so far stands; start-up goes on.
    LoadWarning = std::string("Reading the settings stopped: ") + error.what();
    AddLogLine("Settings", LoadWarning);
  }
}

void TQVSettings::Save() const {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  WriteToXml(doc.append_child("QuillerySettings"));
  // The folder may have gone since the start.
  std::error_code ignored;
  // A failure here is ignored and left for the write below to meet.
  CreatePrivateFolders(std::filesystem::path(SettingsFileName).parent_path().string(), ignored);
  // The recent files and folders name what the user works on: nobody else's business.
  TQVFileOperation::SavePlain(doc, SettingsFileName, DigestOfXml(doc.document_element()), true);
}

void TQVSettings::ReadFromXml(pugi::xml_node Root) {
  // The sub-settings come first. Each scalar value below falls back to its default when it is
  // missing or out of range.
  MainWinSize.ReadFromXml(Root, "MainWinSize");
  FindAllDock.ReadFromXml(Root, "FindAllDock");
  NoteTreeSettings.ReadFromXml(Root);
  LastFileList.ReadFromXml(Root, "LastFileList");
  PrintSettings.ReadFromXml(Root);
  PageSettings.ReadFromXml(Root);
  Language = ReadChildString(Root, "Language");
  // Letter case counts: "eng" and "FRA" both become "ENG".
  if (Language != "ENG" && Language != "DEU") Language = "ENG";
  DefaultDataDir = ReadChildString(Root, "DefaultDataDir");
  std::error_code error;
  // The error_code form of is_directory does not throw, so a folder that cannot be checked also
  // falls back to the documents folder.
  if (DefaultDataDir.empty() || !std::filesystem::is_directory(DefaultDataDir, error))
    DefaultDataDir = GetDocumentsDir();
  MakeBackup = ReadChildBool(Root, "MakeBackup", true);
  KeepVersions = ReadChildInt(Root, "KeepVersions", DefaultKeepVersions);
  // For example, 1000 or -1 becomes 20, while 0, keeping no versions, is allowed.
  if (KeepVersions < 0 || KeepVersions > MaxKeepVersions) KeepVersions = DefaultKeepVersions;
  KeepRecovery = ReadChildBool(Root, "KeepRecovery", true);
  LockMinutes = ReadChildInt(Root, "LockMinutes", DefaultLockMinutes);
  // For example, 1441 becomes 10, while 0, never locking, passes.
  if (LockMinutes < 0 || LockMinutes > MaxLockMinutes) LockMinutes = DefaultLockMinutes;
  SpellCheck = ReadChildBool(Root, "SpellCheck", true);
  SpellDictionary = ReadChildString(Root, "SpellDictionary");
  // A dictionary is named, never found by a path.
  if (SpellDictionary.size() > 64 || SpellDictionary.find_first_of("/\\") != std::string::npos)
    SpellDictionary.clear();
  ColorScheme = ReadChildString(Root, "ColorScheme");
  // Letter case counts here too: "dark" becomes "System".
  if (ColorScheme != "Light" && ColorScheme != "Dark") ColorScheme = "System";
}

void TQVSettings::WriteToXml(pugi::xml_node Root) const {
  // Written in the same order that ReadFromXml reads.
  MainWinSize.WriteToXml(Root, "MainWinSize");
  FindAllDock.WriteToXml(Root, "FindAllDock");
  NoteTreeSettings.WriteToXml(Root);
  LastFileList.WriteToXml(Root, "LastFileList");
  PrintSettings.WriteToXml(Root);
  PageSettings.WriteToXml(Root);
  SetChildString(Root, "Language", Language);
  SetChildString(Root, "DefaultDataDir", DefaultDataDir);
  SetChildBool(Root, "MakeBackup", MakeBackup);
  SetChildInt(Root, "KeepVersions", KeepVersions);
  SetChildBool(Root, "KeepRecovery", KeepRecovery);
  SetChildInt(Root, "LockMinutes", LockMinutes);
  SetChildBool(Root, "SpellCheck", SpellCheck);
  SetChildString(Root, "SpellDictionary", SpellDictionary);
  SetChildString(Root, "ColorScheme", ColorScheme);
}
