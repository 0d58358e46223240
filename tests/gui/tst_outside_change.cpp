// SPDX-License-Identifier: GPL-3.0-or-later
// The open file changed by another program under a running window: with nothing unsaved the
// window offers to load the new version, with unsaved changes it says so, and the next save
// asks before it overwrites; a file renamed away is said too and the save asks where; the
// window's own saves are no news; conflict copies beside a file are offered when it opens.

#include "app/uMain.h"
#include "app/uMergeInto.h"
#include "core/uGlobals.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVAllData.h"
#include "model/uQVContentDigest.h"
#include "model/uQVOtherVersion.h"
#include "program/uGlobalObjects.h"
#include "safety/uQVRecoveryList.h"
#include "safety/uQVSafetyPaths.h"
#include "safety/uQVVersions.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeNotes.h"
#include "uDialogAnswerer.h"
#include "uTestProgram.h"
#include "windows/uQVConflictCopiesDialog.h"
#include "windows/uQVMergeReport.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// One note with a caption and a body: Caption and Body are put into it.
QByteArray OneNote(const char* Caption, const char* Body) {
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0"><NoticeRoot ID="2"><NoticeList ID="-1"><Notice ID="3"><ParameterList ID="-2">
<Parameter Name="Caption" Value="%1"/><Parameter Name="Note" Value="{\rtf1 %2\par}"/>
</ParameterList></Notice></NoticeList></NoticeRoot></Quillery>
)")
      .arg(Caption, Body)
      .toUtf8();
}

QString Outside(const char* Key) {
  return QString::fromStdString(Language->GetMessageText("Outside", Key));
}

QString MergeText(const char* Key) {
  return QString::fromStdString(Language->GetDialogText("MergeWindows", Key));
}

// Notes 3 "Mine" (my text) and 4 "Other" (other text), as the file was before both sides
// changed it; Extra is put after note 4, Caption4 and Body3 replace theirs.
QByteArray TwoNotes(const char* Caption4 = "Other", const char* Body3 = "my text",
                    const char* Extra = "") {
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0"><NoticeRoot ID="2"><NoticeList ID="-1"><Notice ID="3" CreateDate="2024-05-01T10:00:00.000Z" ChangeDate="2024-05-01T10:00:00.000Z"><ParameterList ID="-2">
<Parameter Name="Caption" Value="Mine"/><Parameter Name="Note" Value="{\rtf1 %2\par}"/>
</ParameterList></Notice><Notice ID="4" CreateDate="2024-05-01T10:00:00.000Z" ChangeDate="2024-05-01T10:00:00.000Z"><ParameterList ID="-3">
<Parameter Name="Caption" Value="%1"/><Parameter Name="Note" Value="{\rtf1 other text\par}"/>
</ParameterList></Notice>%3</NoticeList></NoticeRoot></Quillery>
)")
      .arg(Caption4, Body3, Extra)
      .toUtf8();
}

// A note that came in from the other side.
constexpr const char* NewNote =
    R"(<Notice ID="9" CreateDate="2024-05-02T10:00:00.000Z" ChangeDate="2024-05-02T10:00:00.000Z"><ParameterList ID="-9"><Parameter Name="Caption" Value="Came in"/></ParameterList></Notice>)";

} // namespace

// Stops every save, as an observer may.
class TSaveVeto : public IQVSessionObserver {
public:
  bool SessionAboutToSave(TQVDocumentSession&, const std::string&) override { return false; }
};

std::string ParameterIn(const QString& File, std::int32_t ID, const char* Name) {
  TQVAllData doc;
  doc.LoadFromFile(File.toStdString());
  const TQVBaseData* note = doc.FindByID(ID);
  const TQVParameter* parameter = note ? note->FindParameter(Name) : nullptr;
  return parameter ? parameter->Value : std::string("(none)");
}

std::string Parameter(std::int32_t ID, const char* Name) {
  const TQVBaseData* note = AllData->FindByID(ID);
  const TQVParameter* parameter = note ? note->FindParameter(Name) : nullptr;
  return parameter ? parameter->Value : std::string("(none)");
}

bool Has(const std::string& Text, const char* Part) {
  return Text.find(Part) != std::string::npos;
}

// The report's rows as (group, note) pairs.
QList<QPair<int, int>> ReportRows() {
  QList<QPair<int, int>> rows;
  if (TQVMergeReport* report = MergeReport())
    for (const TQVMergeReport::TRow& row : report->Rows())
      rows << qMakePair(row.Group, row.ID);
  return rows;
}

class TestOutsideChange : public QObject {
  Q_OBJECT

  // A fresh home for each test.
  std::optional<TTestProgram> FProgram;
  QString FFile;

  QString Path(const QString& Name) const { return FProgram->HomePath(Name); }
  QString WriteDocument(const QString& Name, const QByteArray& Xml) const {
    return FProgram->WriteDocument(Name, Xml.constData());
  }
  // Another program's version of the open file, renamed over it as sync tools do.
  void ReplaceFromOutside(const char* Caption) {
    const QString incoming = WriteDocument("incoming.qvx", OneNote(Caption, "from outside"));
    QVERIFY(std::rename(incoming.toUtf8().constData(), FFile.toUtf8().constData()) == 0);
  }
  void Type(const QString& Text) {
    ffTreeNotes->FocusNode(ffTreeNotes->NodeOfItem(AllData->FindByID(3)));
    QTextEdit* edit = FProgram->Main->Editor->RichViewEdit1;
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, Text);
  }
  static std::string Caption() {
    const TQVParameter* caption = AllData->FindByID(3)->FindParameter("Caption");
    return caption ? caption->Value : std::string();
  }
  static std::string CaptionIn(const QString& File) {
    TQVAllData doc;
    doc.LoadFromFile(File.toStdString());
    const TQVParameter* caption = doc.FindByID(3)->FindParameter("Caption");
    return caption ? caption->Value : std::string();
  }
  static std::string BodyIn(const QString& File) {
    TQVAllData doc;
    doc.LoadFromFile(File.toStdString());
    const TQVParameter* body = doc.FindByID(3)->FindParameter("Note");
    return body ? body->Value : std::string();
  }
  void RestartWith(const QByteArray& Xml) {
    FProgram->Stop();
    FFile = WriteDocument("notes.qvx", Xml);
    FProgram->Start({FFile});
  }
  static bool JournalWithBase() {
    for (const TQVJournalEntry& entry : ListJournals(RecoveryFolder()))
      if (entry.Readable && entry.Header.HasBase) return true;
    return false;
  }
  QStringList ConflictCopies() const {
    return QDir(Path(".")).entryList({"notes (conflict *).qvx"}, QDir::Files);
  }

private slots:
  void init() {
    FProgram.emplace();
    FFile = WriteDocument("notes.qvx", OneNote("Mine", "my text"));
    FProgram->Start({FFile});
    QCOMPARE(Caption(), "Mine");
  }
  void cleanup() {
    TffMain::SetFileDialog({});
    FProgram.reset();
  }

  void withNothingUnsavedTheNewVersionIsOffered_data() {
    QTest::addColumn<bool>("load");
    QTest::newRow("load it") << true;
    QTest::newRow("keep the window's") << false;
  }
  void withNothingUnsavedTheNewVersionIsOffered() {
    QFETCH(bool, load);
    TBoxAnswerer boxes;
    boxes.Expect(load ? QMessageBox::Yes : QMessageBox::No);
    ReplaceFromOutside("Theirs");
    QTRY_COMPARE(boxes.Texts().size(), 1);
    QCOMPARE(boxes.Texts()[0], Outside("N10").arg(FFile));
    if (load) {
      QTRY_COMPARE(Caption(), "Theirs");
      QVERIFY(!AllData->GetModified());
      return;
    }
    QCOMPARE(Caption(), "Mine");
    // Told once: a second look at the same version stays silent.
    QTest::qWait(1500);
    QCOMPARE(boxes.Texts().size(), 1);
    // Saving the window's version still asks; Cancel leaves the other version in place.
    boxes.Expect(QMessageBox::Cancel);
    FProgram->Main->acFileSave->trigger();
    QCOMPARE(boxes.Texts().size(), 2);
    QCOMPARE(boxes.Texts()[1], MergeText("N80").arg(FFile));
    QCOMPARE(CaptionIn(FFile), "Theirs");
  }

  // With unsaved changes the user is asked at once, and, answered with Cancel, the save asks
  // again what to do with it.
  void withUnsavedChangesTheSaveAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("overwrite") << int(QMessageBox::Yes);
    QTest::newRow("save as a copy") << int(QMessageBox::Save);
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
  }
  void withUnsavedChangesTheSaveAsks() {
    QFETCH(int, answer);
    Type(" typed here");
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Cancel);
    ReplaceFromOutside("Theirs");
    QTRY_COMPARE(boxes.Texts().size(), 1);
    QCOMPARE(boxes.Texts()[0], MergeText("N90").arg(FFile));
    QCOMPARE(Caption(), "Mine");
    boxes.Expect(static_cast<QMessageBox::StandardButton>(answer));
    FProgram->Main->acFileSave->trigger();
    QCOMPARE(boxes.Texts().size(), 2);
    QCOMPARE(boxes.Texts()[1], MergeText("N80").arg(FFile));
    const QStringList copies = ConflictCopies();
    switch (answer) {
    case QMessageBox::Yes:
      QCOMPARE(CaptionIn(FFile), "Mine");
      QVERIFY(BodyIn(FFile).find("typed here") != std::string::npos);
      QVERIFY(copies.isEmpty());
      QVERIFY(!AllData->GetModified());
      break;
    case QMessageBox::Save: {
      QCOMPARE(CaptionIn(FFile), "Theirs");
      QCOMPARE(copies.size(), 1);
      const QString copy = Path(copies[0]);
      QVERIFY(BodyIn(copy).find("typed here") != std::string::npos);
      // The window goes on with the copy it wrote.
      QCOMPARE(QString::fromStdString(AllData->FileName), copy);
      QCOMPARE(FProgram->Main->windowTitle(), "Quillery - " + copy);
      QVERIFY(!AllData->GetModified());
      break;
    }
    default:
      QCOMPARE(CaptionIn(FFile), "Theirs");
      QVERIFY(copies.isEmpty());
      QVERIFY(AllData->GetModified());
    }
    // Whatever was answered, nothing more is said about this version.
    QTest::qWait(1500);
    QCOMPARE(boxes.Texts().size(), 2);
  }

  void ownSavesAreNoNews() {
    TBoxAnswerer boxes;
    for (const char* text : {" one", " two"}) {
      Type(text);
      FProgram->Main->acFileSave->trigger();
      QVERIFY(!AllData->GetModified());
    }
    QTest::qWait(2500);
    QCOMPARE(boxes.Texts(), QStringList());
    QVERIFY(BodyIn(FFile).find("one") != std::string::npos);
    QVERIFY(BodyIn(FFile).find("two") != std::string::npos);
  }

  void aFileRenamedAwayIsSaidAndTheSaveAsksWhere() {
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    QVERIFY(QFile::rename(FFile, Path("renamed.qvx")));
    QTRY_COMPARE(boxes.Texts().size(), 1);
    QCOMPARE(boxes.Texts()[0], Outside("N40").arg(FFile));
    // The window now holds the only copy at that name: closing it would ask.
    QVERIFY(AllData->GetModified());
    QStringList asked;
    const QString elsewhere = Path("elsewhere.qvx");
    TffMain::SetFileDialog([&asked, elsewhere](const QString& Kind, const QString&) {
      asked << Kind;
      return elsewhere;
    });
    FProgram->Main->acFileSave->trigger();
    QCOMPARE(asked, QStringList{"save"});
    QCOMPARE(boxes.Texts().size(), 1);
    QCOMPARE(CaptionIn(elsewhere), "Mine");
    QCOMPARE(QString::fromStdString(AllData->FileName), elsewhere);
    QVERIFY(!QFile::exists(FFile));
  }

  // A save that finds the file gone before any look did says so first.
  void aSaveThatFindsTheFileGoneSaysSoAndAsksWhere() {
    QVERIFY(QFile::remove(FFile));
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    QStringList asked;
    TffMain::SetFileDialog([&asked](const QString& Kind, const QString&) {
      asked << Kind;
      return QString();
    });
    FProgram->Main->acFileSave->trigger();
    QCOMPARE(boxes.Texts(), QStringList{Outside("N41").arg(FFile)});
    QCOMPARE(asked, QStringList{"save"});
    QVERIFY(!QFile::exists(FFile));
  }

  void aNewVersionThatDoesNotReadKeepsTheWindowsOne() {
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    QFile broken(Path("broken.qvx"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("\x78\x01 not a stream");
    broken.close();
    QVERIFY(std::rename(Path("broken.qvx").toUtf8().constData(), FFile.toUtf8().constData()) == 0);
    QTRY_COMPARE(boxes.Texts().size(), 1);
    QVERIFY(boxes.Texts()[0].startsWith(Outside("N50").section("%2", 0, 0).arg(FFile)));
    QCOMPARE(Caption(), "Mine");
    QVERIFY(AllData->GetModified());
  }

  // The other program's version merged into the window's with its unsaved edits, when the
  // change is seen or when a save finds it: one step of undo, and the save that follows asks
  // nothing more.
  void aChangeWithUnsavedEditsIsMerged_data() {
    QTest::addColumn<bool>("atSave");
    QTest::newRow("when seen") << false;
    QTest::newRow("at the save") << true;
  }
  void aChangeWithUnsavedEditsIsMerged() {
    QFETCH(bool, atSave);
    RestartWith(TwoNotes());
    Type(" typed here");
    // The base is the file as the window read it, which the recovery journal keeps.
    QTRY_VERIFY_WITH_TIMEOUT(JournalWithBase(), 15000);
    PostEvent(TQVEvent(evStoreNote, nullptr));
    const TQVContentDigest ours = DigestOfDocument(*AllData);
    TBoxAnswerer boxes;
    if (atSave) boxes.Expect(QMessageBox::Cancel);
    boxes.Expect(QMessageBox::Apply);
    const QString incoming =
        WriteDocument("incoming.qvx", TwoNotes("Other theirs", "my text", NewNote));
    QVERIFY(std::rename(incoming.toUtf8().constData(), FFile.toUtf8().constData()) == 0);
    QTRY_COMPARE(boxes.Texts().size(), 1);
    if (atSave) {
      QVERIFY(!AllData->FindByID(9));
      FProgram->Main->acFileSave->trigger();
    }
    QTRY_VERIFY(AllData->FindByID(9));
    QCOMPARE(boxes.Texts().last(), MergeText(atSave ? "N80" : "N90").arg(FFile));
    // Every edit of both sides; the file is the other program's until the user saves.
    QVERIFY(Has(Parameter(3, "Note"), "typed here"));
    QCOMPARE(Parameter(4, "Caption"), "Other theirs");
    QCOMPARE(Parameter(9, "Caption"), "Came in");
    QVERIFY(AllData->GetModified());
    QVERIFY(!Has(ParameterIn(FFile, 3, "Note"), "typed here"));
    // The note that was being edited is shown again, as the merge left it.
    QCOMPARE(ffTreeNotes->FocusedItem(), AllData->FindByID(3));
    QCOMPARE(static_cast<TQVBaseData*>(FProgram->Main->CurrentNote), AllData->FindByID(3));
    QVERIFY(FProgram->Main->Editor->RichViewEdit1->toPlainText().contains("typed here"));
    QVERIFY(MergeReport() && MergeReport()->isVisible());
    QCOMPARE(ReportRows(), (QList<QPair<int, int>>{{0, 9}, {1, 4}}));

    const TQVContentDigest merged = DigestOfDocument(*AllData);
    QVERIFY(merged != ours);
    ffDMNote->acNoteUndo->trigger();
    QCOMPARE(DigestOfDocument(*AllData), ours);
    QVERIFY(!AllData->FindByID(9));
    ffDMNote->acNoteRedo->trigger();
    QCOMPARE(DigestOfDocument(*AllData), merged);

    FProgram->Main->acFileSave->trigger();
    QCOMPARE(boxes.Texts().size(), atSave ? 2 : 1);
    QVERIFY(!AllData->GetModified());
    QVERIFY(Has(ParameterIn(FFile, 3, "Note"), "typed here"));
    QCOMPARE(ParameterIn(FFile, 4, "Caption"), "Other theirs");
    QCOMPARE(ParameterIn(FFile, 9, "Caption"), "Came in");
  }

  // Overwrite and Save as a copy, chosen when the change is seen, save at once without asking
  // again.
  void theOtherChoicesWhenTheChangeIsSeen_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("overwrite") << int(QMessageBox::Yes);
    QTest::newRow("save as a copy") << int(QMessageBox::Save);
  }
  void theOtherChoicesWhenTheChangeIsSeen() {
    QFETCH(int, answer);
    Type(" typed here");
    TBoxAnswerer boxes;
    boxes.Expect(static_cast<QMessageBox::StandardButton>(answer));
    ReplaceFromOutside("Theirs");
    QTRY_COMPARE(boxes.Texts().size(), 1);
    QCOMPARE(boxes.Texts(), QStringList{MergeText("N90").arg(FFile)});
    QVERIFY(!Session().Modified());
    const QStringList copies = ConflictCopies();
    if (answer == QMessageBox::Yes) {
      QCOMPARE(CaptionIn(FFile), "Mine");
      QVERIFY(Has(BodyIn(FFile), "typed here"));
      QVERIFY(copies.isEmpty());
    } else {
      QCOMPARE(CaptionIn(FFile), "Theirs");
      QCOMPARE(copies.size(), 1);
      QVERIFY(Has(BodyIn(Path(copies[0])), "typed here"));
    }
    // Nothing more is asked: a save now goes ahead.
    Type(" more");
    FProgram->Main->acFileSave->trigger();
    QVERIFY(!Session().Modified());
    QCOMPARE(boxes.Texts().size(), 1);
  }

  // The report's notes are chosen with a click or with Enter, and the window stays.
  void theReportSelectsTheNoteChosen() {
    RestartWith(TwoNotes());
    Type(" typed here");
    QTRY_VERIFY_WITH_TIMEOUT(JournalWithBase(), 15000);
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Apply);
    const QString incoming =
        WriteDocument("incoming.qvx", TwoNotes("Other theirs", "my text", NewNote));
    QVERIFY(std::rename(incoming.toUtf8().constData(), FFile.toUtf8().constData()) == 0);
    QTRY_VERIFY(AllData->FindByID(9));
    TQVMergeReport* report = MergeReport();
    QVERIFY(report && report->isVisible());
    QTreeWidget* list = report->List;
    QTreeWidgetItem* cameIn = list->topLevelItem(0)->child(0);
    QTreeWidgetItem* changed = list->topLevelItem(1)->child(0);
    QVERIFY(cameIn && changed);
    QCOMPARE(cameIn->data(0, Qt::UserRole).toInt(), 9);
    QCOMPARE(changed->data(0, Qt::UserRole).toInt(), 4);
    QVERIFY(ffTreeNotes->FocusedItem()->ID != 9);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(cameIn).center());
    QCOMPARE(ffTreeNotes->FocusedItem()->ID, 9);
    list->setFocus();
    list->setCurrentItem(changed);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(ffTreeNotes->FocusedItem()->ID, 4);
    QVERIFY(report->isVisible());
  }

  // A conflict copy merged from the offer: kept among the versions first, removed once the
  // merged document is saved; notes both changed are kept in both versions and said so; a
  // save that does not happen leaves the copy.
  void aConflictCopyIsMergedIntoTheDocument_data() {
    QTest::addColumn<bool>("both");
    QTest::addColumn<bool>("saved");
    QTest::newRow("only the copy changed them") << false << true;
    QTest::newRow("both changed one") << true << true;
    QTest::newRow("the save stopped") << false << false;
  }
  void aConflictCopyIsMergedIntoTheDocument() {
    QFETCH(bool, both);
    QFETCH(bool, saved);
    RestartWith(TwoNotes());
    // Saved here once: the file as it was before is kept among the versions, the state both
    // grew from.
    Type(" typed here");
    FProgram->Main->acFileSave->trigger();
    QVERIFY(!AllData->GetModified());
    const QString copy =
        WriteDocument("notes.sync-conflict-20240501-140322-ABCDEFG.qvx",
                      TwoNotes("Other theirs", both ? "their text" : "my text", NewNote));
    QFile copyFile(copy);
    QVERIFY(copyFile.open(QIODevice::ReadOnly));
    const QByteArray copyBytes = copyFile.readAll();
    copyFile.close();
    TDialogAnswerer<TQVConflictCopiesDialog> answerer([](TQVConflictCopiesDialog* Dialog) {
      QVERIFY(Dialog->MergeButton->isDefault());
      Dialog->MergeButton->click();
    });
    TBoxAnswerer boxes;
    TSaveVeto veto;
    if (!saved) Session().Subscribe(&veto);
    FProgram->Main->LoadFile(FFile.toStdString());
    QTRY_COMPARE(answerer.Answered, 1);
    QTRY_VERIFY(AllData->FindByID(9));
    Session().Unsubscribe(&veto);
    QVERIFY(Has(Parameter(3, "Note"), "typed here"));
    // The note shown before is shown again.
    QCOMPARE(ffTreeNotes->FocusedItem(), AllData->FindByID(3));
    QCOMPARE(static_cast<TQVBaseData*>(FProgram->Main->CurrentNote), AllData->FindByID(3));
    QVERIFY(FProgram->Main->Editor->RichViewEdit1->toPlainText().contains("typed here"));
    QCOMPARE(Parameter(4, "Caption"), "Other theirs");
    QStringList said;
    if (!saved) said << MergeText("N60").arg(QFileInfo(copy).fileName());
    if (both) said << MergeText("N50");
    QCOMPARE(boxes.Texts(), said);
    // The copy is among the versions, byte for byte.
    bool kept = false;
    for (const TQVVersion& version : ListVersions(FFile.toStdString())) {
      QFile file(QString::fromStdString(version.Path));
      QVERIFY(file.open(QIODevice::ReadOnly));
      kept = kept || file.readAll() == copyBytes;
    }
    QVERIFY(kept);
    QCOMPARE(QFile::exists(copy), !saved);
    QCOMPARE(AllData->GetModified(), !saved);
    if (saved) {
      QVERIFY(Has(ParameterIn(FFile, 3, "Note"), "typed here"));
      QCOMPARE(ParameterIn(FFile, 9, "Caption"), "Came in");
    }
    std::vector<std::int32_t> pair;
    for (const TQVBaseData* note : NotesInBothVersions(*AllData))
      pair.push_back(note->ID);
    if (both) {
      QCOMPARE(pair.size(), std::size_t(2));
      QCOMPARE(pair[0], 3);
      QVERIFY(Has(Parameter(pair[1], "Note"), "their text"));
      QCOMPARE(ReportRows(), (QList<QPair<int, int>>{{0, 9}, {1, 4}, {3, 3}, {3, pair[1]}}));
    } else {
      QVERIFY(pair.empty());
      QCOMPARE(ReportRows(), (QList<QPair<int, int>>{{0, 9}, {1, 4}}));
    }
  }

  void conflictCopiesAreOfferedWhenTheFileOpens_data() {
    QTest::addColumn<QString>("answer");
    for (const char* answer : {"open", "open a broken copy", "dismiss"})
      QTest::newRow(answer) << QString(answer);
  }
  void conflictCopiesAreOfferedWhenTheFileOpens() {
    QFETCH(QString, answer);
    FProgram->Stop();
    const QString copy =
        WriteDocument("notes.sync-conflict-20240501-140322-ABCDEFG.qvx", OneNote("Copy", "x"));
    WriteDocument("notes (Jane's conflicted copy 2024-05-02).qvx", OneNote("Other", "y"));
    if (answer == "open a broken copy") {
      QFile broken(copy);
      QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
      broken.write("\x78\x01 damaged");
    }
    int rows = 0;
    TDialogAnswerer<TQVConflictCopiesDialog> answerer(
        [answer, &rows](TQVConflictCopiesDialog* Dialog) {
          rows = Dialog->List->count();
          // The first copy listed is the newer one, Jane's; take the Syncthing one.
          Dialog->List->setCurrentRow(Dialog->List->count() - 1);
          (answer == "dismiss" ? Dialog->DismissButton : Dialog->OpenButton)->click();
        });
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    FProgram->Start({FFile});
    QTRY_COMPARE(answerer.Answered, 1);
    QCOMPARE(rows, 2);
    if (answer == "open") {
      QTRY_COMPARE(Caption(), "Copy");
      // A new document: unsaved, bound to no file, not a recent file.
      QVERIFY(AllData->FileName.empty());
      QVERIFY(AllData->GetModified());
      QCOMPARE(QString::fromStdString(Settings->LastFileList.LastFile()), FFile);
      QCOMPARE(CaptionIn(copy), "Copy");
      QCOMPARE(boxes.Texts(), QStringList());
      return;
    }
    if (answer == "open a broken copy") {
      // Said, and the window keeps the file it opened.
      QCOMPARE(boxes.Texts().size(), 1);
      QVERIFY(boxes.Texts()[0].startsWith(FProgram->Main->OpenErrorText));
      QCOMPARE(QString::fromStdString(AllData->FileName), FFile);
      QVERIFY(!AllData->GetModified());
      QCOMPARE(Caption(), "Mine");
      return;
    }
    QCOMPARE(Caption(), "Mine");
    // Copies dismissed are not offered again while the program runs.
    FProgram->Main->LoadFile(FFile.toStdString());
    QTest::qWait(500);
    QCOMPARE(answerer.Answered, 1);
  }
};

QTEST_MAIN(TestOutsideChange)
#include "tst_outside_change.moc"
