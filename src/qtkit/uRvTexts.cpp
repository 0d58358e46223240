#include "qtkit/uRvTexts.h"

#include "core/uGlobals.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVLanguage.h"

namespace {
std::string FCode = "ENG";
}

const std::string& RvLanguageCode() {
  return FCode;
}

bool SetRvLanguageCode(const std::string& Code) {
  if (Code != "ENG" && Code != "DEU") return false;
  FCode = Code;
  return true;
}

QString RvText(const std::string& Group, const std::string& Key) {
  if (!Language) return QString();
  return QStr(Language->GetTextIn(FCode, TQVLanguageSection::Editor, Group, Key));
}
