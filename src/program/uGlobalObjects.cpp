// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/uGlobalObjects.h"

#include "commands/uQVCommander.h"
#include "core/uGlobals.h"
#include "model/uController.h"
#include "model/uQVAllData.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"

#include <cassert>
#include <memory>

namespace {

// The program's own session, made by CreateGlobals (a scope may make another current for a
// while).
std::unique_ptr<TQVDocumentSession> ProgramSession;

} // namespace

// Each object is created in this order, and the session is made current last, after every global
// it may use exists.
void CreateGlobals() {
  Controller = new TQVController;
  Globals = new TGlobals;
  Settings = new TQVSettings;
  Language = new TQVLanguage;
  ProgramSession = std::make_unique<TQVDocumentSession>();
  ProgramSession->MakeCurrent();
}

TQVDocumentSession& Session() {
  // The assert acts only in debug builds. In a release build a missing session dereferences a null
  // pointer.
  assert(TQVDocumentSession::Current());
  return *TQVDocumentSession::Current();
}

void NewDocument() {
  Session().NewDocument();
}

void FreeGlobals() {
  // The session goes first, before the objects created ahead of it in CreateGlobals.
  ProgramSession.reset();
  delete Globals;
  Globals = nullptr;
  delete Controller;
  Controller = nullptr;
  delete Settings;
  Settings = nullptr;
  delete Language;
  Language = nullptr;
}

void LoadDocument(const std::string& FileName, bool Compressed) {
  LoadDocument([&](TQVAllData& Document) { Document.LoadFromFile(FileName, Compressed); });
}

void LoadDocument(const std::function<void(TQVAllData& Document)>& Read) {
  Session().LoadDocument(Read);
}

// FPrevious and FController are read before the body runs, so they record the session and
// Controller that were in use before this scope.
TQVSessionScope::TQVSessionScope()
    : FSession(std::make_unique<TQVDocumentSession>()), FPrevious(TQVDocumentSession::Current()),
      FController(Controller) {
  // The identifiers of the other document are counted apart from the program's.
  Controller = new TQVController;
  FSession->MakeCurrent();
}

TQVSessionScope::~TQVSessionScope() {
  // The scope's session is destroyed before the previous one is made current again. Its Controller
  // is deleted only afterwards, so it still exists while the session is destroyed.
  FSession.reset();
  if (FPrevious) FPrevious->MakeCurrent();
  // Scopes nest: each destructor restores exactly what its constructor saved, so inner scopes must
  // end before outer ones.
  delete Controller;
  Controller = FController;
}
