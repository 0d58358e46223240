// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the tree tests: the tree windows and the note actions, created in the program's order,
// with a listener standing in for the main window (it records every event and hands all but
// evItemLeaving on to the tree host), over a document built in memory.

#include "commands/uQVCommander.h"
#include "helpers/uGuiTestGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uImages.h"
#include "search/uQVSearch.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeProps.h"
#include "trees/uQVTreeTags.h"
#include "trees/uQVTreeTasks.h"
#include "trees/uQVTreeView.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMessageBox>
#include <memory>
#include <string>
#include <vector>

class TMainStandIn : public IEvent {
public:
  struct TRecord {
    TQVEventKind Kind;
    TQVBaseData* Data;
  };
  std::vector<TRecord> Events;

  void HandleEvent(TQVEvent& Event) override { Events.push_back({Event.Kind, Event.Data}); }
  int Count(TQVEventKind Kind) const {
    int n = 0;
    for (const TRecord& r : Events)
      n += r.Kind == Kind;
    return n;
  }
  // The data of the last event of Kind; nullptr also when there was none.
  TQVBaseData* Last(TQVEventKind Kind) const {
    for (auto r = Events.rbegin(); r != Events.rend(); ++r)
      if (r->Kind == Kind) return r->Data;
    return nullptr;
  }
  void Clear() { Events.clear(); }
};

class TTreeFixture {
public:
  explicit TTreeFixture(const char* LanguageCode = "ENG") : Globals(LanguageCode) {
    LoadDocument(""); // the template: one note, "Welcome"
    EventFIFO->Register(&Main);
    Images = std::make_unique<TffDMMain>();
    Note = std::make_unique<TffDMNote>();
    // As the program wires it: the note actions walk, the search tests.
    Note->CaptionContains = CaptionContains;
    Note->TextContains = NoteTextContains;
    Host = std::make_unique<TffTreeMain>();
    Props = new TffTreeProps;
    Notes = new TffTreeNotes;
    Tasks = new TffTreeTasks;
    Tags = new TffTreeTags;
    Note->SetTreeHost(Host.get());
    Props->Localize();
    Tasks->Localize();
    Host->Localize(); // as the wiring pass does, once the notes tree exists
    Host->EmbedTrees();
    Host->EmbedProps(Props);
    Props->InitPanel();
    Notes->RegisterListener();
    Tasks->RegisterListener();
    Note->RegisterListener();
    Host->resize(260, 600);
  }
  ~TTreeFixture() {
    Host.reset(); // with the trees and the panel
    Note.reset();
    Images.reset();
  }

  TQVNoticeRoot* Root() const { return AllData->GetNoticeRoot(); }
  TQVNotice* Welcome() const {
    return static_cast<TQVNotice*>(Root()->GetChildList()->Children[0]);
  }

  // A note appended under Parent (the root by default), with a caption.
  TQVNotice* Add(const std::string& Caption, TQVBaseItem* Parent = nullptr) {
    auto* note = static_cast<TQVNotice*>((Parent ? Parent : Root())->CreateChild());
    note->SetParameter("Caption", Caption);
    return note;
  }
  TQVNotice* AddTask(const std::string& Caption, TDateTime Due, TQVBaseItem* Parent = nullptr) {
    TQVNotice* note = Add(Caption, Parent);
    note->GetParameter("TaskDT")->SetAsDateTime(Due);
    note->GetParameter("Task")->SetAsBoolean(true);
    return note;
  }
  // Shows the document in both trees and the tags page, as a load does.
  void Show() { Host->SetRoot(Root()); }

  TQVNode* NodeOf(const TQVBaseData* Item) const { return Notes->NodeOfItem(Item); }
  // The captions of the notes tree in tree order, with "/" for each level.
  QStringList Shape(const TffTreeBase& Tree) const {
    QStringList out;
    for (TQVNode* n = Tree.FirstNode(); n; n = Tree.NextNode(n))
      out << QString(n->Level(), QLatin1Char('/')) +
                 Tree.Model().data(Tree.Model().IndexOf(n)).toString();
    return out;
  }

  TGuiTestGlobals Globals;
  TMainStandIn Main;
  std::unique_ptr<TffDMMain> Images;
  std::unique_ptr<TffDMNote> Note;
  std::unique_ptr<TffTreeMain> Host;
  TffTreeProps* Props = nullptr;
  TffTreeNotes* Notes = nullptr;
  TffTreeTasks* Tasks = nullptr;
  TffTreeTags* Tags = nullptr;
};
