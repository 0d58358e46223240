// SPDX-License-Identifier: GPL-3.0-or-later
// The update descriptor reader and the version comparison: what a good descriptor gives, which
// hostile or broken ones are refused, and which result each version and date pair yields.

#include "update/uQVUpdateCheck.h"
#include "update/uQVUpdateClient.h"
#include "update/uQVUpdateDescriptor.h"

#include <QtTest>

namespace {

const QUrl Base("http://127.0.0.1:8080/update/quillery-update.ini");
// Sixty-four hex digits are the length a SHA-256 sum has in hex; the "short sum" row shows that a
// three-digit sum is refused.
const QByteArray Sum(64, 'a');

// A descriptor with one file whose [file1] section gets Extra; Tail follows the file.
QByteArray OneFile(const QByteArray& Extra, const QByteArray& Tail = {}) {
  // The size and sum are valid, so only Extra and Tail decide whether the descriptor is refused;
  // without a name= in Extra, the file has no name at all.
  return "[update]\nversion=2.0\n[file1]\nsize=10\nsha256=" + Sum + "\n" + Extra + "\n" + Tail;
}

} // namespace

class TestUpdateDescriptor : public QObject {
  Q_OBJECT
private slots:
  void readsEveryPart() {
    // Section and key names are matched regardless of case, spaces around '=' are allowed, and
    // CRLF and LF line ends may be mixed in one descriptor.
    const QByteArray text = "\xEF\xBB\xBF; a comment\r\n"
                            "[Update]\r\n"
                            "Version = 1.2.3.4\r\n"
                            "date=05/03/2024\n"
                            "time=14:30\n"
                            "description=Faster saving\n"
                            "[whatsnew]\nline1=First\nline2=Second\nline4=never read\n"
                            "[license]\nline1=Be nice\n"
                            "[file1]\nname=setup.sh\ndescription=Installer\nsize=123\n"
                            "sha256=" +
                            QByteArray(64, 'F') +
                            "\n"
                            "[file2]\nname=readme.txt\nurl=https://cdn.example.org/r.txt\n"
                            "size=0\nsha256=" +
                            Sum +
                            "\nhidden=yes\n"
                            "[action]\nrunafter=setup.sh\n";
    TQVUpdateDescriptor d;
    QString error;
    QVERIFY2(ParseUpdateDescriptor(text, Base, d, error), qPrintable(error));
    QVERIFY(d.HasVersion);
    QCOMPARE(d.Version.ToString(), QString("1.2.3.4"));
    // Dates are read day first: 05/03/2024 is 5 March, not 3 May.
    QCOMPARE(d.Date, QDate(2024, 3, 5));
    QCOMPARE(d.Time, QTime(14, 30));
    QCOMPARE(d.Description, QString("Faster saving"));
    // The lines are read in order until the first missing number, so line4 is dropped because
    // there is no line3.
    QCOMPARE(d.WhatsNew, (QStringList{"First", "Second"}));
    QCOMPARE(d.License, QStringList{"Be nice"});
    QCOMPARE(d.Files.size(), 2);
    QCOMPARE(d.Files[0].Name, QString("setup.sh"));
    QCOMPARE(d.Files[0].Url, QUrl("http://127.0.0.1:8080/update/setup.sh"));
    QCOMPARE(d.Files[0].Description, QString("Installer"));
    QCOMPARE(d.Files[0].Size, 123);
    // Sixty-four uppercase 'F' digits decode to 32 raw bytes of 0xFF, so the sum is stored as
    // bytes, not as text.
    QCOMPARE(d.Files[0].Sha256, QByteArray(32, char(0xFF)));
    QVERIFY(!d.Files[0].Hidden);
    // An absolute url is kept as given and is not resolved against Base.
    QCOMPARE(d.Files[1].Url, QUrl("https://cdn.example.org/r.txt"));
    // Without a description the file is offered by its name.
    QCOMPARE(d.Files[1].Description, QString("readme.txt"));
    QVERIFY(d.Files[1].Hidden);
    QCOMPARE(d.RunAfter, QString("setup.sh"));
  }

  void minimalDescriptorHasNoTexts() {
    TQVUpdateDescriptor d;
    QString error;
    QVERIFY2(ParseUpdateDescriptor("[update]\ndate=01/02/2025\n", Base, d, error),
             qPrintable(error));
    // Without a version key, HasVersion stays false; the date alone is enough for a valid
    // descriptor.
    QVERIFY(!d.HasVersion);
    QVERIFY(!d.Time.isValid());
    QVERIFY(d.WhatsNew.isEmpty() && d.License.isEmpty() && d.Files.isEmpty());
    QVERIFY(d.RunAfter.isEmpty());
  }

  void refusesDoubtfulDescriptors_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not an ini") << QByteArray("<html>Not found</html>");
    QTest::newRow("no update section") << QByteArray("[files]\nx=1\n");
    QTest::newRow("key outside a section") << QByteArray("version=1\n[update]\n");
    QTest::newRow("unclosed section") << QByteArray("[update\nversion=1\n");
    QTest::newRow("repeated section") << QByteArray("[update]\n[update]\n");
    // Keys are compared regardless of case, so version and VERSION count as one key given twice.
    QTest::newRow("repeated key") << QByteArray("[update]\nversion=1\nVERSION=2\n");
    // The explicit length 20 keeps the NUL and the newline after it; without the length, the array
    // would end at the NUL.
    QTest::newRow("nul byte") << QByteArray("[update]\nversion=1\0\n", 20);
    QTest::newRow("not utf-8") << QByteArray("[update]\ndescription=\xFF\xFE\n");
    // The header pushes the text 9 bytes past MaxSize.
    QTest::newRow("too large") << "[update]\n" + QByteArray(TQVUpdateDescriptor::MaxSize, ';');
    QTest::newRow("version words") << QByteArray("[update]\nversion=two\n");
    QTest::newRow("version five parts") << QByteArray("[update]\nversion=1.2.3.4.5\n");
    // Each version part must stay below 65536.
    QTest::newRow("version part too big") << QByteArray("[update]\nversion=1.65536\n");
    QTest::newRow("version empty part") << QByteArray("[update]\nversion=1..2\n");
    // Read day first, 12/31 would need a 31st month.
    QTest::newRow("date us order") << QByteArray("[update]\ndate=12/31/2024\n");
    // A time is only accepted together with a date.
    QTest::newRow("time without date") << QByteArray("[update]\ntime=10:00\n");
    QTest::newRow("bad time") << QByteArray("[update]\ndate=01/01/2024\ntime=25:00\n");
    QTest::newRow("parent name") << OneFile("name=..");
    QTest::newRow("name with folder") << OneFile("name=../../.bashrc");
    QTest::newRow("absolute name") << OneFile("name=/usr/bin/quillery");
    QTest::newRow("backslash name") << OneFile("name=..\\evil.exe");
    QTest::newRow("missing name") << OneFile("");
    // This name is 256 bytes, one more than the longest plain name that is allowed (see
    // plainFileNames).
    QTest::newRow("long name") << OneFile("name=" + QByteArray(256, 'x'));
    QTest::newRow("ftp url") << OneFile("name=a\nurl=ftp://example.org/a");
    QTest::newRow("file url") << OneFile("name=a\nurl=file:///etc/passwd");
    // Both names are identical, and the second file is otherwise valid, so only the repeated name
    // causes the refusal.
    QTest::newRow("repeated file name")
        << OneFile("name=a", "[file2]\nname=a\nsize=1\nsha256=" + Sum);
    QTest::newRow("runafter outside")
        << OneFile("name=setup.sh", "[action]\nrunafter=../setup.sh\n");
    QTest::newRow("runafter absolute") << OneFile("name=sh", "[action]\nrunafter=/bin/sh\n");
    // runafter must name a file that the descriptor lists.
    QTest::newRow("runafter not listed") << OneFile("name=a", "[action]\nrunafter=b\n");
    // This descriptor lacks only a size; the rows below insert a bad size after the name line.
    QByteArray noSize = "[update]\n[file1]\nname=a\nsha256=" + Sum + "\n";
    QTest::newRow("no size") << noSize;
    QTest::newRow("negative size") << QByteArray(noSize).replace("name=a", "name=a\nsize=-1");
    QTest::newRow("huge size") << QByteArray(noSize).replace("name=a", "name=a\nsize=1e30");
    QTest::newRow("short sum") << QByteArray("[update]\n[file1]\nname=a\nsize=1\nsha256=abc\n");
    QTest::newRow("no sum") << QByteArray("[update]\n[file1]\nname=a\nsize=1\n");
    QTest::newRow("bad hidden") << OneFile("name=a\nhidden=perhaps");
    QByteArray many = "[update]\n";
    // MaxFiles + 1 valid sections, so only the count goes over the limit.
    for (int i = 1; i <= TQVUpdateDescriptor::MaxFiles + 1; ++i)
      many += QStringLiteral("[file%1]\nname=f%1\nsize=1\nsha256=").arg(i).toLatin1() + Sum + "\n";
    QTest::newRow("too many files") << many;
  }
  void refusesDoubtfulDescriptors() {
    QFETCH(QByteArray, text);
    TQVUpdateDescriptor d;
    // This sentinel shows whether a refused parse wrote into the target.
    d.Description = "untouched";
    QString error;
    QVERIFY(!ParseUpdateDescriptor(text, Base, d, error));
    QVERIFY(!error.isEmpty());
    // A refused descriptor leaves the previous one as it was.
    QCOMPARE(d.Description, QString("untouched"));
  }

  void plainFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("simple") << "setup.sh" << true;
    // A leading dot is allowed; only "." and ".." on their own are refused.
    QTest::newRow("dot start") << ".hidden" << true;
    QTest::newRow("umlaut") << QString::fromUtf8("Übersicht.pdf") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("delete char") << QString("a") + QChar(0x7F) << false;
    QTest::newRow("255 bytes") << QString(255, 'x') << true;
    // The 128 characters take two UTF-8 bytes each, 256 in all, so the limit counts encoded bytes,
    // not characters.
    QTest::newRow("256 bytes") << QString(128, QChar(0xE4)) << false;
  }
  void plainFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainFileName(name), plain);
  }

  void versionComparison_data() {
    QTest::addColumn<QByteArray>("update");
    QTest::addColumn<int>("result");
    // The program: version 1.5, file of 10 March 2024, 12:00:30.
    QTest::newRow("higher number") << QByteArray("version=1.6") << int(ucNewerByVersion);
    QTest::newRow("higher build") << QByteArray("version=1.5.0.1") << int(ucNewerByVersion);
    // A lower version number wins over any date: 2030 does not make it newer.
    QTest::newRow("lower number, newer date")
        << QByteArray("version=1.4.9\ndate=01/01/2030") << int(ucNoNewer);
    // When the numbers are equal, the date decides; 11 March is one day after the program's file.
    QTest::newRow("same number, newer date")
        << QByteArray("version=1.5.0.0\ndate=11/03/2024") << int(ucNewerByDate);
    // With no time given, the same day is not newer.
    QTest::newRow("same number, same day")
        << QByteArray("version=1.5\ndate=10/03/2024") << int(ucNoNewer);
    QTest::newRow("same number alone") << QByteArray("version=1.5") << int(ucNoNewer);
    // 12:01 is after 12:00:30, so it is newer.
    QTest::newRow("later minute") << QByteArray("date=10/03/2024\ntime=12:01")
                                  << int(ucNewerByDate);
    // Seconds do not count: the descriptor has none.
    QTest::newRow("same minute") << QByteArray("date=10/03/2024\ntime=12:00") << int(ucNoNewer);
    QTest::newRow("older date") << QByteArray("date=09/03/2024\ntime=23:59") << int(ucNoNewer);
    // A descriptor with neither a version nor a date gives the plain ucNewer result.
    QTest::newRow("neither") << QByteArray("description=Something") << int(ucNewer);
  }
  void versionComparison() {
    QFETCH(QByteArray, update);
    QFETCH(int, result);
    TQVUpdateDescriptor d;
    QString error;
    QVERIFY2(ParseUpdateDescriptor("[update]\n" + update + "\n", Base, d, error),
             qPrintable(error));
    TQVVersion local;
    QVERIFY(TQVVersion::Parse("1.5", local));
    // The local side is a version plus the program file's date and time; here the date and time
    // are 10 March 2024, 12:00:30.
    QCOMPARE(int(CompareUpdateVersion(d, local, QDateTime(QDate(2024, 3, 10), QTime(12, 0, 30)))),
             result);
  }

  void environmentOverridesTheAddress() {
    // The variable is cleared first so that the built-in address is the one read.
    qunsetenv("QUILLERY_UPDATE_URL");
    const QUrl builtIn = DefaultUpdateUrl();
    QCOMPARE(builtIn.scheme(), QString("https"));
    qputenv("QUILLERY_UPDATE_URL", "http://127.0.0.1:9/u.ini");
    QCOMPARE(DefaultUpdateUrl(), QUrl("http://127.0.0.1:9/u.ini"));
    TQVUpdateClient client;
    // The client takes the address from the environment when it is constructed.
    QCOMPARE(client.DescriptorUrl, QUrl("http://127.0.0.1:9/u.ini"));
    // A zero result means the connection was started; an http address is accepted.
    QCOMPARE(client.StartConnection(), 0);
    client.DescriptorUrl = QUrl("file:///etc/passwd");
    // A file: address is refused with a nonzero result.
    QVERIFY(client.StartConnection() != 0);
    // The variable is cleared so that tests run later see the built-in address.
    qunsetenv("QUILLERY_UPDATE_URL");
  }
};

QTEST_MAIN(TestUpdateDescriptor)
#include "tst_update_descriptor.moc"
