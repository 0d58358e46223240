// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lifetime of the program-wide objects named in core/uGlobals.h, and the current document
// session: the one place that knows every layer of the core, so the layers below it need not
// know each other.

#include <functional>
#include <memory>
#include <string>

class TQVAllData;
class TQVController;
class TQVDocumentSession;

// Creates Controller, Globals, Settings, Language and the program's document session (whose
// document and undo AllData and Commander name), in this order. Nothing is read yet: the start
// sequence loads the settings and then the language document.
void CreateGlobals();
// The session whose document is open now. CreateGlobals must have run.
TQVDocumentSession& Session();
// Destroys the current document without announcing it and makes a new, empty one current.
void NewDocument();
// The bare read of a document into the current session (TQVDocumentSession::LoadDocument):
// FileName (the template when empty; plain XML when not Compressed). Throws EQVError; AllData
// then holds whatever was read.
void LoadDocument(const std::string& FileName, bool Compressed = true);
// The same, the new document being filled by Read instead of from a file.
void LoadDocument(const std::function<void(TQVAllData& Document)>& Read);
// Frees the session, Globals, Controller, Settings and Language, in this order.
void FreeGlobals();

// Makes another session, with its own identifier counters, current for its lifetime (a second
// document beside the program's: tests, a journal read for comparison), and the previous one again
// afterwards.
class TQVSessionScope {
public:
  TQVSessionScope();
  ~TQVSessionScope();
  TQVSessionScope(const TQVSessionScope&) = delete;
  TQVSessionScope& operator=(const TQVSessionScope&) = delete;
  TQVDocumentSession& Session() const { return *FSession; }
  // The session that was current before; nullptr when none was.
  TQVDocumentSession* Previous() const { return FPrevious; }

private:
  std::unique_ptr<TQVDocumentSession> FSession;
  TQVDocumentSession* FPrevious;
  TQVController* FController;
};
