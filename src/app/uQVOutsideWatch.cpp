// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uQVOutsideWatch.h"

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "core/uQVPath.h"
#include "model/uFileQVX.h"
#include "model/uQVAllData.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "safety/uQVConflictCopies.h"
#include "safety/uQVDiskCheck.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "windows/uQVConflictCopiesDialog.h"
#include "windows/uQVSaveConflictBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>
#include <ctime>
#include <set>
#include <utility>

namespace {

constexpr TQVTexts Text = MessageTexts("Outside");

// One per main window, its child.
class TQVOutsideWatch : public QObject {
public:
  explicit TQVOutsideWatch(TffMain& Main) : QObject(&Main), FMain(Main) {
    setObjectName("OutsideWatch");
    FClock.start();
    // Where no watch reaches (network folders, a watch the system refused): a look now and
    // then, which costs a stat.
    FPoll.setInterval(2000);
    connect(&FPoll, &QTimer::timeout, this, [this] { Look(); });
    FPoll.start();
    FSoon.setSingleShot(true);
    connect(&FSoon, &QTimer::timeout, this, [this] { Look(); });
    // A watch fires for every step of a write and for every file of the folder; a moment
    // later one look sees the result.
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { LookSoon(300); });
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { LookSoon(300); });
  }

  void DocumentLoaded() {
    Follow(true);
    if (!FPath.empty()) FOfferCopies = true;
    LookSoon(0);
  }

  TQVSaveCheck BeforeSave(std::string& FileName) {
    if (!AllData || FileName != AllData->FileName || !AllData->FileStamp.Known())
      return TQVSaveCheck::Save;
    TQVDiskCheck check;
    {
      TWaitCursor cursor;
      check = CheckFileOnDisk(FileName, AllData->FileStamp, true);
    }
    switch (check.State) {
    case TQVDiskState::Unchanged:
      // Rewritten unchanged by somebody: the file as it is now is the one this save replaces.
      AllData->FileStamp = check.Disk;
      return TQVSaveCheck::Save;
    case TQVDiskState::Gone:
      if (FToldGone != FileName) ShowInfo(Text("N41").arg(QStr(FileName)));
      return TQVSaveCheck::AskName;
    case TQVDiskState::Changed:
      break;
    }
    switch (AskSaveOverChangedFile(QStr(FileName), &FMain)) {
    case TQVSaveConflictAnswer::Overwrite:
      return TQVSaveCheck::Save;
    case TQVSaveConflictAnswer::SaveCopy:
      FileName = ConflictCopyName(FileName, std::time(nullptr));
      return TQVSaveCheck::Save;
    case TQVSaveConflictAnswer::Cancel:
      break;
    }
    return TQVSaveCheck::Cancel;
  }

  void OpenAsNew(const std::string& Path) {
    // A copy that does not read leaves the window as it is, rather than empty.
    if (const QString why = WhyUnreadable(Path); !why.isEmpty()) {
      ShowError(FMain.OpenErrorText + QChar('\n') + why);
      return;
    }
    if (!FMain.CheckSave()) return;
    // Unsaved and bound to no file: closing the window asks, Save asks for a name, and it is
    // no recent file of the user's.
    FMain.LoadFile(Path, /*AsNewDocument=*/true);
  }

private:
  TffMain& FMain;
  QFileSystemWatcher FWatcher;
  QTimer FPoll, FSoon;
  QElapsedTimer FClock;
  TQVDiskMonitor FMonitor;
  // The file watched, and which file on disk the watch sits on.
  std::string FPath;
  TQVFileIdentity FWatched;
  // The file whose going the user has heard of.
  std::string FToldGone;
  bool FOfferCopies = false;
  // Copies offered and dismissed, with their times: a copy that changes is offered again.
  std::set<std::pair<std::string, std::time_t>> FDismissed;

  void LookSoon(int Milliseconds) {
    if (!FSoon.isActive() || FSoon.remainingTime() > Milliseconds) FSoon.start(Milliseconds);
  }

  // Watches the document's file; Reset forgets what was seen of it (another document).
  void Follow(bool Reset) {
    const std::string path = AllData ? AllData->FileName : std::string();
    if (Reset || path != FPath) {
      FMonitor.Forget();
      FToldGone.clear();
      FOfferCopies = false;
    }
    if (path != FPath) {
      if (!FWatcher.files().isEmpty()) FWatcher.removePaths(FWatcher.files());
      if (!FWatcher.directories().isEmpty()) FWatcher.removePaths(FWatcher.directories());
      FWatched = {};
      FPath = path;
    }
    if (FPath.empty()) return;
    const QString folder = QStr(FolderOf(FPath));
    if (!FWatcher.directories().contains(folder)) FWatcher.addPath(folder);
    // A file replaced by another keeps its name, not its watch: the watch goes to the new one.
    const TQVFileIdentity now = IdentityOf(FPath);
    if (now == FWatched) return;
    if (!FWatcher.files().isEmpty()) FWatcher.removePaths(FWatcher.files());
    FWatched = {};
    if (now.Known() && FWatcher.addPath(QStr(FPath))) FWatched = now;
  }

  // Why Path does not read as a data file; empty when it does.
  static QString WhyUnreadable(const std::string& Path) {
    try {
      TWaitCursor cursor;
      TQVXmlDocument probe;
      TQVFileOperation::LoadCompressed(probe, Path);
      return QString();
    } catch (const EQVError& error) {
      AddLogLine("Open failed", error.what());
      return QStr(error.what());
    }
  }

  bool DocumentModified() const {
    return (AllData && AllData->GetModified()) || FMain.EditorModified();
  }

  void Look() {
    Follow(false);
    if (FPath.empty() || !AllData) return;
    // Never into the middle of a command or of another question: the next look asks.
    if (IsBusy() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
      LookSoon(500);
      return;
    }
    if (FOfferCopies) {
      FOfferCopies = false;
      OfferCopies();
      return;
    }
    const TQVDiskMonitor::TNews news = FMonitor.Look(FPath, AllData->FileStamp, FClock.elapsed());
    if (news == TQVDiskMonitor::TNews::Changed) Changed();
    if (news == TQVDiskMonitor::TNews::Gone) Gone();
    if (FMonitor.Pending()) LookSoon(static_cast<int>(TQVDiskMonitor::SettleTime) + 50);
  }

  void Changed() {
    const std::string path = FPath;
    FToldGone.clear();
    if (DocumentModified()) {
      ShowInfo(Text("N20").arg(QStr(path)));
      return;
    }
    // A new version that does not read must not take the place of the one shown; the
    // document is then the only good version, and closing the window asks to save it.
    if (const QString why = WhyUnreadable(path); !why.isEmpty()) {
      AllData->SetOwnModified(true);
      ShowInfo(Text("N50").arg(QStr(path), why));
      return;
    }
    if (!AskYesNo(Text("N10").arg(QStr(path)))) return;
    // The question waited for the user: only an unchanged window at the same file reloads.
    if (!AllData || AllData->FileName != path || DocumentModified()) return;
    FMain.LoadFile(path);
  }

  void Gone() {
    FToldGone = FPath;
    // Now this window holds the only copy: closing it asks to save.
    AllData->SetOwnModified(true);
    ShowInfo(Text("N40").arg(QStr(FPath)));
  }

  void OfferCopies() {
    std::vector<TQVConflictCopy> copies = FindConflictCopies(FPath);
    std::erase_if(copies, [this](const TQVConflictCopy& Copy) {
      return FDismissed.count({Copy.Path, Copy.Modified}) > 0;
    });
    if (copies.empty()) return;
    const QString chosen = AskConflictCopy(QStr(FPath), copies, &FMain);
    if (chosen.isEmpty()) {
      for (const TQVConflictCopy& copy : copies)
        FDismissed.insert({copy.Path, copy.Modified});
      return;
    }
    OpenAsNew(StdStr(chosen));
  }
};

TQVOutsideWatch& WatchOf(TffMain& Main) {
  // Goes with its window; a test's next window gets a new one.
  static QPointer<TQVOutsideWatch> watch;
  if (!watch || watch->parent() != &Main) watch = new TQVOutsideWatch(Main);
  return *watch;
}

} // namespace

void OutsideDocumentLoaded(TffMain& Main) {
  WatchOf(Main).DocumentLoaded();
}

TQVSaveCheck OutsideBeforeSave(TffMain& Main, std::string& FileName) {
  return WatchOf(Main).BeforeSave(FileName);
}

void OpenAsNewDocument(TffMain& Main, const std::string& Path) {
  WatchOf(Main).OpenAsNew(Path);
}
