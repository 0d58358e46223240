// SPDX-License-Identifier: GPL-3.0-or-later
// The note trees with the 100,000-note document (10,000 of them tasks), under the offscreen
// platform: filling both trees from the document (target under 500 ms together), deleting a
// note with 1,000 descendants and undoing that (each under 50 ms in the views), and a focus
// change in the notes tree (under 5 ms, with a listener in place of the main window that does
// nothing).

#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uImages.h"
#include "settings/uQVLanguage.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeProps.h"
#include "trees/uQVTreeTasks.h"
#include "uBenchFiles.h"
#include "uRunningProgram.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The tree windows created and registered in the program's order, over the loaded document.
class TTrees {
public:
  // Order matters here: the config folder and the event dispatcher are set before CreateGlobals,
  // and the document is loaded before any tree window exists. XDG_CONFIG_HOME points at an empty
  // temporary folder, so settings looked up there start from nothing. The final processEvents lets
  // the shown host handle its pending events before any timing begins.
  explicit TTrees(const std::string& File) {
    qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
    EventFIFO = &FDispatcher;
    CreateGlobals();
    Language->LoadFromFile("");
    Language->Code = "ENG";
    LoadDocument(File);
    FImages = std::make_unique<TffDMMain>();
    FNote = std::make_unique<TffDMNote>();
    Host = std::make_unique<TffTreeMain>();
    auto* props = new TffTreeProps;
    Notes = new TffTreeNotes;
    Tasks = new TffTreeTasks;
    FNote->SetTreeHost(Host.get());
    props->Localize();
    Tasks->Localize();
    Host->EmbedTrees();
    Host->EmbedProps(props);
    props->InitPanel();
    Notes->RegisterListener();
    Tasks->RegisterListener();
    FNote->RegisterListener();
    Host->resize(260, 800);
    Host->show();
    QApplication::processEvents();
  }
  // Tears down in reverse order: the host window and the module objects go before FreeGlobals
  // releases the data they show. The dispatcher and the temporary folder are members, so they are
  // destroyed only after the body, and EventFIFO still points at a live dispatcher during
  // FreeGlobals.
  ~TTrees() {
    Host.reset();
    FNote.reset();
    FImages.reset();
    FreeGlobals();
    EventFIFO = nullptr;
  }
  TQVNoticeRoot* Root() const { return AllData->GetNoticeRoot(); }

  std::unique_ptr<TffTreeMain> Host;
  // Not deleted by this class; the destructor frees only Host, FNote and FImages.
  TffTreeNotes* Notes = nullptr;
  TffTreeTasks* Tasks = nullptr;

private:
  QTemporaryDir FHome;
  TEventFIFO FDispatcher;
  std::unique_ptr<TffDMMain> FImages;
  std::unique_ptr<TffDMNote> FNote;
};

// One instance per process, built by the first benchmark that asks for it, so the 100,000-note
// document is loaded only once. Its reset is handed to FreeWithSharedProgram.
TTrees& Trees() {
  static std::unique_ptr<TTrees> trees;
  if (!trees) {
    trees = std::make_unique<TTrees>(BenchDataFile(100000));
    FreeWithSharedProgram([] { trees.reset(); });
  }
  return *trees;
}

void BM_FillBothTrees100k(benchmark::State& State) {
  TTrees& trees = Trees();
  // Each pass sets the same root again and drains the event queue, so the work the views queue is
  // counted too.
  for (auto _ : State) {
    trees.Host->SetRoot(trees.Root());
    QApplication::processEvents();
  }
  State.counters["notes"] = double(trees.Notes->Model().rowCount());
}
BENCHMARK(BM_FillBothTrees100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// A note with 1,000 descendants in three levels, one in ten a task, at the end of the root.
TQVNotice* AddBigSubtree(TQVNoticeRoot* Root) {
  // Counting: each A note costs 1 plus 10 B notes of 1 plus 9 C notes, so 101. After nine A notes
  // made is 909, the tenth A makes 910, and its B0 to B8 bring it to exactly 1000, so the made
  // checks stop before B9. The first C under each B is a task, which gives 99 tasks.
  auto* big = static_cast<TQVNotice*>(Root->CreateChild());
  big->SetParameter("Caption", "Big");
  int made = 0;
  for (int i = 0; made < 1000 && i < 10; ++i) {
    auto* a = static_cast<TQVNotice*>(big->CreateChild());
    a->SetParameter("Caption", std::string(1, 'A') += std::to_string(i));
    ++made;
    for (int j = 0; made < 1000 && j < 10; ++j) {
      auto* b = static_cast<TQVNotice*>(a->CreateChild());
      b->SetParameter("Caption", std::string(1, 'B') += std::to_string(j));
      ++made;
      for (int k = 0; made < 1000 && k < 9; ++k) {
        auto* c = static_cast<TQVNotice*>(b->CreateChild());
        c->SetParameter("Caption", std::string(1, 'C') += std::to_string(k));
        if (k == 0) {
          c->GetParameter("TaskDT")->SetAsDateTime(46000 + j);
          c->GetParameter("Task")->SetAsBoolean(true);
        }
        ++made;
      }
    }
  }
  return big;
}

// Only the delete and its view updates are timed; Undo runs paused to restore the subtree, and the
// loop relies on the note coming back under the same ID. After the loop the note is deleted once
// more and the history cleared, so later benchmarks find neither the subtree nor an undo entry.
void BM_DeleteNoteWith1000Descendants(benchmark::State& State) {
  TTrees& trees = Trees();
  TQVNotice* big = AddBigSubtree(trees.Root());
  const std::int32_t id = big->ID;
  for (auto _ : State) {
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(id));
    QApplication::processEvents();
    State.PauseTiming();
    Commander->Undo();
    QApplication::processEvents();
    State.ResumeTiming();
  }
  Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(id));
  Commander->Clear();
}
BENCHMARK(BM_DeleteNoteWith1000Descendants)->Unit(benchmark::kMillisecond)->Iterations(40);

// The mirror of the delete benchmark: here the delete runs paused and only Undo with its view
// updates is timed.
void BM_UndoDeleteOfNoteWith1000Descendants(benchmark::State& State) {
  TTrees& trees = Trees();
  TQVNotice* big = AddBigSubtree(trees.Root());
  const std::int32_t id = big->ID;
  for (auto _ : State) {
    State.PauseTiming();
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(id));
    QApplication::processEvents();
    State.ResumeTiming();
    Commander->Undo();
    QApplication::processEvents();
  }
  Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(id));
  Commander->Clear();
}
BENCHMARK(BM_UndoDeleteOfNoteWith1000Descendants)->Unit(benchmark::kMillisecond)->Iterations(40);

// Alternates between the first and last top-level notes, so each pass moves focus away from the
// node focused before. With a single top-level note both are the same node.
void BM_FocusChange(benchmark::State& State) {
  TTrees& trees = Trees();
  const auto& children = trees.Root()->GetChildList()->Children;
  TQVNode* first = trees.Notes->NodeOfItem(children[0]);
  TQVNode* last = trees.Notes->NodeOfItem(children[children.Count() - 1]);
  bool flip = false;
  for (auto _ : State) {
    trees.Notes->FocusNode(flip ? first : last);
    flip = !flip;
  }
}
BENCHMARK(BM_FocusChange)->Unit(benchmark::kMicrosecond);

} // namespace
