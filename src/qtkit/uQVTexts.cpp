// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uQVTexts.h"

#include "core/uGlobals.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uRvTexts.h"
#include "settings/uQVLanguage.h"

QString TQVTexts::operator()(const char* Key) const {
  // Every text is empty until the global language document exists.
  if (!Language) return QString();
  switch (FFrom) {
  case TFrom::Dialogs:
    return QStr(Language->GetDialogText(FGroup, Key));
  case TFrom::Messages:
    return QStr(Language->GetMessageText(FGroup, Key));
  case TFrom::Editor:
    // Editor texts go through RvText, so they come in the editor's language, not the program's.
    return RvText(FGroup, Key);
  }
  return QString();
}
