// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uRvTexts.h"

#include "core/uGlobals.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVCountText.h"

namespace {
// The editor's language code. Every function here reads it, and only SetRvLanguageCode changes it.
std::string FCode = "ENG";
}

const std::string& RvLanguageCode() {
  return FCode;
}

bool SetRvLanguageCode(const std::string& Code) {
  // Only the two codes the editor speaks are taken; any other code leaves FCode unchanged and
  // returns false.
  if (Code != "ENG" && Code != "DEU") return false;
  FCode = Code;
  return true;
}

QString RvText(const std::string& Group, const std::string& Key) {
  if (!Language) return QString();
  return QStr(Language->GetTextIn(FCode, TQVLanguageSection::Editor, Group, Key));
}

QString RvCountText(const TQVCountText& Text, std::uint64_t Count) {
  if (!Language) return QString();
  // CountText picks the form that fits Count in FCode, and FillText puts Count in decimal into its
  // first placeholder: Count 3 gives "3".
  return QStr(FillText(CountText(*Language, Text, Count, FCode), {std::to_string(Count)}));
}

std::string RvNoCaption() {
  return Language ? GetNoCaptionText(*Language, FCode) : std::string();
}
