// SPDX-License-Identifier: GPL-3.0-or-later
// Password protection in the real main window: File, Password protection... protects, changes
// and removes it, the caption and the status bar say so; a protected file asks for its password
// when it opens (again after a wrong one; Cancel leaves what was open); an export asks first;
// and the lock hides the document until its password is given, a wrong one changing nothing.

#include "app/uDocumentLock.h"
#include "app/uExportMenu.h"
#include "app/uMain.h"
#include "app/uQVIdleLock.h"
#include "core/uGlobals.h"
#include "editor/window/RVMain.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "uDialogAnswerer.h"
#include "uTestProgram.h"
#include "windows/uQVLockPage.h"
#include "windows/uQVPasswordDialog.h"
#include "windows/uRecorder.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <optional>

namespace {

TQVNotice* Welcome() {
  return static_cast<TQVNotice*>(AllData->GetNoticeRoot()->GetChildList()->Children[0]);
}

QByteArray Bytes(const QString& Path) {
  QFile file(Path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

using TPasswordAnswerer = TDialogAnswerer<TQVPasswordDialog>;

// Answers each password dialog with the next of Passwords (an empty one cancels), recording
// whether it said the last one was wrong.
struct TPasswords {
  QStringList Passwords;
  QList<bool> SaidWrong;
  TPasswordAnswerer Answerer{[this](TQVPasswordDialog* Dialog) {
                               SaidWrong << Dialog->lbWrong->isVisible();
                               const QString next =
                                   Passwords.isEmpty() ? QString() : Passwords.takeFirst();
                               if (next.isEmpty()) {
                                 Dialog->btnCancel->click();
                                 return;
                               }
                               Dialog->edPassword->insert(next);
                               Dialog->btnOK->click();
                             },
                             TPasswordAnswerer::Every};
};

} // namespace

class TProtectionTest : public QObject {
  Q_OBJECT

  std::optional<TTestProgram> FProgram;
  TffMain* FMain = nullptr;
  QString FFile;

  // Protects the document through File, Password protection...
  void Protect(const QString& Password) {
    TPasswordAnswerer answer([&Password](TQVPasswordDialog* Dialog) {
      QCOMPARE(Dialog->Mode(), TQVPasswordMode::Set);
      Dialog->edNew->insert(Password);
      Dialog->edRepeat->insert(Password);
      Dialog->btnOK->click();
    });
    FMain->acFilePassword->trigger();
    QCOMPARE(answer.Answered, 1);
  }

  bool ContentsShown() const {
    return FMain->Splitter1->isVisible() && FMain->menuBar()->isVisible() &&
           FMain->ToolBar1->isVisible() && FMain->ToolBar2->isVisible();
  }

private slots:
  void init() {
    FProgram.emplace();
    FFile = FProgram->HomePath("diary.qvx");
    FProgram->Start();
    FMain = FProgram->Main;
    Language->Code = "ENG";
    FMain->Localize();
  }
  void cleanup() {
    TExportMenu::SetTargetDialog({});
    TffMain::SetFileDialog({});
    FMain = nullptr;
    FProgram.reset();
  }

  void theMenuProtectsChangesAndRemovesAndTheCaptionSaysSo() {
    TBoxAnswerer boxes;
    Welcome()->SetParameter("Caption", "Dear diary");
    FMain->SaveFile(FFile.toStdString(), true);
    const QList<QAction*> file = FMain->mmFile->actions();
    QCOMPARE(file.indexOf(FMain->acFilePassword), file.indexOf(FMain->acFileSaveAs) + 1);
    QCOMPARE(FMain->acFilePassword->text(), QString("Password protection..."));
    QCOMPARE(FMain->windowTitle(), "Quillery - " + FFile);
    QVERIFY(!FMain->lbProtected->isVisible());

    Protect("k7#Rm2vQ");
    QVERIFY(Session().Protected());
    // Saved at once, sealed: the caption is not in the file.
    QVERIFY(!Session().Modified());
    QVERIFY(!Bytes(FFile).contains("Dear diary"));
    QCOMPARE(FMain->windowTitle(), "Quillery - " + FFile + " (protected)");
    QVERIFY(FMain->lbProtected->isVisible());
    QCOMPARE(FMain->lbProtected->text(), QString("Protected"));
    // The copy the first save kept in clear was sealed too, and the user hears of it.
    QVERIFY(!Bytes(FFile + ".bak").contains("Dear diary"));
    QCOMPARE(boxes.Texts(), QStringList{"The older versions and the backup kept of this document "
                                        "in clear were protected too."});

    // A change asks for the current password; a wrong one is said in the dialog.
    int tries = 0;
    TPasswordAnswerer change([&tries](TQVPasswordDialog* Dialog) {
      QCOMPARE(Dialog->Mode(), TQVPasswordMode::Change);
      Dialog->edNew->insert("second one");
      Dialog->edRepeat->insert("second one");
      Dialog->edPassword->insert("wrong");
      Dialog->btnOK->click();
      ++tries;
      QVERIFY(Dialog->isVisible());
      QVERIFY(Dialog->lbWrong->isVisible());
      Dialog->edPassword->insert("k7#Rm2vQ");
      Dialog->btnOK->click();
      ++tries;
    });
    FMain->acFilePassword->trigger();
    QCOMPARE(tries, 2);
    QVERIFY(Session().Protected());
    QVERIFY(!Session().PasswordFits(*std::make_unique<TQVPassword>("k7#Rm2vQ")));
    QVERIFY(Session().PasswordFits(*std::make_unique<TQVPassword>("second one")));

    // Removed, with the current password.
    TPasswordAnswerer remove([](TQVPasswordDialog* Dialog) {
      Dialog->rbRemove->click();
      Dialog->edPassword->insert("second one");
      Dialog->btnOK->click();
    });
    FMain->acFilePassword->trigger();
    QCOMPARE(remove.Answered, 1);
    QVERIFY(!Session().Protected());
    QVERIFY(!Session().Modified());
    QCOMPARE(FMain->windowTitle(), "Quillery - " + FFile);
    QVERIFY(!FMain->lbProtected->isVisible());

    // Cancel changes nothing.
    TPasswordAnswerer cancel([](TQVPasswordDialog* Dialog) { Dialog->btnCancel->click(); });
    FMain->acFilePassword->trigger();
    QCOMPARE(cancel.Answered, 1);
    QVERIFY(!Session().Protected());
  }

  void aNewDocumentIsProtectedWhenItIsFirstSaved() {
    Welcome()->SetParameter("Caption", "Dear diary");
    Protect("k7#Rm2vQ");
    QVERIFY(Session().Protected());
    QVERIFY(Session().Modified());
    QVERIFY(FMain->windowTitle().endsWith(" (protected)"));
    FMain->SaveFile(FFile.toStdString(), true);
    QVERIFY(!Bytes(FFile).isEmpty());
    QVERIFY(!Bytes(FFile).contains("Dear diary"));
  }

  void aProtectedFileAsksForItsPasswordWhenItOpens() {
    TBoxAnswerer boxes;
    Welcome()->SetParameter("Caption", "Dear diary");
    FMain->SaveFile(FFile.toStdString(), true);
    Protect("k7#Rm2vQ");
    // The key goes with the document: a new start knows none.
    FProgram->Stop();
    {
      TPasswords passwords;
      passwords.Passwords = {"wrong", "k7#Rm2vQ"};
      FProgram->Start({FFile});
      FMain = FProgram->Main;
      QCOMPARE(passwords.SaidWrong, (QList<bool>{false, true}));
    }
    QCOMPARE(Welcome()->Caption(), std::string("Dear diary"));
    QVERIFY(FMain->windowTitle().endsWith(" (protected)"));

    // Cancel leaves the program as it was: here, a new document in place of the protected one.
    FMain->LoadFile(std::string());
    QVERIFY(!Session().Protected());
    Welcome()->SetParameter("Caption", "open before");
    {
      TPasswords passwords;
      FMain->LoadFile(FFile.toStdString());
      QCOMPARE(passwords.SaidWrong, QList<bool>{false});
    }
    QCOMPARE(Welcome()->Caption(), std::string("open before"));
    QVERIFY(!Session().Protected());
    // Only the word about the backup sealed when the document was protected.
    QCOMPARE(boxes.Texts().size(), 1);
  }

  void aDamagedProtectedFileIsNamedAndNothingOfItShown() {
    TBoxAnswerer boxes;
    Welcome()->SetParameter("Caption", "Dear diary");
    FMain->SaveFile(FFile.toStdString(), true);
    Protect("k7#Rm2vQ");
    FMain->LoadFile(std::string());
    QByteArray bytes = Bytes(FFile);
    bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x01);
    QFile out(FFile);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    TPasswords passwords;
    passwords.Passwords = {"k7#Rm2vQ"};
    FMain->LoadFile(FFile.toStdString());
    QCOMPARE(boxes.Texts().size(), 2);
    QCOMPARE(boxes.Texts()[1], QString("\"diary.qvx\" is damaged or has been tampered with; "
                                       "nothing of it is shown."));
    QVERIFY(Welcome()->Caption() != "Dear diary");
    QVERIFY(!Session().Protected());
  }

  void anExportOfAProtectedDocumentAsksFirst() {
    QStringList asked;
    TExportMenu::SetTargetDialog([&asked](TQVExportFormat) {
      asked << "target";
      return QString();
    });
    TBoxAnswerer boxes;
    FMain->ExportMenu->acExportText->trigger();
    QCOMPARE(asked.size(), 1);
    QVERIFY(boxes.Texts().isEmpty());
    Protect("k7#Rm2vQ");
    for (QAction* action : {FMain->ExportMenu->acExportMarkdown, FMain->ExportMenu->acExportHtml,
                            FMain->ExportMenu->acExportText}) {
      boxes.Expect(QMessageBox::No);
      action->trigger();
      boxes.Expect(QMessageBox::Yes);
      action->trigger();
    }
    // The hidden Save as XML writes the document in clear as well.
    TffMain::SetFileDialog([&asked](const QString& Kind, const QString&) {
      asked << Kind;
      return QString();
    });
    boxes.Expect(QMessageBox::No);
    FMain->acFileSaveAsXML->trigger();
    boxes.Expect(QMessageBox::Yes);
    FMain->acFileSaveAsXML->trigger();
    QCOMPARE(boxes.Texts(), QStringList(8, "The exported files are not protected. Export anyway?"));
    QCOMPARE(asked, (QStringList{"target", "target", "target", "target", "xml"}));
  }

  void theLockHidesTheDocumentUntilItsPasswordIsGiven() {
    TBoxAnswerer boxes;
    QCOMPARE(FMain->IdleLock->Minutes(), 10);
    Welcome()->SetParameter("Caption", "Dear diary");
    FMain->SaveFile(FFile.toStdString(), true);
    // Nothing to lock in a document that is not protected.
    FMain->IdleLock->Lock();
    QVERIFY(!FMain->DocumentLock->Locked());
    QVERIFY(ContentsShown());

    Protect("k7#Rm2vQ");
    Welcome()->SetParameter("Caption", "unsaved work");
    const QByteArray saved = Bytes(FFile);
    // The log is open beside the window.
    FormRecorder->show();
    // The shortcuts below need the window active again after the dialogs.
    FMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FMain));
    FMain->IdleLock->Lock();
    QVERIFY(FMain->DocumentLock->Locked());
    QVERIFY(!ContentsShown());
    QVERIFY(!FormRecorder->isVisible());
    TQVLockPage* page = FMain->DocumentLock->Page();
    QVERIFY(page->isVisible());
    QCOMPARE(page->lbMessage->text(),
             QString("The document is locked. Enter its password to go on."));
    QCOMPARE(page->edPassword->accessibleName(), QString("Password"));
    QCOMPARE(QApplication::focusWidget(), page->edPassword);
    // The shortcuts are off: Ctrl+S saves nothing, Shift+F7 (the window's own, in no menu)
    // shows no log.
    QTest::keyClick(page->edPassword, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Bytes(FFile), saved);
    QTest::keyClick(page->edPassword, Qt::Key_F7, Qt::ShiftModifier);
    QVERIFY(!FormRecorder->isVisible());
    // Asked again, it stays as it is.
    FMain->IdleLock->Lock();
    QVERIFY(FMain->DocumentLock->Locked());

    QTest::keyClicks(page->edPassword, "wrong");
    QTest::keyClick(page->edPassword, Qt::Key_Return);
    QVERIFY(FMain->DocumentLock->Locked());
    QVERIFY(!ContentsShown());
    QCOMPARE(page->lbWrong->text(), QString("The password is wrong."));
    QVERIFY(page->edPassword->text().isEmpty());

    QTest::keyClicks(page->edPassword, "k7#Rm2vQ");
    page->btnUnlock->click();
    QVERIFY(!FMain->DocumentLock->Locked());
    QVERIFY(ContentsShown());
    QVERIFY(FormRecorder->isVisible());
    FormRecorder->hide();
    QVERIFY(page->lbWrong->text().isEmpty());
    // The unsaved work is there, still unsaved, and the shortcuts work again.
    QCOMPARE(Welcome()->Caption(), std::string("unsaved work"));
    QVERIFY(Session().Modified());
    QCOMPARE(Bytes(FFile), saved);
    QTest::keyClick(FMain->Splitter1, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!Session().Modified());
    QVERIFY(Bytes(FFile) != saved);
    QTest::keyClick(FMain->Splitter1, Qt::Key_F7, Qt::ShiftModifier);
    QVERIFY(FormRecorder->isVisible());
    FormRecorder->hide();
  }

  void theOptionsSetTheMinutesOfTheWatch() {
    Settings->LockMinutes = 0;
    FMain->Localize();
    QCOMPARE(FMain->IdleLock->Minutes(), 0);
    QVERIFY(!FMain->IdleLock->Timer().isActive());
    Settings->LockMinutes = 3;
    FMain->Localize();
    QCOMPARE(FMain->IdleLock->Minutes(), 3);
    QVERIFY(FMain->IdleLock->Timer().isActive());
  }
};

QTEST_MAIN(TProtectionTest)
#include "tst_protection.moc"
