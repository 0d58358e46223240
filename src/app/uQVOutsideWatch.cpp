// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uQVOutsideWatch.h"

#include "app/uMain.h"
#include "app/uMergeInto.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "core/uQVPath.h"
#include "model/uFileQVX.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentKey.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "safety/uQVConflictCopies.h"
#include "safety/uQVDiskCheck.h"
#include "session/uQVDocumentSession.h"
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

// One per main window, its child; follows the program's document session.
class TQVOutsideWatch : public QObject, public IQVSessionObserver {
public:
  explicit TQVOutsideWatch(TffMain& Main) : QObject(&Main), FMain(Main) {
    setObjectName("OutsideWatch");
    Session().Subscribe(this);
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

  ~TQVOutsideWatch() override {
    if (TQVDocumentSession* session = TQVDocumentSession::Current()) session->Unsubscribe(this);
  }

  void SessionOpened(TQVDocumentSession&) override {
    Follow(true);
    if (!FPath.empty()) FOfferCopies = true;
    LookSoon(0);
  }

  void SessionSaved(TQVDocumentSession&, const TQVSaveResult&) override { Follow(false); }

  void SessionChangedOutside(TQVDocumentSession&, bool Gone) override {
    if (Gone)
      this->Gone();
    else
      Changed();
  }

  bool ToldGone(const std::string& FileName) const { return FToldGone == FileName; }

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
    const std::string path = Session().FileName();
    if (Reset || path != FPath) {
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
    } catch (const EQVNeedsPassword&) {
      // Protected with a password this program does not know yet: opening it asks for it.
      return QString();
    } catch (const EQVError& error) {
      AddLogLine("Open failed", error.what());
      return QStr(error.what());
    }
  }

  bool DocumentModified() const { return Session().Modified() || FMain.EditorModified(); }

  void Look() {
    Follow(false);
    if (FPath.empty()) return;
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
    Session().LookOutside(FClock.elapsed());
    if (Session().OutsidePending()) LookSoon(static_cast<int>(TQVDiskMonitor::SettleTime) + 50);
  }

  void Changed() {
    const std::string path = FPath;
    FToldGone.clear();
    if (DocumentModified()) {
      AskAboutChange(path);
      return;
    }
    // A new version that does not read must not take the place of the one shown; the
    // document is then the only good version, and closing the window asks to save it.
    if (const QString why = WhyUnreadable(path); !why.isEmpty()) {
      Session().Data().SetOwnModified(true);
      ShowInfo(Text("N50").arg(QStr(path), why));
      return;
    }
    if (!AskYesNo(Text("N10").arg(QStr(path)))) return;
    // The question waited for the user: only an unchanged window at the same file reloads.
    if (Session().FileName() != path || DocumentModified()) return;
    FMain.LoadFile(path);
  }

  // The file changed while the window holds unsaved changes: merge (the first choice),
  // overwrite, save as a copy, or leave it to the next save.
  void AskAboutChange(const std::string& Path) {
    const TQVSaveConflictAnswer answer = AskSaveOverChangedFile(QStr(Path), &FMain, true);
    // The question waited for the user: only the same document at the same file goes on.
    if (Session().FileName() != Path) return;
    try {
      switch (answer) {
      case TQVSaveConflictAnswer::Merge:
        MergeIntoDocument(FMain, Path, TQVMergeFrom::ChangedFile);
        break;
      case TQVSaveConflictAnswer::Overwrite:
        // Answered already: the save that follows replaces the file as it is now.
        Session().Data().FileStamp = CheckFileOnDisk(Path, Session().Data().FileStamp, true).Disk;
        FMain.SaveFile(Path, true);
        break;
      case TQVSaveConflictAnswer::SaveCopy:
        FMain.SaveFile(ConflictCopyName(Path, std::time(nullptr)), true);
        break;
      case TQVSaveConflictAnswer::Cancel:
        break;
      }
    } catch (const std::exception& error) {
      // A save refused or failed: the window keeps the document, modified.
      ShowError(QString::fromUtf8(error.what()));
    }
  }

  void Gone() {
    FToldGone = FPath;
    // Now this window holds the only copy: closing it asks to save.
    Session().Data().SetOwnModified(true);
    ShowInfo(Text("N40").arg(QStr(FPath)));
  }

  void OfferCopies() {
    std::vector<TQVConflictCopy> copies = FindConflictCopies(FPath);
    std::erase_if(copies, [this](const TQVConflictCopy& Copy) {
      return FDismissed.count({Copy.Path, Copy.Modified}) > 0;
    });
    if (copies.empty()) return;
    bool merge = false;
    const QString chosen =
        AskConflictCopy(QStr(FPath), copies, &FMain, Session().ReadOnly() ? nullptr : &merge);
    if (chosen.isEmpty()) {
      for (const TQVConflictCopy& copy : copies)
        FDismissed.insert({copy.Path, copy.Modified});
      return;
    }
    if (merge)
      MergeIntoDocument(FMain, StdStr(chosen), TQVMergeFrom::ConflictCopy);
    else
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

void WatchOutside(TffMain& Main) {
  WatchOf(Main);
}

bool OutsideToldGone(TffMain& Main, const std::string& FileName) {
  return WatchOf(Main).ToldGone(FileName);
}

void OpenAsNewDocument(TffMain& Main, const std::string& Path) {
  WatchOf(Main).OpenAsNew(Path);
}
