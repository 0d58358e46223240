// SPDX-License-Identifier: GPL-3.0-or-later
// The open file changed by another program under a running window: with nothing unsaved the
// window offers to load the new version, with unsaved changes it says so, and the next save
// asks before it overwrites; a file renamed away is said too and the save asks where; the
// window's own saves are no news; conflict copies beside a file are offered when it opens.

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVAllData.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/uQVTreeNotes.h"
#include "uDialogAnswerer.h"
#include "uTestProgram.h"
#include "windows/uQVConflictCopiesDialog.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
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

} // namespace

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
    QCOMPARE(boxes.Texts()[1], Outside("N30").arg(FFile));
    QCOMPARE(CaptionIn(FFile), "Theirs");
  }

  // With unsaved changes the user hears of the change, and the save asks what to do with it.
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
    boxes.Expect(QMessageBox::Ok);
    ReplaceFromOutside("Theirs");
    QTRY_COMPARE(boxes.Texts().size(), 1);
    QCOMPARE(boxes.Texts()[0], Outside("N20").arg(FFile));
    QCOMPARE(Caption(), "Mine");
    boxes.Expect(static_cast<QMessageBox::StandardButton>(answer));
    FProgram->Main->acFileSave->trigger();
    QCOMPARE(boxes.Texts().size(), 2);
    QCOMPARE(boxes.Texts()[1], Outside("N30").arg(FFile));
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
