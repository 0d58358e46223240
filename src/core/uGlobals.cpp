// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/uGlobals.h"

// Each pointer stays nullptr until it is set from outside this file, so code that runs earlier
// must check it.
TQVController* Controller = nullptr;
TQVCommander* Commander = nullptr;
TGlobals* Globals = nullptr;
TQVAllData* AllData = nullptr;
TQVSettings* Settings = nullptr;
TQVLanguage* Language = nullptr;

TBusyScope::TBusyScope() {
  if (Globals) {
    // The old value is kept so that nested scopes unwind correctly: an inner scope leaves Busy
    // true for the outer one.
    FPrevious = Globals->Busy;
    Globals->Busy = true;
  }
}

TBusyScope::~TBusyScope() {
  if (Globals) Globals->Busy = FPrevious;
}
