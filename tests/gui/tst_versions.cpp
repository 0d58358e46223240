// SPDX-License-Identifier: GPL-3.0-or-later
// Older versions in the real main window: what its saves keep, File, Older versions... opening
// a chosen version as a new, unsaved document (never over the file), the words for a document
// without versions, the dialog in German, and a versions folder that cannot be used, said once.

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVAllData.h"
#include "safety/uQVSafetyPaths.h"
#include "safety/uQVVersions.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "uDialogAnswerer.h"
#include "uTestProgram.h"
#include "windows/uQVVersionsForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <optional>

namespace {

QByteArray Bytes(const QString& Path) {
  QFile file(Path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

TQVNotice* Welcome() {
  return static_cast<TQVNotice*>(AllData->GetNoticeRoot()->GetChildList()->Children[0]);
}

using TFormAnswerer = TDialogAnswerer<TVersionsForm>;

} // namespace

class TVersionsTest : public QObject {
  Q_OBJECT

  // A fresh home for each test: no document, versions or settings.
  std::optional<TTestProgram> FProgram;
  TffMain* FMain = nullptr;
  QString FFile;

  void SaveAs(const char* Caption) {
    Welcome()->SetParameter("Caption", Caption);
    FMain->SaveFile(FFile.toStdString(), true);
  }

private slots:
  void init() {
    FProgram.emplace();
    FFile = FProgram->HomePath("notes.qvx");
    FProgram->Start();
    FMain = FProgram->Main;
    TffMain::SetFileDialog({});
  }
  void cleanup() {
    TffMain::SetFileDialog({});
    FMain = nullptr;
    FProgram.reset();
  }

  void aChosenVersionOpensAsANewUnsavedDocument() {
    TBoxAnswerer boxes;
    SaveAs("first");
    SaveAs("second");
    SaveAs("third");
    QCOMPARE(ListVersions(FFile.toStdString()).size(), std::size_t(2));
    const QByteArray file = Bytes(FFile);

    // The dialog lists both, newest first, with their notes; the oldest is chosen.
    QStringList rows;
    TFormAnswerer answer([&rows](TVersionsForm* Form) {
      for (int i = 0; i < Form->lvVersions->topLevelItemCount(); ++i)
        rows << Form->lvVersions->topLevelItem(i)->text(2);
      QVERIFY(Form->btnOpen->isEnabled());
      Form->lvVersions->setCurrentItem(Form->lvVersions->topLevelItem(1));
      Form->btnOpen->click();
    });
    FMain->acFileVersions->trigger();
    QCOMPARE(answer.Answered, 1);
    QCOMPARE(rows, (QStringList{"1", "1"}));
    QVERIFY(boxes.Texts().isEmpty());
    QCOMPARE(Welcome()->Caption(), std::string("first"));
    QVERIFY(AllData->FileName.empty());
    QVERIFY(AllData->GetModified());
    QCOMPARE(FMain->windowTitle(), QString("Quillery - "));
    QCOMPARE(QString::fromStdString(Settings->LastFileList[0]), FFile);
    QCOMPARE(Bytes(FFile), file);

    // Save asks for a name; cancelled, nothing was written anywhere.
    TffMain::SetFileDialog([](const QString&, const QString&) { return QString(); });
    FMain->acFileSaveExecute();
    QVERIFY(AllData->GetModified());
    QCOMPARE(Bytes(FFile), file);
    QCOMPARE(ListVersions(FFile.toStdString()).size(), std::size_t(2));
  }

  void unsavedChangesAreAskedForFirst() {
    TBoxAnswerer boxes;
    SaveAs("first");
    SaveAs("second");
    Welcome()->SetParameter("Caption", "typed");
    // Cancel at the question keeps the document as it is.
    boxes.Expect(QMessageBox::Cancel);
    TFormAnswerer cancelled([](TVersionsForm* Form) { Form->btnOpen->click(); });
    FMain->acFileVersions->trigger();
    QCOMPARE(boxes.Texts().size(), 1);
    QCOMPARE(Welcome()->Caption(), std::string("typed"));
    QCOMPARE(QString::fromStdString(AllData->FileName), FFile);
    // Cancel in the dialog asks nothing.
    TFormAnswerer closed([](TVersionsForm* Form) { Form->btnCancel->click(); });
    FMain->acFileVersions->trigger();
    QCOMPARE(closed.Answered, 1);
    QCOMPARE(boxes.Texts().size(), 1);
    QCOMPARE(Welcome()->Caption(), std::string("typed"));
  }

  void aDocumentWithoutVersionsGetsAWord() {
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    FMain->acFileVersions->trigger();
    boxes.Expect(QMessageBox::Ok);
    SaveAs("first");
    FMain->acFileVersions->trigger();
    QCOMPARE(boxes.Texts(),
             (QStringList{"This document has not been saved yet, so it has no older versions.",
                          "There are no older versions of this document yet. Every save keeps "
                          "the version it replaces."}));
    // None to keep: saves keep nothing.
    Settings->KeepVersions = 0;
    SaveAs("second");
    SaveAs("third");
    QVERIFY(ListVersions(FFile.toStdString()).empty());
  }

  void theDialogSpeaksTheProgramsLanguage() {
    TBoxAnswerer boxes;
    SaveAs("first");
    SaveAs("second");
    SaveAs("third");
    // A version the index knows nothing of shows its size but no number of notes.
    QFile::remove(QString::fromStdString(VersionsFolderOfDocument(FFile.toStdString())) + "index");
    Language->Code = "DEU";
    LocalizeForms();
    QCOMPARE(FMain->acFileVersions->text().remove(QChar('&')),
             QString::fromUtf8("Ältere Versionen..."));
    QStringList texts;
    TFormAnswerer answer([&texts](TVersionsForm* Form) {
      QTreeWidgetItem* header = Form->lvVersions->headerItem();
      texts << Form->windowTitle() << header->text(0) << header->text(1) << header->text(2)
            << Form->lvVersions->topLevelItem(0)->text(2) << Form->btnOpen->text()
            << Form->btnCancel->text();
      // Every column shows its whole text.
      for (int column = 0; column < 3; ++column)
        QVERIFY(Form->lvVersions->columnWidth(column) >=
                Form->lvVersions->fontMetrics().horizontalAdvance(
                    Form->lvVersions->topLevelItem(0)->text(column)));
      Form->btnCancel->click();
    });
    FMain->acFileVersions->trigger();
    QCOMPARE(texts, (QStringList{QString::fromUtf8("Ältere Versionen von notes.qvx"), "Gespeichert",
                                 QString::fromUtf8("Größe"), "Notizen", "unbekannt",
                                 QString::fromUtf8("Als neues Dokument öffnen"), "Abbrechen"}));
    Language->Code = "ENG";
    LocalizeForms();
  }

  void aVersionThatDoesNotOpenLeavesTheFileAlone() {
    TBoxAnswerer boxes;
    SaveAs("first");
    SaveAs("second");
    const std::vector<TQVVersion> versions = ListVersions(FFile.toStdString());
    QCOMPARE(versions.size(), std::size_t(1));
    QFile forged(QString::fromStdString(versions[0].Path));
    QVERIFY(forged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    forged.write("\x78\x01 forged");
    forged.close();
    const QByteArray file = Bytes(FFile);
    boxes.Expect(QMessageBox::Ok);
    TFormAnswerer answer([](TVersionsForm* Form) { Form->btnOpen->click(); });
    FMain->acFileVersions->trigger();
    QCOMPARE(boxes.Texts(), QStringList{"An error occurs opening the file."});
    QVERIFY(AllData->FileName.empty());
    QCOMPARE(Bytes(FFile), file);
    QCOMPARE(QString::fromStdString(Settings->LastFileList[0]), FFile);
  }

  void aFolderThatCannotBeUsedIsSaidOnce() {
    TBoxAnswerer boxes;
    SaveAs("first");
    // The document's versions folder is a link to another folder.
    const QString folder =
        QString::fromStdString(VersionsFolderOfDocument(FFile.toStdString())).chopped(1);
    QDir(folder).removeRecursively();
    // The first save of a new file kept nothing, and made no folder for it either.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QVERIFY(QDir().mkpath(FProgram->HomePath("elsewhere")));
    QVERIFY(QFile::link(FProgram->HomePath("elsewhere"), folder));
    boxes.Expect(QMessageBox::Ok);
    SaveAs("second");
    SaveAs("third");
    QCOMPARE(
        boxes.Texts(),
        QStringList{"The document was saved, but its previous version could not be kept in \"" +
                    folder + "/\": the folder is a link or belongs to another user."});
    QVERIFY(QDir(FProgram->HomePath("elsewhere")).isEmpty());
    QVERIFY(!AllData->GetModified());
  }
};

QTEST_MAIN(TVersionsTest)
#include "tst_versions.moc"
