// SPDX-License-Identifier: GPL-3.0-or-later
// Unsaved work kept while the program runs and offered at the next start: the editor's text
// not stored yet and the tree's changes reach the journal; a save and a close without saving
// remove it; a program that ended without either leaves it, and the next start restores it
// bound to its file, modified, or discards it, or keeps it for later; the dialog says when
// the file changed on disk since; a failure to write is told once.

#include "app/uMain.h"
#include "app/uNoteTextWatch.h"
#include "app/uQVProgram.h"
#include "app/uRecoveryKeeper.h"
#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "helpers/uBoxAnswerer.h"
#include "helpers/uTwoNotes.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVRecoveryList.h"
#include "safety/uQVSafetyPaths.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeProps.h"
#include "uDialogAnswerer.h"
#include "uTestProgram.h"
#include "windows/uQVOptions.h"
#include "windows/uRecoveryDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <cerrno>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, since the
// stream yields no characters.
std::string ReadBytes(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's whole content. The tests use it to change a document on disk by appending a
// single space to what ReadBytes returned.
void WriteBytes(const std::string& FileName, const std::string& Bytes) {
  std::ofstream(FileName, std::ios::binary | std::ios::trunc) << Bytes;
}

// The program, and what the tests do in it.
class TProgram : public TTestProgram {
public:
  // Gives a path under the test program's home folder as a std::string, the form the program's
  // document API takes.
  std::string Path(const QString& Name) const { return HomePath(Name).toStdString(); }
  // Writes the TwoNotes document as two.qvx under the home folder and returns its path. The tests
  // then work with notes 3 and 4 of it.
  std::string WriteTwoNotes() const { return WriteDocument("two.qvx", TwoNotes).toStdString(); }
  // Looks the ID up in the global AllData. The cast assumes the ID belongs to a note, which holds
  // for the IDs 3 and 4 the tests use.
  TQVNotice* Note(int ID) const { return static_cast<TQVNotice*>(AllData->FindByID(ID)); }
  // Focuses the note's node in the notes tree, so the editor shows that note before Type sends
  // keys to it.
  void Select(int ID) const { ffTreeNotes->FocusNode(ffTreeNotes->NodeOfItem(Note(ID))); }
  // Focusing and moving to the end first makes the keys append to the note's existing body. For
  // example, " typed" after "second body" gives "second body typed".
  void Type(const QString& Text) const {
    QTextEdit* edit = Main->Editor->RichViewEdit1;
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, Text);
  }
  // Each entry found in the recovery folder carries its path, its header, its note count and the
  // state of the program that wrote it.
  std::vector<TQVJournalEntry> Journals() const { return ListJournals(RecoveryFolder()); }
  // The journals as if another program that wrote them had ended long ago.
  void EndTheirPrograms() const {
    // Every journal is rebuilt block by block in the order magic, header, base, records, commit.
    // Only the boot of the writing process changes. The rebuilt journal is then stored under a new
    // name, earlier-1.journal, earlier-2.journal and so on, so the next start finds it as left
    // behind by an ended program.
    int n = 0;
    for (const TQVJournalEntry& entry : Journals()) {
      const std::string bytes = ReadBytes(entry.Path);
      TQVJournalContents contents = ReadJournal(bytes);
      TQVJournalHeader header = contents.Header;
      header.Process.Boot = "an earlier boot";
      std::string rewritten(JournalMagic);
      rewritten += EncodeJournalBlock(TQVJournalBlock::Header, EncodeJournalHeader(header));
      // A base block goes back only when the header says there was one. An untitled document's
      // journal has none.
      if (header.HasBase) rewritten += EncodeJournalBlock(TQVJournalBlock::Base, contents.Base);
      // The record blocks are kept in their original order, one block each.
      for (std::string_view records : contents.Records)
        rewritten += EncodeJournalBlock(TQVJournalBlock::Records, records);
      rewritten +=
          EncodeJournalBlock(TQVJournalBlock::Commit, EncodeJournalCommit(contents.Commit));
      // The original file is removed first, so each journal exists only once in the folder, under
      // its new name.
      unlink(entry.Path.c_str());
      WriteBytes(RecoveryFolder() + "earlier-" + std::to_string(++n) + ".journal", rewritten);
    }
  }
};

using TRecoveryAnswer = TDialogAnswerer<TRecoveryDialog>;

// Plain substring test on std::string, used to look for typed words inside stored note text and
// journal text.
bool Contains(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// FailingWrite has pwrite's signature, so it can stand in for the journal writer's write function.
// While WriteFails is set, every call fails the way a full disk does: it returns -1 with errno
// ENOSPC. Otherwise it passes the call through to pwrite.
bool WriteFails = false;
ssize_t FailingWrite(int Fd, const void* Data, std::size_t Size, off_t Offset) {
  if (!WriteFails) return pwrite(Fd, Data, Size, Offset);
  errno = ENOSPC;
  return -1;
}

} // namespace

// Each test slot builds its own TProgram, writes work, and then often stops it and calls
// EndTheirPrograms. A later Start and OfferRecovery then meet that work as a journal left by an
// ended program.
class TestRecovery : public QObject {
  Q_OBJECT
private slots:
  // Work here means text typed into note 3 and a new note created through the Commander, then
  // moved. The journal therefore counts three notes, the file's two plus the new one. After the
  // restore, that new note is checked as note 4's only child.
  void unsavedWorkIsRestoredAtTheNextStart() {
    TProgram program;
    const std::string file = program.WriteTwoNotes();
    program.Start({QString::fromStdString(file)});
    QVERIFY(RecoveryKeeper());
    // Nothing changed: no journal.
    RecoveryKeeper()->WriteNow();
    QVERIFY(program.Journals().empty());

    program.Select(3);
    program.Type("typed not stored");
    Commander->Execute(std::make_unique<TQVTreeCreateCmd>(4));
    AllData->GetNoticeRoot()->GetChildList()->Move(program.Note(4), -1);
    RecoveryKeeper()->WriteNow();
    // The editor keeps its text as its own: nothing was stored into the note.
    QVERIFY(program.Main->EditorModified());
    QVERIFY(!Contains(program.Note(3)->FindParameter("Note")->Value, "typed"));
    std::vector<TQVJournalEntry> journals = program.Journals();
    QCOMPARE(journals.size(), std::size_t(1));
    QCOMPARE(journals[0].Header.Document, file);
    QVERIFY(journals[0].Header.HasBase);
    QCOMPARE(journals[0].Notes, std::size_t(3));
    QCOMPARE(journals[0].Program, TQVProcessState::Running);

    // The program stops without saving or closing, so its journal stays. It is then made to look
    // left behind by an earlier run.
    program.Stop();
    program.EndTheirPrograms();
    // The row's third column holds the note count. The remark stays hidden and the row has no icon
    // because the file was not touched on disk; the test about disk changes shows the opposite.
    TRecoveryAnswer answer([](TRecoveryDialog* Dialog) {
      QCOMPARE(Dialog->List->topLevelItemCount(), 1);
      QCOMPARE(Dialog->List->topLevelItem(0)->text(2), QString("3"));
      QVERIFY(Dialog->Remark->isHidden());
      QVERIFY(Dialog->List->topLevelItem(0)->icon(0).isNull());
      Dialog->btnRestore->click();
    });
    // The dialog answerer is created before the start, and OfferRecovery is called explicitly, so
    // the dialog is answered exactly once.
    program.Start({});
    RecoveryKeeper()->OfferRecovery();
    QCOMPARE(answer.Answered, 1);
    // Bound to its file, modified, as it was on screen.
    QCOMPARE(AllData->FileName, file);
    QVERIFY(AllData->GetModified());
    QVERIFY(Contains(program.Note(3)->FindParameter("Note")->Value, "typed not stored"));
    const auto& top = AllData->GetNoticeRoot()->GetChildList()->Children;
    QCOMPARE(top.Count(), std::size_t(2));
    QCOMPARE(top[0]->ID, 4);
    QCOMPARE(program.Note(4)->GetChildList()->Children.Count(), std::size_t(1));
    QCOMPARE(program.Main->windowTitle(), QString::fromStdString("Quillery - " + file));

    // Once this program's journal holds the work, the earlier one is gone.
    RecoveryKeeper()->WriteNow();
    journals = program.Journals();
    QCOMPARE(journals.size(), std::size_t(1));
    QCOMPARE(journals[0].Path, RecoveryKeeper()->JournalPath());
    QCOMPARE(journals[0].Notes, std::size_t(3));

    // Save writes where the user expects, and the journal goes.
    program.Main->acFileSaveExecute();
    QVERIFY(program.Journals().empty());
    TQVAllData saved;
    saved.LoadFromFile(file);
    QCOMPARE(static_cast<TQVNotice*>(saved.FindByID(3))->FindParameter("Note")->Value,
             program.Note(3)->FindParameter("Note")->Value);
  }

  // Typing reaches the journal by itself within a second, told through the document session by
  // the main window's text watch, the one channel that Find all hears as well; the editor's
  // text stays unstored.
  void typingReachesTheJournalThroughTheTextWatch() {
    TProgram program;
    const std::string file = program.WriteTwoNotes();
    program.Start({QString::fromStdString(file)});
    program.Select(4);
    // TTold collects the ID of every note whose text the session reports as changed. It stays
    // subscribed only while it is alive on the stack, hence the Unsubscribe at the end.
    struct TTold : IQVSessionObserver {
      std::vector<std::int32_t> IDs;
      void SessionNoteTextChanged(TQVDocumentSession&, std::int32_t ID) override {
        IDs.push_back(ID);
      }
    } told;
    Session().Subscribe(&told);
    program.Type(" typed and left");
    // Any exception, for example while no journal exists yet, counts as not yet written. This lets
    // QTRY_VERIFY keep polling. The commit must also name note 4 as the editor's note.
    const auto journalHolds = [&](const std::string& Text) {
      try {
        const std::string bytes = ReadJournalFile(RecoveryKeeper()->JournalPath());
        const TQVJournalContents contents = ReadJournal(bytes);
        return contents.Commit.EditorNote == 4 && Contains(contents.Commit.EditorText, Text);
      } catch (const std::exception&) {
        return false;
      }
    };
    // QTRY_VERIFY runs the event loop between tries, so the keeper's own timing writes the
    // journal; WriteNow is never called here.
    QTRY_VERIFY(journalHolds("typed and left"));
    QVERIFY(!told.IDs.empty());
    QCOMPARE(told.IDs.back(), 4);
    QVERIFY(!Contains(program.Note(4)->FindParameter("Note")->Value, "typed"));
    // More typing: the journal follows again.
    program.Type(" and more");
    QTRY_VERIFY(journalHolds("and more"));
    Session().Unsubscribe(&told);
  }

  void aChangedCaptionStyleIsCopiedAloneWithItsNote() {
    TProgram program;
    const std::string file = program.WriteTwoNotes();
    program.Start({QString::fromStdString(file)});
    program.Select(4);
    ffTreeProps->cbBold->setChecked(true);
    RecoveryKeeper()->WriteNow();
    // One record: the restyled note, not the whole document.
    const std::string bytes = ReadJournalFile(RecoveryKeeper()->JournalPath());
    const TQVJournalContents contents = ReadJournal(bytes);
    QCOMPARE(contents.Records.size(), std::size_t(1));
    TQVXmlDocument block;
    InflateJournalXml(contents.Records[0], block, "records");
    const pugi::xml_node records = block.Dom.document_element();
    QCOMPARE(std::distance(records.begin(), records.end()), std::ptrdiff_t(1));
    QCOMPARE(records.first_child().attribute("ID").as_int(), 4);
    QCOMPARE(QString(records.first_child()
                         .child("Layout")
                         .child("Font")
                         .child("Style")
                         .attribute("Bold")
                         .value()),
             QString("True"));
  }

  // With no file there is no base in the journal. The dialog's first column names the document
  // "untitled", and the restored document stays without a file name but modified.
  void anUntitledDocumentComesBackUntitled() {
    TProgram program;
    program.Start({});
    QVERIFY(AllData->FileName.empty());
    program.Select(3);
    program.Type("a new thought");
    RecoveryKeeper()->WriteNow();
    QCOMPARE(program.Journals().size(), std::size_t(1));
    QVERIFY(!program.Journals()[0].Header.HasBase);
    program.Stop();
    program.EndTheirPrograms();
    TRecoveryAnswer answer([](TRecoveryDialog* Dialog) {
      QCOMPARE(Dialog->List->topLevelItem(0)->text(0), QString("untitled"));
      Dialog->btnRestore->click();
    });
    program.Start({});
    RecoveryKeeper()->OfferRecovery();
    QVERIFY(AllData->FileName.empty());
    QVERIFY(AllData->GetModified());
    QVERIFY(Contains(program.Note(3)->FindParameter("Note")->Value, "a new thought"));
  }

  void theNoteShownComesBackShownAndSelected() {
    TProgram program;
    const std::string file = program.WriteTwoNotes();
    program.Start({QString::fromStdString(file)});
    program.Select(4);
    program.Type(" typed");
    RecoveryKeeper()->WriteNow();
    program.Stop();
    program.EndTheirPrograms();
    TRecoveryAnswer answer([](TRecoveryDialog* Dialog) { Dialog->btnRestore->click(); });
    // The file itself opens on its first note.
    program.Start({QString::fromStdString(file)});
    // Opening the file focuses note 3. The restore must move the focus and selection to note 4 and
    // put its typed text in the editor.
    QCOMPARE(ffTreeNotes->FocusedItem()->ID, 3);
    RecoveryKeeper()->OfferRecovery();
    QCOMPARE(answer.Answered, 1);
    QVERIFY(ffTreeNotes->FocusedItem());
    QCOMPARE(ffTreeNotes->FocusedItem()->ID, 4);
    QVERIFY(ffTreeNotes->IsSelected(ffTreeNotes->NodeOfItem(program.Note(4))));
    QVERIFY(program.Main->Editor->RichViewEdit1->toPlainText().contains("second body typed"));
  }

  // Later leaves the journal in place and the opened document unmodified, so the same journal is
  // offered again at the following start.
  void laterKeepsAndDiscardRemoves() {
    TProgram program;
    const std::string file = program.WriteTwoNotes();
    program.Start({QString::fromStdString(file)});
    program.Select(4);
    program.Type("x");
    RecoveryKeeper()->WriteNow();
    program.Stop();
    program.EndTheirPrograms();
    {
      TRecoveryAnswer later([](TRecoveryDialog* Dialog) { Dialog->btnLater->click(); });
      program.Start({});
      RecoveryKeeper()->OfferRecovery();
      QCOMPARE(later.Answered, 1);
      QVERIFY(!AllData->GetModified());
      QCOMPARE(program.Journals().size(), std::size_t(1));
      program.Stop();
    }
    {
      // Discard asks first; No keeps the journal, Yes removes it and closes the empty dialog.
      TBoxAnswerer boxes;
      // The answers are used in order. The first Discard gets No and the row stays; the second
      // gets Yes, which removes the journal and closes the emptied dialog.
      boxes.Expect(QMessageBox::No);
      boxes.Expect(QMessageBox::Yes);
      TRecoveryAnswer discard([](TRecoveryDialog* Dialog) {
        Dialog->btnDiscard->click();
        QCOMPARE(Dialog->List->topLevelItemCount(), 1);
        Dialog->btnDiscard->click();
      });
      program.Start({});
      RecoveryKeeper()->OfferRecovery();
      QCOMPARE(discard.Answered, 1);
      QCOMPARE(boxes.Texts().size(), 2);
      QCOMPARE(boxes.Texts()[0], QString::fromStdString("Discard the unsaved work of " + file +
                                                        "? It cannot be brought back."));
      QVERIFY(program.Journals().empty());
    }
  }

  // Each row gives the interface language, whether the file is deleted rather than changed, and
  // the remark the dialog is expected to show.
  void theDialogSaysWhenTheFileChangedOnDisk_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("remark");
    QTest::newRow("changed") << "ENG" << false
                             << "The file was changed on disk after this work began. Restoring "
                                "leaves the file as it is; the restored work replaces it only "
                                "when you save it.";
    QTest::newRow("gone") << "ENG" << true
                          << "The file is no longer on disk. Saving the restored work creates "
                             "it again.";
    QTest::newRow("geändert") << "DEU" << false
                              << "Die Datei wurde auf der Festplatte geändert, nachdem diese "
                                 "Arbeit begonnen hatte. Das Wiederherstellen lässt die Datei "
                                 "unverändert; erst wenn Sie speichern, ersetzt die "
                                 "wiederhergestellte Arbeit sie.";
  }
  // The file is changed or deleted only after the journal was left, so the keeper sees a file that
  // differs from the journal's base. The language is set after Start but before OfferRecovery, so
  // the dialog is built in that language.
  void theDialogSaysWhenTheFileChangedOnDisk() {
    QFETCH(QString, language);
    QFETCH(bool, remove);
    QFETCH(QString, remark);
    TProgram program;
    const std::string file = program.WriteTwoNotes();
    program.Start({QString::fromStdString(file)});
    program.Select(4);
    program.Type("x");
    RecoveryKeeper()->WriteNow();
    program.Stop();
    program.EndTheirPrograms();
    // A sync tool brings another version of the file, or takes it away.
    if (remove)
      unlink(file.c_str());
    else
      WriteBytes(file, ReadBytes(file) + " ");
    // The texts are collected inside the answerer and compared after the dialog has closed, in a
    // fixed order: title, three buttons, the Later tooltip and the remark.
    QStringList texts;
    TRecoveryAnswer answer([&](TRecoveryDialog* Dialog) {
      texts << Dialog->windowTitle() << Dialog->btnRestore->text() << Dialog->btnDiscard->text()
            << Dialog->btnLater->text() << Dialog->btnLater->toolTip() << Dialog->Remark->text();
      QVERIFY(!Dialog->Remark->isHidden());
      // The row says so too, before it is selected.
      QTreeWidgetItem* row = Dialog->List->topLevelItem(0);
      QVERIFY(!row->icon(0).isNull());
      QVERIFY(row->toolTip(0).endsWith(Dialog->Remark->text()));
      Dialog->btnLater->click();
    });
    program.Start({});
    Settings->Language = Language->Code = language.toStdString();
    RecoveryKeeper()->OfferRecovery();
    const QStringList expected =
        language == "DEU"
            ? QStringList{"Ungespeicherte Arbeit",
                          "Wiederherstellen",
                          "Verwerfen",
                          "Später",
                          "Die Arbeit behalten und beim nächsten Start wieder anbieten",
                          remark}
            : QStringList{"Unsaved work",
                          "Restore",
                          "Discard",
                          "Later",
                          "Keep the work and offer it again at the next start",
                          remark};
    QCOMPARE(texts, expected);
  }

  // The journal is removed by a save and, after new typing, again by a close answered No. The
  // second journal holds a base from the saved file.
  void saveAndCloseWithoutSavingRemoveTheJournal() {
    TProgram program;
    const std::string file = program.WriteTwoNotes();
    program.Start({QString::fromStdString(file)});
    program.Select(3);
    program.Type("one");
    RecoveryKeeper()->WriteNow();
    QCOMPARE(program.Journals().size(), std::size_t(1));
    program.Main->acFileSaveExecute();
    QVERIFY(program.Journals().empty());
    // After the save the journal stands on the saved file.
    program.Type(" two");
    RecoveryKeeper()->WriteNow();
    QCOMPARE(program.Journals().size(), std::size_t(1));
    QVERIFY(program.Journals()[0].Header.HasBase);
    // Close, and No to saving: the user has decided, nothing is kept.
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::No);
    program.Main->close();
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY(program.Journals().empty());
  }

  // Switching the option off through the Options dialog stops journals. Switching it back on
  // writes the full state: note 3's "private" text appears although nothing was typed since, and
  // note 4 is merely selected.
  void noJournalWhileTheOptionIsOff() {
    TProgram program;
    const std::string file = program.WriteTwoNotes();
    program.Start({QString::fromStdString(file)});
    QVERIFY(Settings->KeepRecovery);
    {
      // The option in the dialog.
      TOptionsForm options;
      QVERIFY(options.cbRecovery->isChecked());
      QCOMPARE(options.cbRecovery->text(), QString("Keep recovery information"));
      options.cbRecovery->setChecked(false);
      options.btnOKClick();
    }
    QVERIFY(!Settings->KeepRecovery);
    program.Select(3);
    program.Type("private");
    RecoveryKeeper()->WriteNow();
    QVERIFY(program.Journals().empty());
    // Switched on again, the journal holds everything, not only what changed since.
    Settings->KeepRecovery = true;
    program.Select(4);
    RecoveryKeeper()->WriteNow();
    QCOMPARE(program.Journals().size(), std::size_t(1));
    const std::string bytes = ReadJournalFile(program.Journals()[0].Path);
    const TQVJournalContents contents = ReadJournal(bytes);
    // TQVJournalState combines the journal's blocks into note XML keyed by ID. This is where the
    // stored Note parameter of note 3 is read.
    const TQVJournalState state(contents);
    QVERIFY(state.Notes().count(3));
    QVERIFY(Contains(state.Notes()
                         .at(3)
                         .child("ParameterList")
                         .find_child_by_attribute("Parameter", "Name", "Note")
                         .attribute("Value")
                         .value(),
                     "private"));
    // Switched off with a journal: it goes.
    Settings->KeepRecovery = false;
    RecoveryKeeper()->WriteNow();
    QVERIFY(program.Journals().empty());
  }

  void aFailureToWriteIsToldOnce() {
    TProgram program;
    const std::string file = program.WriteTwoNotes();
    program.Start({QString::fromStdString(file)});
    // The write function is replaced before the flag is set. It is restored to nullptr before the
    // count is checked, so later writes use the real disk again.
    TQVJournalWriter::SetWriteFunction(&FailingWrite);
    WriteFails = true;
    TBoxAnswerer boxes;
    program.Select(3);
    // Three failed writes in a row must produce a single message, not one per attempt.
    for (const char* text : {"a", "b", "c"}) {
      program.Type(text);
      RecoveryKeeper()->WriteNow();
    }
    WriteFails = false;
    TQVJournalWriter::SetWriteFunction(nullptr);
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY(boxes.Texts()[0].startsWith("The recovery information cannot be written ("));
    QVERIFY(boxes.Texts()[0].endsWith("). Save your work to keep it safe."));
    // Once the disk takes data again, the journal holds all of the work.
    program.Type("d");
    RecoveryKeeper()->WriteNow();
    QCOMPARE(program.Journals().size(), std::size_t(1));
    QVERIFY(program.Journals()[0].Restorable());
  }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
