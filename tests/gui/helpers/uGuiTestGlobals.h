// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For GUI tests: a dispatcher and the global objects with the built-in language document, and
// a private settings folder; the editor speaks the same language, so a test never reads or writes
// the user's own settings.

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uRvTexts.h"
#include "settings/uQVLanguage.h"

#include <QTemporaryDir>
#include <QtGlobal>

class TGuiTestGlobals {
public:
  explicit TGuiTestGlobals(const char* LanguageCode = "ENG") {
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    EventFIFO = &FDispatcher;
    CreateGlobals();
    Language->LoadFromFile("");
    Language->Code = LanguageCode;
    // The editor's texts follow the program's language, as after start-up.
    SetRvLanguageCode(LanguageCode);
  }
  ~TGuiTestGlobals() {
    SetRvLanguageCode("ENG");
    FreeGlobals();
    EventFIFO = nullptr;
  }
  TGuiTestGlobals(const TGuiTestGlobals&) = delete;
  TGuiTestGlobals& operator=(const TGuiTestGlobals&) = delete;
  TEventFIFO& Dispatcher() { return FDispatcher; }
  QString ConfigFolder() const { return FConfig.path(); }

private:
  QTemporaryDir FConfig;
  TEventFIFO FDispatcher;
};
