// SPDX-License-Identifier: GPL-3.0-or-later
// The update wizard against a small HTTP server of the test's own on 127.0.0.1: the version
// page for every result, the way through what's new and the licence, the choice of components,
// completed, cancelled and failed downloads, and the installer started after the program.

#include "helpers/uBoxAnswerer.h"
#include "helpers/uGuiTestGlobals.h"
#include "helpers/uTestHttpServer.h"
#include "update/uQVUpdateClient.h"
#include "update/uQVWebupdate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

namespace {

// A file the update offers.
struct TOffer {
  // StatedSize and StatedBody keep their defaults, so the descriptor states the true size and sum.
  TOffer(const QString& Name, const QByteArray& Body, const QString& Description = {},
         bool Hidden = false)
      : Name(Name), Body(Body), Description(Description), Hidden(Hidden) {}
  QString Name;
  QByteArray Body;
  QString Description;
  bool Hidden = false;
  // The size and sum the descriptor states; the body's own when empty.
  qint64 StatedSize = -1;
  // While null, the sum is taken from Body; a different body yields a sum that does not match what
  // is served.
  QByteArray StatedBody;
};

// The descriptor: the [update] keys, the files (served below /files/), then Tail.
QByteArray Descriptor(const QByteArray& Update, const QList<TOffer>& Files,
                      const QByteArray& Tail = {}) {
  QByteArray text = "[update]\n" + Update + "\n";
  for (int i = 0; i < Files.size(); ++i) {
    const TOffer& f = Files[i];
    // isNull rather than isEmpty, so an explicitly empty StatedBody still counts as set.
    const QByteArray stated = f.StatedBody.isNull() ? f.Body : f.StatedBody;
    // The url is relative, so it resolves against the folder of /update.ini to /files/<name>,
    // which is where Publish serves each body.
    text += QStringLiteral("[file%1]\nname=%2\nurl=files/%2\nsize=%3\nhidden=%4\n")
                .arg(i + 1)
                .arg(f.Name)
                .arg(f.StatedSize >= 0 ? f.StatedSize : stated.size())
                .arg(f.Hidden ? 1 : 0)
                .toUtf8();
    if (!f.Description.isEmpty()) text += "description=" + f.Description.toUtf8() + "\n";
    // The sum is written as hex of the stated body, not of the served one.
    text += "sha256=" + QCryptographicHash::hash(stated, QCryptographicHash::Sha256).toHex() + "\n";
  }
  return text + Tail;
}

// The script creates installer-ran in its working directory; the full walk expects that file in
// the download folder.
const QByteArray Installer = "#!/bin/sh\ntouch installer-ran\n";

// An installer, notes and a hidden helper; the installer is started after the program.
QList<TOffer> ThreeFiles() {
  // helper.bin is hidden and has no description; the 30-byte installer and these two files make
  // 8030 bytes in all.
  return {{"setup.sh", Installer, "Installer"},
          {"notes.txt", QByteArray(5000, 'n'), "Release notes"},
          {"helper.bin", QByteArray(3000, 'h'), "", true}};
}

// Collects the visible entries of a list widget, in order.
QStringList ItemTexts(const QListWidget* List) {
  QStringList texts;
  for (int i = 0; i < List->count(); ++i)
    texts << List->item(i)->text();
  return texts;
}

} // namespace

class TestUpdateWizard : public QObject {
  Q_OBJECT

  std::unique_ptr<TGuiTestGlobals> FGlobals;
  std::unique_ptr<TTestHttpServer> FServer;
  std::unique_ptr<QTemporaryDir> FTemp;
  std::unique_ptr<TWebupdateForm> FWizard;
  QByteArray FOldTemp;

  // Serves the descriptor at /update.ini and the files' bodies.
  void Publish(const QByteArray& Text, const QList<TOffer>& Files = {}) {
    FServer->Serve("/update.ini", Text);
    for (const TOffer& f : Files)
      FServer->Serve("/files/" + f.Name, f.Body);
  }

  // The wizard as Help, Look for new version shows it, for a program of version 1.5 with a file
  // of 10 March 2024, 12:00; its address comes from the environment.
  TWebupdateForm* Open(const QUrl& Url, const char* LanguageCode = "ENG") {
    // The old wizard goes before the globals it was built under; new globals take the requested
    // language.
    FWizard.reset();
    FGlobals.reset();
    FGlobals = std::make_unique<TGuiTestGlobals>(LanguageCode);
    // The variable is set only around the constructor, because the client reads it there.
    qputenv("QUILLERY_UPDATE_URL", Url.toEncoded());
    FWizard = std::make_unique<TWebupdateForm>();
    qunsetenv("QUILLERY_UPDATE_URL");
    TQVUpdateClient* client = FWizard->WebUpdate;
    TQVVersion::Parse("1.5", client->LocalVersion);
    // Unlike the descriptor tests, this local time has no seconds.
    client->LocalDateTime = QDateTime(QDate(2024, 3, 10), QTime(12, 0));
    // A short timeout makes a stalled transfer fail within the test's own waits; the silent-server
    // row lowers it further.
    client->TransferTimeout = 5000;
    // This resets the wizard to its first page before it is shown.
    FWizard->PrepareWizard();
    FWizard->show();
    return FWizard.get();
  }
  QWidget* Page() const { return FWizard->PageControl1->currentWidget(); }
  // What the downloads left in the temporary folder (the test's settings folder is there too).
  QStringList Leftovers() const {
    QStringList names =
        QDir(FTemp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The settings folder of the test globals lives in the same temporary folder and is not a
    // leftover.
    names.removeAll(QFileInfo(FGlobals->ConfigFolder()).fileName());
    return names;
  }

private slots:
  void initTestCase() {
    // Never through a proxy: nothing of these tests may leave the machine.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  }
  void init() {
    // The temporary folder is created before TMPDIR changes, so it lies in the real temporary
    // folder.
    FTemp = std::make_unique<QTemporaryDir>();
    FOldTemp = qgetenv("TMPDIR");
    // The wizard downloads into the system's temporary folder: ours for the test.
    qputenv("TMPDIR", FTemp->path().toUtf8());
    // Each test function gets its own server, with its own served paths and request list.
    FServer = std::make_unique<TTestHttpServer>();
    QVERIFY(FServer->Start());
  }
  void cleanup() {
    // The wizard goes first, while the server and globals it uses still exist; TMPDIR is restored
    // before the folder is deleted.
    FWizard.reset();
    FServer.reset();
    FGlobals.reset();
    if (FOldTemp.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", FOldTemp);
    FTemp.reset();
  }

  void noServerOffersOnlyExit_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exitText");
    QTest::newRow("ENG") << QByteArray("ENG")
                         << "Could not connect to update server or no update found on server ..."
                         << "Exit";
    QTest::newRow("DEU") << QByteArray("DEU")
                         << "Konnte den Updateserver nicht erreichen oder Kein Update vorhanden "
                            "auf Server ..."
                         << "Verlassen";
  }
  void noServerOffersOnlyExit() {
    QFETCH(QByteArray, language);
    QFETCH(QString, text);
    QFETCH(QString, exitText);
    const QUrl dead(
        QStringLiteral("http://127.0.0.1:%1/update.ini").arg(TTestHttpServer::DeadPort()));
    TWebupdateForm* w = Open(dead, language.constData());
    QCOMPARE(w->WebUpdate->DescriptorUrl, dead);
    QCOMPARE(Page(), w->TabSheet1);
    w->StartButton->click();
    // While the check runs, Start is disabled so it cannot be started twice.
    QVERIFY(!w->StartButton->isEnabled());
    QTRY_COMPARE(Page(), w->TabSheet2);
    QCOMPARE(w->VersionInfoLabel->text(), text);
    QCOMPARE(w->ControlButton->text(), exitText);
    QVERIFY(w->ControlButton->isEnabled());
    w->ControlButton->click();
    QVERIFY(!w->isVisible());
    // Leaving from here never sets up an installer to run.
    QVERIFY(!w->RunAfterClose);
  }

  void refusedDescriptorIsNoConnection_data() {
    QTest::addColumn<QByteArray>("text");
    // An empty row publishes nothing at /update.ini.
    QTest::newRow("not served") << QByteArray();
    QTest::newRow("html page") << QByteArray("<html><body>Moved</body></html>");
    // Four MiB of padding, far more than the reader accepts.
    QTest::newRow("endless answer") << "[update]\n" + QByteArray(4 << 20, ';');
    QTest::newRow("file leaves the folder")
        << Descriptor("version=9", {{"../../.profile", "evil"}});
    QTest::newRow("runafter leaves the folder")
        << Descriptor("version=9", {{"setup.sh", Installer}}, "[action]\nrunafter=../setup.sh\n");
  }
  void refusedDescriptorIsNoConnection() {
    QFETCH(QByteArray, text);
    if (!text.isEmpty()) Publish(text);
    TWebupdateForm* w = Open(FServer->Url("/update.ini"));
    w->StartButton->click();
    QTRY_COMPARE(Page(), w->TabSheet2);
    QCOMPARE(w->VersionInfoLabel->text(), w->NoConnectionText);
    QCOMPARE(w->ControlButton->text(), QString("Exit"));
    // A refused descriptor leads to no file request at all.
    QCOMPARE(FServer->Requests(), QStringList{"/update.ini"});
  }

  void unusableAddressClosesSilently() {
    TWebupdateForm* w = Open(QUrl("ftp://127.0.0.1/update.ini"));
    TBoxAnswerer boxes;
    w->StartButton->click();
    // An address that is not http closes the wizard at once, with Start enabled again.
    QVERIFY(!w->isVisible());
    QVERIFY(w->StartButton->isEnabled());
    // This wait gives any queued message box a chance to appear before the check that none did.
    QTest::qWait(50);
    QVERIFY(boxes.Texts().isEmpty());
  }

  void versionPage_data() {
    QTest::addColumn<QByteArray>("update");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    // The expected texts use the default locale: the date in short format, the time in long
    // format.
    const QLocale l;
    QTest::newRow("newer by date")
        << QByteArray("date=11/03/2024\ntime=09:15\ndescription=Faster saving")
        << "New version found :\nCurrent version : " +
               l.toString(QDate(2024, 3, 10), QLocale::ShortFormat) +
               "\nNew version : " + l.toString(QDate(2024, 3, 11), QLocale::ShortFormat) + " " +
               l.toString(QTime(9, 15), QLocale::LongFormat) + "\n\nFaster saving"
        << "Get update";
    QTest::newRow("newer by date, no time")
        << QByteArray("date=11/03/2024")
        << "New version found :\nCurrent version : " +
               l.toString(QDate(2024, 3, 10), QLocale::ShortFormat) +
               "\nNew version : " + l.toString(QDate(2024, 3, 11), QLocale::ShortFormat) + "\n\n"
        << "Get update";
    QTest::newRow("newer by number")
        << QByteArray("version=1.6.2\ndate=01/01/2020\ndescription=Tables")
        << "New version found :\nCurrent version : 1.5.0.0\nNew version : 1.6.2.0\n\nTables"
        << "Get update";
    QTest::newRow("no newer") << QByteArray("version=1.5\ndate=01/01/2020")
                              << "No new version available."
                              << "Exit";
    // A descriptor with neither a version nor a date shows no details, but still offers the
    // update.
    QTest::newRow("newer, no details")
        << QByteArray("description=Something") << "New version available."
        << "Get update";
  }
  void versionPage() {
    QFETCH(QByteArray, update);
    QFETCH(QString, text);
    QFETCH(QString, button);
    Publish(Descriptor(update, {{"setup.sh", Installer}}));
    TWebupdateForm* w = Open(FServer->Url("/update.ini"));
    w->StartButton->click();
    QTRY_COMPARE(Page(), w->TabSheet2);
    QCOMPARE(w->VersionInfoLabel->text(), text);
    QCOMPARE(w->ControlButton->text(), button);
    w->ControlButton->click();
    // Exit closes; Get update goes on to the components.
    QCOMPARE(w->isVisible(), button != "Exit");
    // Without what's new or a licence, Get update skips straight to the components page.
    QCOMPARE(Page(), button == "Exit" ? w->TabSheet2 : w->TabSheet5);
  }

  void fullWalkDownloadsAndStartsTheInstallerAfterwards() {
    const QList<TOffer> files = ThreeFiles();
    Publish(Descriptor("version=2.0", files,
                       "[whatsnew]\nline1=First\nline2=Second\n"
                       "[license]\nline1=Be nice.\n[action]\nrunafter=setup.sh\n"),
            files);
    TWebupdateForm* w = Open(FServer->Url("/update.ini"));
    QList<qint64> totals;
    QObject listener;
    // Every progress signal records the total bar, to check that it never moves back.
    connect(w->WebUpdate, &TQVUpdateClient::FileProgress, &listener,
            [&] { totals << w->TotalProgress->value(); });
    w->StartButton->click();
    QTRY_COMPARE(Page(), w->TabSheet2);
    w->ControlButton->click();
    QCOMPARE(Page(), w->TabSheet3);
    QCOMPARE(w->WhatsNewMemo->toPlainText(), QString("First\nSecond"));
    w->NewButton->click();
    QCOMPARE(Page(), w->TabSheet4);
    QCOMPARE(w->EULAMemo->toPlainText(), QString("Be nice."));
    // Next is enabled before a choice is made, but clicking it then does nothing.
    QVERIFY(w->EULAButton->isEnabled());
    // Next without a choice stays.
    w->EULAButton->click();
    QCOMPARE(Page(), w->TabSheet4);
    w->RAccept->click();
    w->EULAButton->click();
    QCOMPARE(Page(), w->TabSheet5);
    // The hidden helper is not listed; each visible file is shown by its description.
    QCOMPARE(ItemTexts(w->CheckListBox1), (QStringList{"Installer", "Release notes"}));
    for (int i = 0; i < w->CheckListBox1->count(); ++i)
      QCOMPARE(w->CheckListBox1->item(i)->checkState(), Qt::Checked);
    // Nothing is set to run until the downloads have finished.
    QVERIFY(!w->RunAfterClose);

    // TabSheet6 shows the downloads; TabSheet8 is reached once they are done.
    w->FilesButton->click();
    QCOMPARE(Page(), w->TabSheet6);
    QTRY_COMPARE(Page(), w->TabSheet8);
    // The files are fetched in descriptor order, and the hidden helper is fetched too.
    QCOMPARE(FServer->Requests(), (QStringList{"/update.ini", "/files/setup.sh", "/files/notes.txt",
                                               "/files/helper.bin"}));
    const QString folder = w->WebUpdate->DownloadFolder();
    // The download folder lies under TMPDIR, which is the test's folder, and ends in '/', so names
    // are appended to it directly.
    QVERIFY(folder.startsWith(FTemp->path() + '/'));
    for (const TOffer& f : files) {
      QFile file(folder + f.Name);
      QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
      QCOMPARE(file.readAll(), f.Body);
    }
    // The runafter file is made executable so it can be started.
    QVERIFY(QFileInfo(folder + "setup.sh").isExecutable());
    QCOMPARE(w->FileLabel->text(), QString("helper.bin"));
    // 30 installer bytes + 5000 + 3000 gives a maximum of 8030, which counts hidden files as well.
    QCOMPARE(w->TotalProgress->maximum(), Installer.size() + 8000);
    QCOMPARE(w->TotalProgress->value(), w->TotalProgress->maximum());
    // The file bar shows the last file, the 3000-byte helper.
    QCOMPARE(w->FileProgress->value(), 3000);
    QVERIFY(std::is_sorted(totals.cbegin(), totals.cend()));
    QCOMPARE(w->Label9->text(), QString("Download completed.\n\nPlease close Quillery now!\n\n"
                                        "The installation of the update starts automatically "
                                        "after closing Quillery."));
    QCOMPARE(w->btnClose->text(), QString("Exit"));
    QVERIFY(w->RunAfterClose);
    // RunAfterPath is the download folder plus the runafter name.
    QCOMPARE(w->RunAfterPath, folder + "setup.sh");

    w->btnClose->click();
    QVERIFY(!w->isVisible());
    // What the main window does as it closes.
    QVERIFY(RunUpdateAfterClose());
    // The installer runs on its own, so the test polls until it creates its file.
    QTRY_VERIFY(QFile::exists(folder + "installer-ran"));

    // The next run starts afresh.
    w->PrepareWizard();
    QCOMPARE(Page(), w->TabSheet1);
    QVERIFY(!w->RunAfterClose);
    QVERIFY(w->RunAfterPath.isEmpty());
    QCOMPARE(w->CheckListBox1->count(), 0);
    QVERIFY(!w->RAccept->isChecked() && !w->RNoAccept->isChecked());
    // With the pending installer cleared, there is nothing left to start.
    QVERIFY(!RunUpdateAfterClose());
  }

  void withoutTextsTheChoiceFollowsTheVersionPage() {
    Publish(Descriptor("version=2.0", ThreeFiles()), ThreeFiles());
    TWebupdateForm* w = Open(FServer->Url("/update.ini"));
    w->StartButton->click();
    QTRY_COMPARE(Page(), w->TabSheet2);
    w->ControlButton->click();
    QCOMPARE(Page(), w->TabSheet5);
    QVERIFY(w->FilesButton->isEnabled());
  }

  void refusingTheLicenceCloses() {
    Publish(Descriptor("version=2.0", ThreeFiles(), "[license]\nline1=Terms\n"), ThreeFiles());
    TWebupdateForm* w = Open(FServer->Url("/update.ini"));
    w->StartButton->click();
    QTRY_COMPARE(Page(), w->TabSheet2);
    w->ControlButton->click();
    QCOMPARE(Page(), w->TabSheet4);
    w->RNoAccept->click();
    w->EULAButton->click();
    QVERIFY(!w->isVisible());
    // Refusing the licence closes the wizard before any file is requested.
    QCOMPARE(FServer->Requests(), QStringList{"/update.ini"});
  }

  void nothingToDownload_data() {
    QTest::addColumn<bool>("offerFiles");
    QTest::newRow("descriptor without files") << false;
    // Unticking every visible file reaches the same message as a descriptor without files.
    QTest::newRow("every component unticked") << true;
  }
  void nothingToDownload() {
    QFETCH(bool, offerFiles);
    QList<TOffer> files;
    if (offerFiles) files = {{"a.txt", "a", "A"}, {"b.txt", "b", "B"}};
    Publish(Descriptor("version=2.0", files), files);
    TWebupdateForm* w = Open(FServer->Url("/update.ini"));
    TBoxAnswerer boxes;
    w->StartButton->click();
    QTRY_COMPARE(Page(), w->TabSheet2);
    w->ControlButton->click();
    if (offerFiles) {
      QCOMPARE(Page(), w->TabSheet5);
      for (int i = 0; i < w->CheckListBox1->count(); ++i)
        w->CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
      w->FilesButton->click();
    }
    // The message box is answered, and the wizard closes without any download request.
    QCOMPARE(boxes.Texts(), QStringList{"No files found for update"});
    QVERIFY(!w->isVisible());
    QCOMPARE(FServer->Requests(), QStringList{"/update.ini"});
    QVERIFY(!w->RunAfterClose);
  }

  void hiddenComponentsAloneAreStillDownloaded() {
    const QList<TOffer> files = ThreeFiles();
    Publish(Descriptor("version=2.0", files, "[action]\nrunafter=setup.sh\n"), files);
    TWebupdateForm* w = Open(FServer->Url("/update.ini"));
    w->StartButton->click();
    QTRY_COMPARE(Page(), w->TabSheet2);
    w->ControlButton->click();
    for (int i = 0; i < w->CheckListBox1->count(); ++i)
      w->CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    w->FilesButton->click();
    QTRY_COMPARE(Page(), w->TabSheet8);
    // Hidden files are always fetched; only the unticked visible files stay on the server.
    QCOMPARE(FServer->Requests(), (QStringList{"/update.ini", "/files/helper.bin"}));
    QCOMPARE(w->TotalProgress->maximum(), 3000);
    // The installer stayed on the server: there is nothing to start.
    QVERIFY(w->RunAfterClose);
    QVERIFY(w->RunAfterPath.isEmpty());
    QVERIFY(!RunUpdateAfterClose());
  }

  void cancelledDownloadLeavesNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape key") << true;
  }
  void cancelledDownloadLeavesNothing() {
    QFETCH(bool, escape);
    QList<TOffer> files = ThreeFiles();
    // A large body leaves the transfer unfinished when it stops after the first 1000 bytes.
    files[1].Body = QByteArray(200000, 'n');
    Publish(Descriptor("version=2.0", files, "[action]\nrunafter=setup.sh\n"), files);
    // The notes arrive in part, then the server says no more.
    FServer->Serve("/files/notes.txt", {200, files[1].Body, 1000, true});
    TWebupdateForm* w = Open(FServer->Url("/update.ini"));
    TBoxAnswerer boxes;
    w->StartButton->click();
    QTRY_COMPARE(Page(), w->TabSheet2);
    w->ControlButton->click();
    w->FilesButton->click();
    QTRY_COMPARE(w->FileLabel->text(), QString("notes.txt"));
    // Waiting until 1000 bytes have arrived makes the cancel land in the middle of a file.
    QTRY_COMPARE(w->FileProgress->value(), 1000);
    QVERIFY(w->CancelButton->isEnabled());
    if (escape)
      QTest::keyClick(w, Qt::Key_Escape);
    else
      w->CancelButton->click();
    QVERIFY(w->CancelRequested);
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(boxes.Texts(), QStringList{"Failed to download updates"});
    QVERIFY(w->WebUpdate->Aborted);
    QVERIFY(!w->RunAfterClose);
    QVERIFY(!RunUpdateAfterClose());
    // Both the finished installer and the partial notes are removed; only the settings folder may
    // remain.
    QCOMPARE(Leftovers().join(","), QString());
  }

  void failedDownloadLeavesNothing_data() {
    QTest::addColumn<int>("fault");
    QTest::newRow("file missing on the server") << 0;
    QTest::newRow("sum does not match") << 1;
    QTest::newRow("connection closes early") << 2;
    QTest::newRow("more data than stated") << 3;
    QTest::newRow("server falls silent") << 4;
  }
  void failedDownloadLeavesNothing() {
    QFETCH(int, fault);
    // The installer arrives whole first; the notes then fail.
    QList<TOffer> files = ThreeFiles();
    TOffer& notes = files[1];
    // A different body of the same length makes the size match but the sum fail.
    if (fault == 1) notes.StatedBody = QByteArray(5000, 'm');
    // The server sends 5000 bytes where 4000 were stated.
    if (fault == 3) notes.StatedSize = 4000;
    Publish(Descriptor("version=2.0", files, "[action]\nrunafter=setup.sh\n"), files);
    // The server answers with status 404 for the notes.
    if (fault == 0) FServer->Serve("/files/notes.txt", {404, "gone"});
    if (fault == 2) FServer->Serve("/files/notes.txt", {200, notes.Body, 2500, false});
    if (fault == 4) FServer->Serve("/files/notes.txt", {200, notes.Body, 0, true});
    TWebupdateForm* w = Open(FServer->Url("/update.ini"));
    // A 300 timeout lets the silent transfer fail well within the test's wait.
    if (fault == 4) w->WebUpdate->TransferTimeout = 300;
    TBoxAnswerer boxes;
    w->StartButton->click();
    QTRY_COMPARE(Page(), w->TabSheet2);
    w->ControlButton->click();
    w->FilesButton->click();
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(boxes.Texts(), QStringList{"Failed to download updates"});
    // The installer was fetched before the failing notes, so the failure comes after one complete
    // file.
    QVERIFY(FServer->Requests().contains("/files/setup.sh"));
    QVERIFY(!w->RunAfterClose);
    QVERIFY(w->RunAfterPath.isEmpty());
    QVERIFY(!RunUpdateAfterClose());
    // Not even the installer that did arrive whole is left behind.
    QCOMPARE(Leftovers().join(","), QString());
  }
};

QTEST_MAIN(TestUpdateWizard)
#include "tst_update_wizard.moc"
