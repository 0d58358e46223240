// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uMergeInto.h"

#include "app/uMain.h"
#include "app/uSessionQuestions.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVEventFIFO.h"
#include "core/uQVLog.h"
#include "model/uController.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "session/uQVDocumentSession.h"
#include "session/uQVMergeBase.h"
#include "session/uQVMergeCommand.h"
#include "settings/uQVSettings.h"
#include "windows/uQVMergeReport.h"

#include <QFileInfo>
#include <QPointer>
#include <filesystem>
#include <system_error>

namespace {

constexpr TQVTexts Text = DialogTexts("MergeWindows");

QPointer<TQVMergeReport> Report;
// The document the report lists the notes of: another one opened since has other notes under
// those identifiers.
const TQVAllData* Reported = nullptr;

// Reading another document through a session of its own sets the identifier counters to that
// document's; the open document's come back (the merge then sets them beyond all three).
class TCountersKept {
public:
  TCountersKept() {
    if (Controller) {
      FPositive = Controller->Generator.LastPositive;
      FNegative = Controller->Generator.LastNegative;
    }
  }
  ~TCountersKept() {
    if (Controller)
      Controller->Generator.SetCounters(std::max(FPositive, Controller->Generator.LastPositive),
                                        std::min(FNegative, Controller->Generator.LastNegative));
  }
  void Restore() {
    if (Controller) Controller->Generator.SetCounters(FPositive, FNegative);
  }

private:
  std::int32_t FPositive = 0, FNegative = 0;
};

void SelectNote(int ID) {
  TQVBaseData* note = AllData ? AllData->FindByID(ID) : nullptr;
  if (!note || !note->IsNotice()) return;
  PostEvent(TQVEvent(evStoreNote, nullptr));
  // As Go to note does: the notes page comes to the front with the note focused.
  PostEvent(TQVEvent(evGotoItem, note));
}

void ShowReport(TffMain& Main, const TQVMergeResult& Result, const std::string& Theirs) {
  if (!Report) {
    Report = new TQVMergeReport(&Main);
    QObject::connect(Report, &TQVMergeReport::NoteChosen, &Main, [](int ID) {
      if (AllData && AllData == Reported)
        SelectNote(ID);
      else
        Report->close();
    });
  }
  Reported = &Session().Data();
  Report->Show(Result, Session().Data(), QFileInfo(QStr(Theirs)).fileName());
}

} // namespace

TQVMergeReport* MergeReport() {
  return Report;
}

bool MergeIntoDocument(TffMain& Main, const std::string& Theirs, TQVMergeFrom From) {
  TQVDocumentSession& session = Session();
  if (session.ReadOnly()) return false;
  // What was typed belongs to the note: it is part of this document's version.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  const std::int32_t focused = Main.CurrentNote ? Main.CurrentNote->ID : 0;
  TSessionQuestions questions(Main);
  TCountersKept counters;
  TQVDocumentSession reader;
  reader.SetQuestions(&questions);
  TQVMergeBase base;
  try {
    TWaitCursor cursor;
    TQVOpenRequest request;
    request.FileName = Theirs;
    request.Mode = TQVOpenMode::ReadOnly;
    if (reader.Open(request) == TQVOpenResult::Cancelled) return false;
    base = FindMergeBase(session.FileName(), session.Data(), reader.Data(), &questions);
  } catch (const std::exception& error) {
    AddLogLine("Merge failed", error.what());
    counters.Restore();
    ShowError(Main.OpenErrorText + QChar('\n') + QString::fromUtf8(error.what()));
    return false;
  }
  counters.Restore();
  AddLogLine("Merge base", base.Path.empty() ? std::string("none") : base.Path);

  // The copy is kept among the older versions before anything can remove it.
  bool copyKept = false;
  if (From == TQVMergeFrom::ConflictCopy) {
    session.Options.KeepVersions = Settings ? Settings->KeepVersions : 0;
    copyKept = session.KeepAsVersion(Theirs).VersionProblem == TQVVersionProblem::None;
  }

  auto command = std::make_unique<TQVMergeCmd>(base.Data(), reader.Data(), TQVMergeOptions{});
  TQVMergeCmd* merge = command.get();
  try {
    TWaitCursor cursor;
    session.Commands().Execute(std::move(command));
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
    return false;
  }
  if (session.Commands().UndoList.empty() || session.Commands().UndoList.back().get() != merge)
    return false;
  const TQVMergeResult result = merge->Result();
  if (From == TQVMergeFrom::ChangedFile) {
    // The other version is in the document now: the next save replaces it without asking.
    session.Data().FileStamp = reader.Data().FileStamp;
  }
  if (focused != 0) SelectNote(focused);

  if (From == TQVMergeFrom::ConflictCopy) {
    try {
      Main.acFileSaveExecute();
    } catch (const std::exception& error) {
      ShowError(QString::fromUtf8(error.what()));
    }
    // Saved (the session reads back every file it writes) and still the same document.
    const bool saved = !session.Data().GetModified() && !session.FileName().empty();
    if (saved && copyKept) {
      std::error_code ignored;
      std::filesystem::remove(Theirs, ignored);
    } else if (!saved) {
      ShowInfo(Text("N60").arg(QFileInfo(QStr(Theirs)).fileName()));
    }
  }
  if (result.Conflicts()) ShowInfo(Text("N50"));
  ShowReport(Main, result, Theirs);
  return true;
}
