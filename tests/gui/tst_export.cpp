// SPDX-License-Identifier: GPL-3.0-or-later
// File, Export in the real main window: the three formats and scopes, the message at the end,
// Cancel in the progress window leaving nothing, a target that cannot be used, and where the
// chooser of the target starts.

#include "app/uExportMenu.h"
#include "app/uMain.h"
#include "app/uQVProgram.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "qtkit/uMessageBoxes.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "uDialogAnswerer.h"
#include "uTestProgram.h"
#include "windows/uQVExportProgressForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The first top-level note of the started document; the cast assumes the note root has at least
// one child and that it is a TQVNotice, whose caption the Markdown and HTML checks below expect to
// be "Welcome".
TQVNotice* Welcome() {
  return static_cast<TQVNotice*>(AllData->GetNoticeRoot()->GetChildList()->Children[0]);
}

// Whole content of the file at Path, for byte-exact comparison with what an export wrote.
QByteArray Bytes(const QString& Path) {
  QFile file(Path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

} // namespace

class TExportTest : public QObject {
  Q_OBJECT

  TTestProgram FProgram;
  TffMain* FMain = nullptr;

  // Replaces the target chooser with one that returns Target for every format, so a trigger runs
  // without a file dialog; an empty Target stands for a chooser the user cancelled.
  void Answer(const QString& Target) {
    TExportMenu::SetTargetDialog([Target](TQVExportFormat) { return Target; });
  }

private slots:
  // Each test gets a freshly started program in English, so the texts of menus and message boxes
  // compare literally.
  void init() {
    FProgram.Start();
    FMain = FProgram.Main;
    Language->Code = "ENG";
    FMain->Localize();
  }
  void cleanup() {
    // The chooser hook is cleared before Stop so that a later test, such as the one on the
    // chooser's start folder, meets the real QFileDialog again.
    TExportMenu::SetTargetDialog({});
    FProgram.Stop();
    FMain = nullptr;
  }

  void theSubmenuSitsInTheFileMenu() {
    TExportMenu* menu = FMain->ExportMenu;
    QVERIFY(menu);
    QVERIFY(FMain->mmFile->actions().contains(menu->mmExport->menuAction()));
    QCOMPARE(menu->mmExport->title(), QString("Export"));
    QCOMPARE(menu->acExportMarkdown->text(), QString("Markdown folder..."));
    QCOMPARE(menu->acExportHtml->text(), QString("HTML file..."));
    QCOMPARE(menu->acExportText->text(), QString("Text file..."));
    // All notes is the scope checked before any choice is made.
    QVERIFY(menu->acExportAll->isChecked());
    // The note scopes need a selected note.
    FMain->CurrentNote = nullptr;
    // Emitting aboutToShow runs the menu's own update of the scope actions, just as opening the
    // menu would.
    emit menu->mmExport->aboutToShow();
    QVERIFY(!menu->acExportBranch->isEnabled());
    QVERIFY(!menu->acExportNote->isEnabled());
    FMain->CurrentNote = Welcome();
    emit menu->mmExport->aboutToShow();
    QVERIFY(menu->acExportBranch->isEnabled());
    // Localizing again renames the submenu and its actions in place, without building them anew.
    Language->Code = "DEU";
    FMain->Localize();
    QCOMPARE(menu->mmExport->title(), QString("Exportieren"));
    QCOMPARE(menu->acExportNote->text(), QString("Nur die gewählte Notiz"));
  }

  void eachFormatAndScopeWritesAndSaysSo() {
    // One child under Welcome gives two notes, so the whole-document export reports "2 notes", and
    // Welcome gets a folder of its own that holds the child's file.
    TQVNotice* child = static_cast<TQVNotice*>(Welcome()->CreateChild());
    child->SetParameter("Caption", "Child");
    TExportMenu* menu = FMain->ExportMenu;

    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    // The folder does not exist yet; the export creates it and writes each note there as a
    // numbered file.
    const QString folder = FProgram.HomePath("all-md");
    Answer(folder);
    menu->acExportMarkdown->trigger();
    QCOMPARE(boxes.Texts(), QStringList{"2 notes were written to \"" + folder + "\"."});
    QVERIFY(QFile::exists(folder + "/01 Welcome.md"));
    QVERIFY(QFile::exists(folder + "/01 Welcome/01 Child.md"));

    FMain->CurrentNote = child;
    // Only the current note is exported. The text format writes its caption underlined with as
    // many '=' as it has characters: "Child" has 5, so the underline is "=====".
    menu->acExportNote->setChecked(true);
    const QString text = FProgram.HomePath("child.txt");
    Answer(text);
    boxes.Expect(QMessageBox::Ok);
    menu->acExportText->trigger();
    // The answerer keeps the texts of every box it has seen, so this export's message is the
    // second entry.
    QCOMPARE(boxes.Texts().size(), 2);
    QCOMPARE(boxes.Texts()[1], "One note was written to \"" + text + "\".");
    QCOMPARE(Bytes(text), QByteArray("Child\n=====\n"));

    FMain->CurrentNote = Welcome();
    // Branch scope from Welcome takes Welcome as the top heading and its child one level deeper.
    menu->acExportBranch->setChecked(true);
    const QString html = FProgram.HomePath("branch.html");
    Answer(html);
    boxes.Expect(QMessageBox::Ok);
    menu->acExportHtml->trigger();
    QCOMPARE(boxes.Texts().size(), 3);
    const QByteArray page = Bytes(html);
    QVERIFY(page.contains("<h1>Welcome</h1>"));
    QVERIFY(page.contains("<h2>Child</h2>"));

    // A cancelled file dialog does nothing.
    Answer(QString());
    // With the empty target the box count stays at 3: no box is shown and nothing is written.
    menu->acExportHtml->trigger();
    QCOMPARE(boxes.Texts().size(), 3);
  }

  // Beside a saved document; for a new one, in the default data folder.
  void theChooserStartsBesideTheDocumentElseInTheDataFolder_data() {
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved") << true;
    QTest::newRow("new") << false;
  }
  void theChooserStartsBesideTheDocumentElseInTheDataFolder() {
    QFETCH(bool, saved);
    QTemporaryDir data, documents;
    // The default data folder points into a temporary directory, and an empty FileName makes the
    // document an unsaved one.
    Settings->DefaultDataDir = data.path().toStdString();
    AllData->FileName = saved ? documents.filePath("notes.qvx").toStdString() : std::string();
    QString shown;
    // No target hook is set here, so the real QFileDialog opens. The answerer records the folder
    // it starts in and rejects it, which ends the export with nothing written.
    TDialogAnswerer<QFileDialog> closer([&](QFileDialog* Dialog) {
      shown = Dialog->directory().absolutePath();
      Dialog->reject();
    });
    FMain->ExportMenu->acExportText->trigger();
    // Exactly one dialog was shown.
    QCOMPARE(closer.Answered, 1);
    QCOMPARE(shown, QDir(saved ? documents.path() : data.path()).absolutePath());
  }

  void cancelLeavesNothing() {
    // Twenty thousand extra notes make the export last long enough for its progress window to be
    // found and cancelled before it ends.
    for (int i = 0; i < 20000; ++i)
      Welcome()->CreateChild();
    const QString folder = FProgram.HomePath("cancelled");
    Answer(folder);
    // Looked for often, so the export is still running when its window is found.
    TDialogAnswerer<TQVExportProgressForm> cancel(
        [](TQVExportProgressForm* Form) { Form->btnCancel->click(); },
        TDialogAnswerer<TQVExportProgressForm>::Once, 5);
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    FMain->ExportMenu->acExportMarkdown->trigger();
    QCOMPARE(cancel.Answered, 1);
    QCOMPARE(boxes.Texts(), QStringList{"The export was cancelled; nothing was written."});
    // A partial result counts as well: no entry in the home folder, hidden ones included, may have
    // "cancelled" anywhere in its name.
    QVERIFY(!QFile::exists(folder));
    QCOMPARE(QDir(FProgram.HomePath("."))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 .filter("cancelled"),
             QStringList());
  }

  void aTargetThatCannotBeUsedIsNamed() {
    // "taken" is an existing folder that is not empty. The export must refuse it and leave the
    // user's file as it was.
    QDir(FProgram.HomePath(".")).mkpath("taken");
    QFile file(FProgram.HomePath("taken/mine.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    Answer(FProgram.HomePath("taken"));
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    FMain->ExportMenu->acExportMarkdown->trigger();
    QCOMPARE(boxes.Texts(),
             QStringList{"The notes could not be exported: \"" + FProgram.HomePath("taken") +
                         "\" already exists; choose a new or an empty folder"});
    // The user's file still holds exactly the bytes written above.
    QCOMPARE(Bytes(FProgram.HomePath("taken/mine.txt")), QByteArray("mine"));
  }
};

QTEST_MAIN(TExportTest)
#include "tst_export.moc"
