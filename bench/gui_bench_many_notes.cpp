// SPDX-License-Identifier: GPL-3.0-or-later
// Many notes at once with the 100,000-note document, under the offscreen platform, the trees,
// the tags and trash pages, the properties panel and the note actions in place: every note
// selected (Ctrl+A in the expanded notes tree) and deleted into the trash through the note
// actions' DeleteNotes (target at most 1 s), and the undo of that delete (at most 1 s). A
// document keeps one note, so the first top-level note stays with its subtree.

#include "commands/uQVCommander.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uImages.h"
#include "settings/uQVLanguage.h"
#include "trees/uQVManyNotes.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeProps.h"
#include "trees/uQVTreeTags.h"
#include "trees/uQVTreeTasks.h"
#include "trees/uQVTreeView.h"
#include "uBenchFiles.h"
#include "uRunningProgram.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

// The tree windows, the panel and the note actions, created and registered in the program's
// order, over the loaded document.
class TTrees {
public:
  explicit TTrees(const std::string& File) {
    qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
    EventFIFO = &FDispatcher;
    CreateGlobals();
    Language->LoadFromFile("");
    Language->Code = "ENG";
    LoadDocument(File);
    FImages = std::make_unique<TffDMMain>();
    Note = std::make_unique<TffDMNote>();
    Host = std::make_unique<TffTreeMain>();
    auto* props = new TffTreeProps;
    Notes = new TffTreeNotes;
    Tasks = new TffTreeTasks;
    new TffTreeTags; // the host holds it, as it does the trash page it makes itself
    Note->SetTreeHost(Host.get());
    props->Localize();
    Tasks->Localize();
    Host->EmbedTrees();
    Host->EmbedProps(props);
    props->InitPanel();
    Notes->RegisterListener();
    Tasks->RegisterListener();
    Note->RegisterListener();
    Host->resize(260, 800);
    Host->show();
    Host->SetRoot(AllData->GetNoticeRoot());
    QApplication::processEvents();
  }
  ~TTrees() {
    Host.reset();
    Note.reset();
    FImages.reset();
    FreeGlobals();
    EventFIFO = nullptr;
  }

  std::unique_ptr<TffTreeMain> Host;
  std::unique_ptr<TffDMNote> Note;
  TffTreeNotes* Notes = nullptr;
  TffTreeTasks* Tasks = nullptr;

private:
  QTemporaryDir FHome;
  TEventFIFO FDispatcher;
  std::unique_ptr<TffDMMain> FImages;
};

TTrees& Trees() {
  static std::unique_ptr<TTrees> trees;
  if (!trees) {
    trees = std::make_unique<TTrees>(BenchDataFile(100000));
    FreeWithSharedProgram([] { trees.reset(); });
  }
  return *trees;
}

double Since(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
      .count();
}

// One iteration: Ctrl+A, DeleteNotes of the selected notes, the events handled; then the
// undo, the events handled. The manual time is the delete's; the undo's is a counter.
void BM_SelectAllDeleteAndUndo100k(benchmark::State& State) {
  TTrees& trees = Trees();
  trees.Notes->Tree->expandRecursively(QModelIndex(), TffTreeBase::MaxExpandedLevel);
  QApplication::processEvents();
  const std::size_t before = CountNotices(*AllData->GetNoticeRoot());
  double undo = 0, selected = 0, left = 0;
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    trees.Notes->Tree->selectAll();
    const std::vector<TQVBaseItem*> notes = ActedNotes(*trees.Notes);
    selected = double(trees.Notes->AllSelectedNotes().size());
    trees.Note->DeleteNotes(IDsOf(notes));
    QApplication::processEvents();
    State.SetIterationTime(Since(start) / 1000);
    left = double(CountNotices(*AllData->GetNoticeRoot()));
    const auto undoStart = std::chrono::steady_clock::now();
    Commander->Undo();
    QApplication::processEvents();
    undo = Since(undoStart);
    if (CountNotices(*AllData->GetNoticeRoot()) != before) State.SkipWithError("undo lost notes");
  }
  State.counters["selected"] = selected;
  State.counters["notes_left"] = left;
  State.counters["undo_ms"] = undo;
  Commander->Clear();
}
BENCHMARK(BM_SelectAllDeleteAndUndo100k)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
