// SPDX-License-Identifier: GPL-3.0-or-later
// File, Import in the real main window: a CherryTree document and a Markdown folder join the
// document under the selected note (or at the top level) as one step that Undo takes back; the
// summary names what was left out; a file of another kind gets a word and changes nothing;
// Cancel in the progress window leaves the document as it was; imported notes show in the
// editor with their tables and pictures; the choosers of the source have titles, and every file
// chooser of the main window starts in the default data folder.

#include "app/uImportNotes.h"
#include "app/uMain.h"
#include "app/uQVProgram.h"
#include "commands/uQVCommander.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "qtkit/uMessageBoxes.h"
#include "settings/uQVSettings.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeNotes.h"
#include "uDialogAnswerer.h"
#include "uTestProgram.h"
#include "windows/uQVImportProgress.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {

QString Fixture(const char* Name) {
  return QStringLiteral(QV_TEST_DATA_DIR "/cherrytree/") + QString::fromLatin1(Name);
}

TQVNotice* Child(TQVBaseItem* Parent, std::size_t Index) {
  return static_cast<TQVNotice*>(Parent->GetChildList()->Children[Index]);
}

QStringList Captions(TQVBaseItem* Parent) {
  QStringList captions;
  for (std::size_t i = 0; i < Parent->GetChildList()->Children.Count(); ++i)
    captions << QString::fromStdString(Child(Parent, i)->Caption());
  return captions;
}

TQVNotice* Welcome() {
  return Child(AllData->GetNoticeRoot(), 0);
}

bool HasTable(const QTextDocument& Document) {
  for (QTextFrame* frame : Document.rootFrame()->childFrames())
    if (qobject_cast<QTextTable*>(frame)) return true;
  return false;
}

} // namespace

class TImportTest : public QObject {
  Q_OBJECT

  TTestProgram FProgram;
  TffMain* FMain = nullptr;

  void Answer(const QString& Path) {
    TffMain::SetFileDialog([Path](const QString& Kind, const QString&) {
      return Kind.startsWith(QStringLiteral("import")) ? Path : QString();
    });
  }

private slots:
  void init() {
    FProgram.Start();
    FMain = FProgram.Main;
  }
  void cleanup() {
    TffMain::SetFileDialog({});
    FProgram.Stop();
    FMain = nullptr;
  }

  void theMenuHasItsEntries() {
    QCOMPARE(FMain->mmImport->title().remove('&'), QString("Import"));
    QCOMPARE(FMain->acFileImportMarkdown->text().remove('&'), QString("Markdown folder..."));
    QCOMPARE(FMain->acFileImportCherryTree->text().remove('&'), QString("CherryTree document..."));
    QVERIFY(FMain->mmFile->actions().contains(FMain->mmImport->menuAction()));
  }

  // Both choosers say what they are for in their title bar.
  void theChoosersHaveTitles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("folder") << "import markdown"
                            << "Choose the folder to import";
    QTest::newRow("file") << "import cherrytree"
                          << "Choose the CherryTree document to import";
  }
  void theChoosersHaveTitles() {
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QString shown;
    TDialogAnswerer<QFileDialog> closer([&](QFileDialog* Dialog) {
      shown = Dialog->windowTitle();
      Dialog->reject();
    });
    QVERIFY(FMain->AskFileName(kind).isEmpty());
    QCOMPARE(closer.Answered, 1);
    QCOMPARE(shown, title);
  }

  // Not the folder the program was started in, nor the program's own.
  void everyFileChooserStartsInTheDataFolder_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"open", "save", "xml", "import markdown", "import cherrytree"})
      QTest::newRow(kind) << QString::fromLatin1(kind);
  }
  void everyFileChooserStartsInTheDataFolder() {
    QFETCH(QString, kind);
    QTemporaryDir data;
    Settings->DefaultDataDir = data.path().toStdString();
    QString shown;
    TDialogAnswerer<QFileDialog> closer([&](QFileDialog* Dialog) {
      shown = Dialog->directory().absolutePath();
      Dialog->reject();
    });
    QVERIFY(FMain->AskFileName(kind).isEmpty());
    QCOMPARE(closer.Answered, 1);
    QCOMPARE(shown, QDir(data.path()).absolutePath());
  }

  void aCherryTreeDocumentJoinsTheSelectedNoteAsOneStep() {
    FMain->SelectNote(Welcome());
    Answer(Fixture("garden.ctb"));
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    const std::size_t steps = Commander->UndoList.size();
    FMain->acFileImportCherryTree->trigger();
    QCOMPARE(boxes.Texts(),
             QStringList{"4 notes were imported from \"" + Fixture("garden.ctb") + "\"."});
    QCOMPARE(Captions(Welcome()), (QStringList{"Garden", "Plain notes"}));
    QCOMPARE(Captions(Child(Welcome(), 0)), (QStringList{"Compost & soil", "script.sh"}));
    QCOMPARE(Commander->UndoList.size(), steps + 1);
    QVERIFY(AllData->GetModified());

    // The note shows in the editor as a typed one would: its table and its picture.
    FMain->SelectNote(Child(Welcome(), 0));
    const QTextDocument& shown = *FMain->Editor->RichViewEdit1->document();
    QVERIFY(shown.toPlainText().startsWith(QStringLiteral("Spring plan\nSow tomatoes in March")));
    QVERIFY(HasTable(shown));
    QVERIFY(shown.toHtml().contains(QStringLiteral("<img")));

    FMain->SelectNote(Welcome());
    QVERIFY(ffDMNote->acNoteUndo->isEnabled());
    ffDMNote->acNoteUndo->trigger();
    QVERIFY(Captions(Welcome()).isEmpty());
    ffDMNote->acNoteRedo->trigger();
    QCOMPARE(Captions(Welcome()), (QStringList{"Garden", "Plain notes"}));
  }

  // The notes tree hears of an import and of its undo once each, whatever their size, and the
  // selected note stays selected (an undo note by note moved the selection through every
  // imported note, loading each into the editor).
  void theTreeChangesOnceAndTheSelectionStays() {
    FMain->SelectNote(nullptr);
    TQVNodeModel& model = ffTreeNotes->Model();
    ffTreeNotes->FocusNode(ffTreeNotes->FirstNode());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    TQVImportTree tree;
    for (int i = 0; i < 30; ++i)
      tree.Add(i % 3 ? tree.Notes.size() - 1 : TQVImportNote::NoParent, TQVImportNote{});
    FMain->SelectNote(nullptr);
    InsertImportedNotes(*FMain, tree.ToXml());
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0][1].toInt(), 1);
    QCOMPARE(inserted[0][2].toInt(), 10);
    QCOMPARE(model.NodeCount(), std::size_t(31));
    QCOMPARE(ffTreeNotes->FocusedItem(), Welcome());
    // The selection goes into the block: undo moves it next to it.
    ffTreeNotes->FocusNode(ffTreeNotes->NodeOfItem(Child(AllData->GetNoticeRoot(), 4)));
    ffDMNote->acNoteUndo->trigger();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model.NodeCount(), std::size_t(1));
    QCOMPARE(ffTreeNotes->FocusedItem(), Welcome());
    ffDMNote->acNoteRedo->trigger();
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(model.NodeCount(), std::size_t(31));
  }

  void withoutASelectedNoteTheNotesGoToTheTopLevel() {
    FMain->SelectNote(nullptr);
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("01 First");
    QFile file(folder.filePath("01 First.md"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("---\ncaption: \"First note\"\n---\n**hello**\n\n1. one\n2. two\n   - inner\n\n"
               "between\n\n1. again\n");
    file.close();
    QFile link(folder.filePath("02 Second.md"));
    QVERIFY(link.open(QIODevice::WriteOnly));
    link.write("second\n");
    link.close();
    QVERIFY(QFile::link(folder.path(), folder.filePath("loop")));
    Answer(folder.path());
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    FMain->acFileImportMarkdown->trigger();
    QCOMPARE(Captions(AllData->GetNoticeRoot()), (QStringList{"Welcome", "First note", "Second"}));
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY(boxes.Texts()[0].endsWith(QStringLiteral("Left out:\nloop: a link, not followed")));

    // Each list is a list of its own in the editor: the second numbers from 1 again.
    FMain->SelectNote(Child(AllData->GetNoticeRoot(), 1));
    const QTextDocument& shown = *FMain->Editor->RichViewEdit1->document();
    QStringList items;
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next())
      if (QTextList* list = block.textList())
        items << (list->format().style() == QTextListFormat::ListDisc ? QStringLiteral("*")
                                                                      : list->itemText(block)) +
                     block.text();
    QCOMPARE(items, (QStringList{"1.one", "2.two", "*inner", "1.again"}));
  }

  void aFileOfAnotherKindChangesNothing() {
    QTemporaryDir folder;
    QFile file(folder.filePath("notes.ctd"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 not a CherryTree document");
    file.close();
    Answer(file.fileName());
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    FMain->acFileImportCherryTree->trigger();
    QCOMPARE(boxes.Texts(),
             QStringList{"\"" + file.fileName() + "\" is not a CherryTree document."});
    QVERIFY(Commander->UndoList.empty());
    QVERIFY(!AllData->GetModified());
  }

  void cancelInTheProgressWindowStopsTheReading() {
    TQVImportProgress progress;
    progress.Total = 10;
    std::atomic<bool> stopped{false};
    TDialogAnswerer<TImportProgressForm> clicker([](TImportProgressForm* Form) {
      const bool counting = Form->lbCount->text().endsWith(QStringLiteral("notes read..."));
      Form->btnCancel->click();
      QVERIFY(counting);
    });
    TImportProgressForm::Run(
        progress,
        [&] {
          while (!progress.Cancel.load()) {
            ++progress.Done;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          stopped = true;
        },
        FMain);
    QCOMPARE(clicker.Answered, 1);
    QVERIFY(stopped);
  }
};

QTEST_MAIN(TImportTest)
#include "tst_import.moc"
