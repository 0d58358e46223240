// SPDX-License-Identifier: GPL-3.0-or-later
// Registering the data file type with the desktop: what a first start writes below the user's
// data folder, that a second writes nothing, that nothing is written where an installed package
// already registers the type, that another type's claim is taken over, that the desktop's own
// tools accept what we wrote, and that failures stay silent.

#include "windows/uQVExtension.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const TExtensionInfo Info{"qvx", "application/x-quillery", "Quillery Data File",
                          "/opt/Quillery/bin/quillery", "application-x-quillery"};

QByteArray Read(const QString& FileName) {
  QFile file(FileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& FileName, const QByteArray& Content) {
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  QFile file(FileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(Content);
}

// A package of another program that claims *.qvx for its own type.
QByteArray OtherPackage(int Weight) {
  return "<?xml version=\"1.0\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"application/x-other\">\n"
         "    <comment>Other</comment>\n"
         "    <glob pattern=\"*.QVX\" weight=\"" +
         QByteArray::number(Weight) +
         "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

} // namespace

class TestFileAssociation : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> FHome;
  QString Data() const { return FHome->filePath("data"); }
  QString Package() const { return Data() + '/' + MimePackagePath; }
  QString Entry() const { return Data() + '/' + DesktopEntryPath; }
  // Stands for /usr/share: the test never sees what is installed on the machine.
  QString System() const { return FHome->filePath("system"); }

private slots:
  void init() {
    FHome = std::make_unique<QTemporaryDir>();
    qputenv("HOME", FHome->path().toUtf8());
    qputenv("XDG_DATA_HOME", Data().toUtf8());
    qputenv("XDG_DATA_DIRS", System().toUtf8());
  }
  void cleanup() { FHome.reset(); }

  void dataFolderFollowsTheEnvironment() {
    QCOMPARE(XdgDataHome(), Data());
    // Relative values do not count, as the freedesktop rules say.
    qputenv("XDG_DATA_HOME", "relative/share");
    QCOMPARE(XdgDataHome(), FHome->path() + "/.local/share");
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(XdgDataHome(), FHome->path() + "/.local/share");
    qunsetenv("HOME");
    QCOMPARE(XdgDataHome(), QString());
    QCOMPARE(RegisterExtension(Info), TRegisterResult::Failed);
  }

  void firstStartWritesSecondWritesNothing() {
    QVERIFY(!IsExtensionRegistered(Info));
    QCOMPARE(RegisterExtension(Info), TRegisterResult::Written);
    const QString package = Read(Package());
    QVERIFY(package.contains("type=\"application/x-quillery\""));
    QVERIFY(package.contains("<comment>Quillery Data File</comment>"));
    QVERIFY(package.contains("<glob pattern=\"*.qvx\"/>"));
    const QStringList entry = QString(Read(Entry())).split('\n');
    QVERIFY(entry.contains("[Desktop Entry]"));
    QVERIFY(entry.contains("Type=Application"));
    QVERIFY(entry.contains("Exec=\"/opt/Quillery/bin/quillery\" %f"));
    QVERIFY(entry.contains("MimeType=application/x-quillery;"));
    QVERIFY(QFile::exists(Data() + "/icons/hicolor/scalable/mimetypes/application-x-quillery.svg"));
    QVERIFY(IsExtensionRegistered(Info));

    // Registered to us: nothing is written, not even when the program has moved since.
    TExtensionInfo moved = Info;
    moved.AppFileName = "/home/user/quillery";
    QCOMPARE(RegisterExtension(moved), TRegisterResult::AlreadyRegistered);
    QVERIFY(Read(Entry()).contains("/opt/Quillery/bin/quillery"));
  }

  void missingDesktopEntryIsWrittenAgain() {
    QCOMPARE(RegisterExtension(Info), TRegisterResult::Written);
    QVERIFY(QFile::remove(Entry()));
    QVERIFY(!IsExtensionRegistered(Info));
    QCOMPARE(RegisterExtension(Info), TRegisterResult::Written);
    QVERIFY(QFile::exists(Entry()));
  }

  void anotherProgramsClaimIsTakenOver_data() {
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("ourWeight");
    QTest::newRow("default weight") << 50 << "51";
    QTest::newRow("strong claim") << 80 << "81";
    QTest::newRow("strongest claim") << 100 << "100";
  }
  void anotherProgramsClaimIsTakenOver() {
    QFETCH(int, weight);
    QFETCH(QString, ourWeight);
    QCOMPARE(RegisterExtension(Info), TRegisterResult::Written);
    Write(Data() + "/mime/packages/other.xml", OtherPackage(weight));
    QVERIFY(!IsExtensionRegistered(Info));
    QCOMPARE(RegisterExtension(Info), TRegisterResult::Written);
    QVERIFY(QString(Read(Package())).contains("weight=\"" + ourWeight + "\""));
    // An equal weight still leaves the pattern in doubt: we do not count as registered then.
    QCOMPARE(IsExtensionRegistered(Info), weight < 100);
  }

  void damagedFilesOfOthersAreSkipped() {
    Write(Data() + "/mime/packages/broken.xml", "<mime-info><mime-type type=");
    Write(Data() + "/mime/packages/binary.xml", QByteArray(4096, '\0'));
    QCOMPARE(RegisterExtension(Info), TRegisterResult::Written);
    QVERIFY(IsExtensionRegistered(Info));
  }

  // What an installed package leaves in a system data folder once dpkg's triggers have run.
  void systemRegistrationIsRespected_data() {
    QTest::addColumn<QByteArray>("globs");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("ourWeight");
    const QByteArray ours = "50:application/x-quillery:*.qvx\n";
    QTest::newRow("installed") << "# comment\n" + ours << true << false << "";
    QTest::newRow("type without entry") << ours << false << true << "";
    QTest::newRow("entry without type")
        << QByteArray("50:text/plain:*.txt\n") << true << true << "";
    QTest::newRow("other type outweighs") << ours + "60:application/x-other:*.QVX\n"
                                          << true << true << "61";
    QTest::newRow("case-sensitive other type") << ours + "60:application/x-other:*.QVX:cs\n"
                                               << true << false << "";
    QTest::newRow("damaged lines")
        << "x\n::\nabc:application/x-other:*.qvx\n" + ours << true << false << "";
  }
  void systemRegistrationIsRespected() {
    QFETCH(QByteArray, globs);
    QFETCH(bool, entry);
    QFETCH(bool, written);
    QFETCH(QString, ourWeight);
    // The second of two system folders, as in "/usr/local/share:/usr/share".
    qputenv("XDG_DATA_DIRS", (FHome->filePath("local") + ':' + System()).toUtf8());
    Write(System() + "/mime/globs2", globs);
    if (entry)
      Write(System() + '/' + DesktopEntryPath,
            "[Desktop Entry]\nType=Application\nName=Quillery\nExec=quillery %f\n"
            "MimeType=application/x-quillery;\n");
    QCOMPARE(RegisterExtension(Info),
             written ? TRegisterResult::Written : TRegisterResult::AlreadyRegistered);
    // Writing nothing means nothing: not even the data folder appears.
    QCOMPARE(QDir(Data()).exists(), written);
    if (!ourWeight.isEmpty())
      QVERIFY(QString(Read(Package())).contains("weight=\"" + ourWeight + "\""));
  }

  void userEntryShadowsTheSystems() {
    Write(System() + "/mime/globs2", "50:application/x-quillery:*.qvx\n");
    Write(System() + '/' + DesktopEntryPath, "[Desktop Entry]\nMimeType=application/x-quillery;\n");
    QVERIFY(IsExtensionRegistered(Info));
    // The user's entry of the same name hides the system's, and it opens no data files.
    Write(Entry(), "[Desktop Entry]\nMimeType=text/plain;\n");
    QVERIFY(!IsExtensionRegistered(Info));
  }

  void dataDirsFollowTheEnvironment() {
    qputenv("XDG_DATA_DIRS", "/opt/share/:relative::/usr/share");
    QCOMPARE(XdgDataDirs(), QStringList({"/opt/share", "/usr/share"}));
    qunsetenv("XDG_DATA_DIRS");
    QCOMPARE(XdgDataDirs(), QStringList({"/usr/local/share", "/usr/share"}));
  }

  void unwritableFolderFailsSilently() {
    // A file where the packages folder should be: nothing can be written below it.
    Write(Data() + "/mime", "in the way");
    QCOMPARE(RegisterExtension(Info), TRegisterResult::Failed);
    QVERIFY(!QFile::exists(Entry()));
    QVERIFY(!IsExtensionRegistered(Info));
  }

  void desktopToolsAcceptThePackage() {
    const QString tool = QStandardPaths::findExecutable("update-mime-database");
    if (tool.isEmpty()) QSKIP("update-mime-database is not installed");
    QCOMPARE(RegisterExtension(Info), TRegisterResult::Written);
    // Registering has refreshed the user's MIME database: the type is known there.
    QVERIFY(QString(Read(Data() + "/mime/globs2"))
                .contains(QRegularExpression("^\\d+:application/x-quillery:\\*\\.qvx$",
                                             QRegularExpression::MultilineOption)));
    QVERIFY(
        QString(Read(Data() + "/mime/application/x-quillery.xml")).contains("Quillery Data File"));
  }

  void execArgumentsAreQuoted_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/quillery"
                           << "\"/usr/bin/quillery\"";
    QTest::newRow("blank") << "/opt/My Apps/quillery"
                           << "\"/opt/My Apps/quillery\"";
    QTest::newRow("quote") << "/opt/a\"b"
                           << "\"/opt/a\\\\\"b\"";
    QTest::newRow("dollar and backtick") << "/opt/$x`y"
                                         << "\"/opt/\\\\$x\\\\`y\"";
    QTest::newRow("backslash") << "/opt/a\\b"
                               << "\"/opt/a\\\\\\\\b\"";
    QTest::newRow("percent") << "/opt/100%/q"
                             << "\"/opt/100%%/q\"";
    QTest::newRow("newline") << "/opt/a\nb"
                             << "\"/opt/a\\nb\"";
  }
  void execArgumentsAreQuoted() {
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(DesktopExecArgument(path), exec);
  }
};

QTEST_MAIN(TestFileAssociation)
#include "tst_file_association.moc"
