// SPDX-License-Identifier: GPL-3.0-or-later
// One writer per file, as the user meets it: the lock an open document keeps beside its file
// and gives up, the question when another program (here or on another computer) holds the file,
// the read-only document that offers no change and no Save but Save as, read-only media, and
// things at the lock's name that are no lock.

#include "app/uMain.h"
#include "app/uQVProgram.h"
#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "editor/actions/RVdmActions.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "helpers/uTwoNotes.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "safety/uQVFileLock.h"
#include "safety/uQVLockOwner.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeProps.h"
#include "trees/uQVTreeView.h"
#include "uDialogAnswerer.h"
#include "uTestFileSystem.h"
#include "uTestProgram.h"
#include "windows/uFileLockDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TChoice = TFileLockDialog::TChoice;

// Answers the lock question with the choices given, in order, and every other message box
// with OK; records the texts of both.
class TAnswerer {
public:
  // Choices are used one per lock question, in the order they were queued; once the queue is
  // empty, every further question is answered with Cancel.
  void Expect(TChoice Choice) { FChoices.push_back(Choice); }
  // Questions holds each lock question's text and informative text, joined by a newline; Messages
  // holds the text of every other box.
  QStringList Questions, Messages;
  // Boxes shown while the busy cursor was up: the user could not tell they are asked.
  int AskedWhileBusy = 0;

private:
  std::deque<TChoice> FChoices;
  // Every makes the answerer handle each message box shown during its lifetime, not only the first
  // one.
  TDialogAnswerer<QMessageBox> FBoxes{[this](QMessageBox* Box) { Answer(Box); },
                                      TDialogAnswerer<QMessageBox>::Every};

  void Answer(QMessageBox* Box) {
    // A set override cursor means the busy cursor was up when the box appeared.
    if (QApplication::overrideCursor()) ++AskedWhileBusy;
    auto* question = qobject_cast<TFileLockDialog*>(Box);
    if (!question) {
      Messages << Box->text();
      // A box without an Ok button is rejected, so every box is closed and none blocks the test.
      Box->button(QMessageBox::Ok) ? Box->button(QMessageBox::Ok)->click() : Box->reject();
      return;
    }
    Questions << question->text() + '\n' + question->informativeText();
    // The queued choice picks which of the three buttons is clicked.
    const TChoice choice = FChoices.empty() ? TChoice::Cancel : FChoices.front();
    if (!FChoices.empty()) FChoices.pop_front();
    (choice == TChoice::ReadOnly ? question->btnReadOnly
     : choice == TChoice::Anyway ? question->btnAnyway
                                 : question->btnCancel)
        ->click();
  }
};

// A missing or unreadable file reads as "(none)", which tells it apart from a file that exists and
// is empty.
QByteArray Bytes(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The number of a process that has ended.
qint64 GonePid() {
  // The child exits at once, and waitpid reaps it, so its process number names no live process
  // unless the system hands it out again.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Adds to the test program a real helper process whose number can stand in a lock written by
// another running program.
class TProgram : public TTestProgram {
public:
  // Stops the program first, then kills the helper if it still runs, so that no sleep process
  // outlives the test.
  ~TProgram() {
    Stop();
    if (FHolder.state() != QProcess::NotRunning) {
      FHolder.kill();
      FHolder.waitForFinished();
    }
  }
  QString Path(const QString& Name) const { return HomePath(Name); }
  // Writes the TwoNotes document under Name in the test home and returns its path.
  QString Document(const QString& Name) const { return WriteDocument(Name, TwoNotes); }
  // The lock lies beside the document, under a hidden name: for "a.qvx" it is ".a.qvx.lock".
  static QString LockOf(const QString& Document) {
    return QString::fromStdString(TQVFileLock::LockPathFor(Document.toStdString()));
  }
  // A lock of a program that runs on this computer, started at a known time.
  TQVLockOwner Running() {
    // The helper sleeps for sixty seconds, so its process number stays alive for the length of a
    // test.
    FHolder.start("sleep", {"60"});
    FHolder.waitForStarted();
    // Starting from this process's owner keeps every computer-related field this computer's own;
    // only the user, the process number, the times and the token are changed.
    TQVLockOwner owner = ThisProcessOwner();
    owner.User = "anna";
    owner.Pid = FHolder.processId();
    owner.Start = 0;
    owner.Time = 1714558830;
    owner.Token = "theirs";
    return owner;
  }
  // A lock written on another computer: its process number means nothing here.
  static TQVLockOwner OnAnotherComputer() {
    TQVLockOwner owner;
    owner.User = "bert";
    owner.Host = "laptop";
    // None of these values are taken from this computer, and the process number is one of a
    // process that has ended.
    owner.Machine = "0123456789abcdef0123456789abcdef";
    owner.Boot = "another-boot";
    owner.Pid = GonePid();
    owner.Time = 1714558830;
    owner.Token = "theirs";
    return owner;
  }
  // Writes Owner in the format that FormatLock produces. A failed QVERIFY here leaves only this
  // helper, not the calling test.
  static void WriteLock(const QString& Document, const TQVLockOwner& Owner) {
    QFile file(LockOf(Document));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(FormatLock(Owner)));
  }
  static std::optional<TQVLockOwner> LockOnDisk(const QString& Document) {
    return TQVFileLock::ReadLock(LockOf(Document).toStdString());
  }
  // The process number alone would also match a lock written with ThisProcessOwner; the token must
  // equal the one the session's lock holds as well.
  static bool LockIsOurs(const QString& Document) {
    const std::optional<TQVLockOwner> owner = LockOnDisk(Document);
    return owner && owner->Pid == getpid() && owner->Token == Session().Lock().Owner().Token;
  }

private:
  QProcess FHolder;
};

// Everything that would change a read-only document is off, everything that only looks is on.
void VerifyReadOnlyWindow(TffMain& Main) {
  // Save is off but Save as stays on, because saving under a new name is the way out of read-only.
  QVERIFY(!Main.acFileSave->isEnabled());
  QVERIFY(Main.acFileSaveAs->isEnabled());
  // Each of these note commands would change the tree or its history.
  for (QAction* action :
       {ffDMNote->acNoteNewMain, ffDMNote->acNoteNewSub, ffDMNote->acNoteDelete,
        ffDMNote->acNoteMoveUp, ffDMNote->acNoteMoveDown, ffDMNote->acNoteMoveLeft,
        ffDMNote->acNoteMoveRight, ffDMNote->acNotePaste, ffDMNote->acNoteUndo,
        ffDMNote->acNoteRedo, ffDMNote->acNoteDone})
    QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
  // These commands only copy, search, expand or show, so they stay usable.
  for (QAction* action : {ffDMNote->acNoteCopy, ffDMNote->acNoteSearch, ffDMNote->acNoteExpandALL,
                          ffDMNote->acNoteShowProps})
    QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
  TRichViewEdit* edit = Main.Editor->RichViewEdit1;
  QVERIFY(edit->isReadOnly());
  QVERIFY(!Main.Editor->cmbFont->isEnabled());
  TrvActions& actions = *Main.Editor->Actions;
  for (QAction* action : {actions.rvActionFontBold1, actions.rvActionPaste1,
                          actions.rvActionInsertTable1, actions.rvActionReplace1})
    QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
  for (QAction* action : {actions.rvActionFind1, actions.rvActionSelectAll1})
    QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
  // The panel shows the note's dates but takes no change.
  QVERIFY(!ffTreeProps->TabTask->isEnabled());
  QVERIFY(!ffTreeProps->TabProperties->isEnabled());
  QVERIFY(!ffTreeProps->TabIcons->isEnabled());
  QVERIFY(ffTreeProps->TabInfo->isEnabled());
  // The tree neither renames in place nor moves by dragging.
  TQVNode* node = ffTreeNotes->FirstNode();
  // The model's flags for the first note must allow neither renaming in place nor dragging or
  // dropping.
  const Qt::ItemFlags flags = ffTreeNotes->Model().flags(ffTreeNotes->Model().IndexOf(node));
  QVERIFY(!(flags & (Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled)));
  // A drag over the tree is refused as well.
  QVERIFY(!ffTreeNotes->TreeDragOver(ffTreeNotes->Tree, QPoint(-1, 0)));
}

} // namespace

class TestFileLocks : public QObject {
  Q_OBJECT
private slots:
  void anOpenDocumentKeepsItsLockUntilItIsReplacedOrClosed() {
    TAnswerer answers;
    TProgram program;
    const QString a = program.Document("a.qvx"), b = program.Document("b.qvx");
    program.Start({a});
    QVERIFY(TProgram::LockIsOurs(a));
    QCOMPARE(TProgram::LockOf(a), program.Path(".a.qvx.lock"));
    // Loading another file gives up the lock of the file it replaces.
    program.Main->LoadFile(b.toStdString());
    QVERIFY(!QFile::exists(TProgram::LockOf(a)));
    QVERIFY(TProgram::LockIsOurs(b));
    // The same file again keeps its lock.
    program.Main->LoadFile(b.toStdString());
    QVERIFY(TProgram::LockIsOurs(b));
    // A new document has no file, so the lock of the old one is given up.
    program.Main->acFileNew->trigger();
    QVERIFY(!QFile::exists(TProgram::LockOf(b)));
    program.Main->LoadFile(b.toStdString());
    QVERIFY(TProgram::LockIsOurs(b));
    // Closing the main window gives up the lock.
    program.Main->close();
    QVERIFY(!QFile::exists(TProgram::LockOf(b)));
    program.Stop();
    // A start over a lock that an earlier run, killed, left behind: taken over without a word.
    TQVLockOwner killed = ThisProcessOwner();
    killed.Pid = GonePid();
    killed.Start = 0;
    TProgram::WriteLock(b, killed);
    program.Start({b});
    QVERIFY(TProgram::LockIsOurs(b));
    QVERIFY(!AllData->ReadOnly);
    program.Stop();
    QVERIFY(!QFile::exists(TProgram::LockOf(b)));
    // The whole sequence, including the takeover of the stale lock, showed no question and no
    // message.
    QVERIFY(answers.Questions.isEmpty());
    QVERIFY(answers.Messages.isEmpty());
  }

  void anotherProgramsLockAsksAndIsLeftAsItWas_data() {
    QTest::addColumn<bool>("here");
    QTest::addColumn<int>("choice");
    // Six rows: two places of the holder times three answers. The choice is stored as an int and
    // cast back with TChoice(choice).
    for (const bool here : {true, false})
      for (const TChoice choice : {TChoice::ReadOnly, TChoice::Anyway, TChoice::Cancel})
        QTest::addRow("%s, %s", here ? "this computer" : "another computer",
                      choice == TChoice::ReadOnly ? "read-only"
                      : choice == TChoice::Anyway ? "anyway"
                                                  : "cancel")
            << here << int(choice);
  }
  void anotherProgramsLockAsksAndIsLeftAsItWas() {
    QFETCH(bool, here);
    QFETCH(int, choice);
    TAnswerer answers;
    TProgram program;
    const QString held = program.Document("held.qvx"), mine = program.Document("mine.qvx");
    const TQVLockOwner holder = here ? program.Running() : TProgram::OnAnotherComputer();
    TProgram::WriteLock(held, holder);
    // The other program's lock is kept byte for byte to prove it stays untouched.
    const QByteArray lockBefore = Bytes(TProgram::LockOf(held));
    program.Start({mine});
    answers.Expect(TChoice(choice));
    program.Main->LoadFile(held.toStdString());

    QCOMPARE(answers.Questions.size(), 1);
    // The question must appear after the busy cursor is gone.
    QCOMPARE(answers.AskedWhileBusy, 0);
    const QString question = answers.Questions[0];
    QVERIFY2(question.startsWith("\"held.qvx\" is open in another program: "),
             qPrintable(question));
    QVERIFY(question.contains(QString::fromStdString(holder.User)));
    QVERIFY(question.contains(QString::fromStdString(holder.Host)));
    QVERIFY(question.contains(QString::number(holder.Pid)));
    QVERIFY(question.contains("2024"));
    QVERIFY(question.contains("Open it read-only, or open it anyway?"));
    switch (TChoice(choice)) {
    case TChoice::Cancel:
      // Cancel keeps the document that was open before, together with its lock.
      QCOMPARE(QString::fromStdString(AllData->FileName), mine);
      QVERIFY(TProgram::LockIsOurs(mine));
      QVERIFY(!AllData->ReadOnly);
      QCOMPARE(Bytes(TProgram::LockOf(held)), lockBefore);
      break;
    case TChoice::ReadOnly:
      QCOMPARE(QString::fromStdString(AllData->FileName), held);
      QVERIFY(AllData->ReadOnly);
      QCOMPARE(program.Main->windowTitle(), "Quillery - " + held + " (read-only)");
      VerifyReadOnlyWindow(*program.Main);
      // Read-only replaces mine.qvx, so its lock goes, and no lock of ours is written for
      // held.qvx.
      QVERIFY(!QFile::exists(TProgram::LockOf(mine)));
      QCOMPARE(Bytes(TProgram::LockOf(held)), lockBefore);
      break;
    case TChoice::Anyway:
      QCOMPARE(QString::fromStdString(AllData->FileName), held);
      QVERIFY(!AllData->ReadOnly);
      QVERIFY(program.Main->acFileSave->isEnabled());
      // Anyway writes our lock in place of the other program's.
      QVERIFY(TProgram::LockIsOurs(held));
      break;
    }
    program.Stop();
    // Closing gives up only a lock of our own.
    QCOMPARE(QFile::exists(TProgram::LockOf(held)), TChoice(choice) != TChoice::Anyway);
    if (TChoice(choice) != TChoice::Anyway) QCOMPARE(Bytes(TProgram::LockOf(held)), lockBefore);
    QVERIFY(answers.Messages.isEmpty());
  }

  void aReadOnlyDocumentChangesNothingAndSavesOnlyUnderAnotherName() {
    TAnswerer answers;
    TProgram program;
    const QString held = program.Document("held.qvx");
    TProgram::WriteLock(held, TProgram::OnAnotherComputer());
    const QByteArray fileBefore = Bytes(held), lockBefore = Bytes(TProgram::LockOf(held));
    answers.Expect(TChoice::ReadOnly);
    program.Start({held});
    QVERIFY(AllData->ReadOnly);
    QVERIFY(answers.Questions.size() == 1);

    // Whatever the user tries: typing, a command, Save, closing.
    TRichViewEdit* edit = program.Main->Editor->RichViewEdit1;
    edit->setFocus();
    QTest::keyClicks(edit, "typed");
    // Typed keys never reach the read-only editor.
    QVERIFY(!edit->toPlainText().contains("typed"));
    // A command issued straight to the Commander changes nothing either: the root keeps the two
    // notes of TwoNotes and the document stays unmodified.
    Commander->Execute(std::make_unique<TQVTreeCreateCmd>(AllData->GetNoticeRoot()->ID));
    ffDMNote->acNoteNewMain->trigger();
    program.Main->acFileSave->trigger();
    QVERIFY(!AllData->GetModified());
    QCOMPARE(AllData->GetNoticeRoot()->GetChildList()->Children.Count(), std::size_t(2));
    // Found and copied: looking is no change.
    edit->selectAll();
    QVERIFY(program.Main->Editor->Actions->rvActionCopy1->isEnabled());

    // Save as under the file's own name is refused, and says who holds it.
    QString answer = held;
    // The lambda captures answer by reference, so changing answer below changes the name the next
    // Save as receives.
    TffMain::SetFileDialog([&answer](const QString&, const QString&) { return answer; });
    program.Main->acFileSaveAs->trigger();
    QCOMPARE(answers.Messages.size(), 1);
    QVERIFY2(answers.Messages[0].startsWith("\"held.qvx\" is open in another program: bert on the "
                                            "computer laptop"),
             qPrintable(answers.Messages[0]));
    QVERIFY(answers.Messages[0].endsWith("Choose another name, or close the file in the other "
                                         "program first."));
    // After the refusal the document is still read-only and its file is unchanged.
    QVERIFY(AllData->ReadOnly);
    QCOMPARE(Bytes(held), fileBefore);

    // Save as under a new name: the document is bound to it, holds its lock, may change again.
    answer = program.Path("copy.qvx");
    program.Main->acFileSaveAs->trigger();
    // The hook is cleared so that no later dialog receives this answer.
    TffMain::SetFileDialog({});
    QCOMPARE(QString::fromStdString(AllData->FileName), answer);
    QVERIFY(!AllData->ReadOnly);
    QVERIFY(TProgram::LockIsOurs(answer));
    QCOMPARE(program.Main->windowTitle(), "Quillery - " + answer);
    QVERIFY(program.Main->acFileSave->isEnabled());
    QVERIFY(ffDMNote->acNoteNewMain->isEnabled());
    QVERIFY(!edit->isReadOnly());
    QVERIFY(ffTreeProps->TabTask->isEnabled());
    QCOMPARE(Bytes(held), fileBefore);
    // Binding the document to the copy leaves the other program's file and lock as they were.
    QCOMPARE(Bytes(TProgram::LockOf(held)), lockBefore);
    QCOMPARE(answers.Messages.size(), 1);
  }

  void aFileHeldElsewhereIsNotOverwrittenBySaveAs() {
    TAnswerer answers;
    TProgram program;
    const QString mine = program.Document("mine.qvx"), held = program.Document("held.qvx");
    TProgram::WriteLock(held, program.Running());
    const QByteArray fileBefore = Bytes(held);
    program.Start({mine});
    ffDMNote->acNoteNewMain->trigger();
    // The new note makes the document modified before Save as is tried.
    QVERIFY(AllData->GetModified());
    TffMain::SetFileDialog([&held](const QString&, const QString&) { return held; });
    program.Main->acFileSaveAs->trigger();
    TffMain::SetFileDialog({});
    QCOMPARE(answers.Messages.size(), 1);
    QVERIFY(answers.Messages[0].contains("anna"));
    QCOMPARE(Bytes(held), fileBefore);
    // The refused Save as leaves the document on mine.qvx, still modified, and still holding its
    // own lock.
    QCOMPARE(QString::fromStdString(AllData->FileName), mine);
    QVERIFY(AllData->GetModified());
    QVERIFY(TProgram::LockIsOurs(mine));
  }

  void aStartOnAHeldFileThatIsCancelledShowsANewDocument() {
    TAnswerer answers;
    TProgram program;
    const QString held = program.Document("held.qvx");
    TProgram::WriteLock(held, TProgram::OnAnotherComputer());
    answers.Expect(TChoice::Cancel);
    program.Start({held});
    QCOMPARE(answers.Questions.size(), 1);
    QVERIFY(AllData->FileName.empty());
    // After the cancel, a fresh document with a note root and a first node is on show instead.
    QVERIFY(AllData->GetNoticeRoot() && ffTreeNotes->FirstNode());
    QVERIFY(!AllData->ReadOnly);
  }

  void whatIsNoLockAsksWithoutNamingAHolderAndIsNeverRemoved_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    QTest::newRow("link") << "link";
    QTest::newRow("text") << "text";
  }
  void whatIsNoLockAsksWithoutNamingAHolderAndIsNeverRemoved() {
    QFETCH(QString, kind);
    TAnswerer answers;
    TProgram program;
    const QString doc = program.Document("doc.qvx"), target = program.Path("target");
    const QString lock = TProgram::LockOf(doc);
    // An empty target file. The link case points the lock's name at it, and it must stay empty.
    QFile(target).open(QIODevice::WriteOnly);
    if (kind == "directory") QVERIFY(QDir().mkdir(lock));
    if (kind == "link") QVERIFY(QFile::link(target, lock));
    if (kind == "text") {
      QFile file(lock);
      file.open(QIODevice::WriteOnly);
      file.write("locked by me\n");
    }
    // Nothing at the lock's name counts as a holder, yet the user is asked, and here answers
    // Anyway.
    answers.Expect(TChoice::Anyway);
    program.Start({doc});
    QCOMPARE(answers.Questions.size(), 1);
    QVERIFY2(answers.Questions[0].startsWith("\"doc.qvx\" may be open in another program: beside "
                                             "it lies \".doc.qvx.lock\""),
             qPrintable(answers.Questions[0]));
    QVERIFY(!AllData->ReadOnly);
    // Open anyway: our lock takes the place of a file or a link, never of a directory.
    QCOMPARE(TProgram::LockIsOurs(doc), kind != "directory");
    ffDMNote->acNoteNewMain->trigger();
    // The save succeeds in every case.
    program.Main->acFileSave->trigger();
    QVERIFY(!AllData->GetModified());
    program.Stop();
    QCOMPARE(QFileInfo(lock).isDir(), kind == "directory");
    // On Stop our lock is removed, and with it what it replaced; only a directory is still there.
    QCOMPARE(QFileInfo::exists(lock), kind == "directory");
    // Still empty: our lock replaced the link instead of writing through it.
    QCOMPARE(Bytes(target), QByteArray());
    QVERIFY(answers.Messages.isEmpty());
  }

  void aFileOnReadOnlyMediaOpensReadOnlyWithAMessage() {
    TAnswerer answers;
    TProgram program;
    QVERIFY(QDir().mkdir(program.Path("media")));
    const QString doc = program.Document("media/doc.qvx");
    std::optional<TTestMount> mount;
    // Permission bits do not stop root, so as root the folder is mounted read-only in a private
    // mount; otherwise the file and its folder lose their write permission.
    if (geteuid() == 0) {
      if (!PrivateMountsAvailable()) QSKIP("no way to make a folder read-only here");
      mount.emplace(TTestMount::ReadOnly(program.Path("media").toStdString()));
      if (!mount->Ok()) QSKIP("no way to make a folder read-only here");
    } else {
      QFile(doc).setPermissions(QFile::ReadOwner);
      QFile(program.Path("media")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    program.Start({doc});
    QCOMPARE(QString::fromStdString(AllData->FileName), doc);
    QVERIFY(AllData->ReadOnly);
    QVERIFY(answers.Questions.isEmpty());
    QCOMPARE(answers.Messages.size(), 1);
    QVERIFY2(answers.Messages[0].startsWith("\"doc.qvx\" is opened read-only: no lock can be made "
                                            "in its folder ("),
             qPrintable(answers.Messages[0]));
    VerifyReadOnlyWindow(*program.Main);
    program.Stop();
    // Gives the folder its write permission back once the program has stopped.
    if (geteuid() != 0)
      QFile(program.Path("media"))
          .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void aWritableFileInAFolderThatTakesNoNewFilesOpensAsBefore() {
    TAnswerer answers;
    TProgram program;
    QVERIFY(QDir().mkdir(program.Path("closed")));
    const QString doc = program.Document("closed/doc.qvx");
    const std::string folder = program.Path("closed").toStdString();
    // Permission bits do not stop root; the immutable attribute does.
    if (geteuid() != 0)
      chmod(folder.c_str(), 0500);
    else if (!SetImmutable(folder, true))
      QSKIP("no way to make a folder take no new files here");
    program.Start({doc});
    QVERIFY(!AllData->ReadOnly);
    // No lock could be made, yet the document is not read-only, because the file itself is still
    // writable.
    QVERIFY(!Session().Lock().Held());
    ffDMNote->acNoteNewMain->trigger();
    program.Main->acFileSave->trigger();
    // The result is taken before the folder is restored, and checked only afterwards, because a
    // failed QVERIFY returns at once and would leave the folder closed.
    const bool saved = !AllData->GetModified();
    program.Stop();
    if (geteuid() != 0)
      chmod(folder.c_str(), 0700);
    else
      SetImmutable(folder, false);
    QVERIFY(saved);
    QVERIFY(answers.Questions.isEmpty());
    QVERIFY(answers.Messages.isEmpty());
  }

  void theCaptionSaysReadOnlyInTheProgramsLanguage() {
    TAnswerer answers;
    TProgram program;
    const QString held = program.Document("held.qvx");
    TProgram::WriteLock(held, TProgram::OnAnotherComputer());
    answers.Expect(TChoice::ReadOnly);
    program.Start({held});
    // Localizing again re-titles the window in German; English is restored afterwards for the
    // tests that follow.
    Language->Code = "DEU";
    LocalizeForms();
    QCOMPARE(program.Main->windowTitle(), "Quillery - " + held + " (schreibgeschützt)");
    Language->Code = "ENG";
    LocalizeForms();
  }
};

QTEST_MAIN(TestFileLocks)
#include "tst_file_locks.moc"
