// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program-wide objects and flags. The objects are created, replaced and freed by
// program/uGlobalObjects; this layer only names them.

#include <cstdint>

class TQVController;
class TQVCommander;
class TQVAllData;
class TQVSettings;
class TQVLanguage;

// Flags through which a running operation changes how others react.
class TGlobals {
public:
  // Set by a move just before it re-inserts the note; the notes tree focuses that note.
  std::int32_t MovingItemID = 0;
  // Loading or re-creating: no identifiers are drawn, parameter changes are not announced,
  // the editor's text is not stored.
  bool Busy = false;
  bool Pasting = false;
  // Copying: objects write no "ID".
  bool NoIDs = false;
  bool Creating = false;
  // The tree whose focus changes are announced (an opaque handle of the front end).
  const void* ActiveTree = nullptr;
  // 0 the notes page, 1 the tasks page.
  std::uint8_t ActivePage = 0;
};

extern TQVController* Controller;
extern TQVCommander* Commander;
extern TGlobals* Globals;
extern TQVAllData* AllData;
// The user's preferences; filled by Settings->Load in the start sequence.
extern TQVSettings* Settings;
// The user-interface texts; filled by Language->Load in the start sequence.
extern TQVLanguage* Language;

inline bool IsBusy() {
  return Globals && Globals->Busy;
}

// Sets Globals->Busy for a scope and restores the previous value whatever happens.
class TBusyScope {
public:
  TBusyScope();
  ~TBusyScope();
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  bool FPrevious = false;
};
