// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file with parts out of place or not understood: the program says so once, in the
// user's language, naming the copy of the file that its first save keeps; a file read as it was
// written opens without a word.

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVAllData.h"
#include "settings/uQVLanguage.h"
#include "uTestProgram.h"

#include <QFile>
#include <QtTest>
#include <optional>

namespace {

const char* const OutOfPlace = R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery><NoticeRoot ID="2"><NoticeList ID="-1"><Notice ID="3"><ParameterList ID="-2">
<Parameter Name="Caption" Value="Kept"/></ParameterList><Notice ID="4"/><Unknown/></Notice>
</NoticeList></NoticeRoot></Quillery>
)";

const char* const AsWritten = R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery><NoticeRoot ID="2"><NoticeList ID="-1"><Notice ID="3"/></NoticeList></NoticeRoot>
</Quillery>
)";

} // namespace

class TOpenReportTest : public QObject {
  Q_OBJECT

  std::optional<TTestProgram> FProgram;
  TffMain* FMain = nullptr;

  // Xml as a data file, byte for byte: one zlib stream (qCompress puts its length first).
  QString Write(const QString& Name, const char* Xml) {
    const QString path = FProgram->HomePath(Name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(qCompress(QByteArray(Xml)).mid(4));
    return path;
  }

private slots:
  void init() {
    FProgram.emplace();
    FProgram->Start();
    FMain = FProgram->Main;
  }
  void cleanup() {
    FMain = nullptr;
    FProgram.reset();
  }

  void oneMessageInTheUsersLanguageNamesTheCopy() {
    const QString odd = Write("odd.qvx", OutOfPlace), plain = Write("plain.qvx", AsWritten);
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    FMain->LoadFile(plain.toStdString());
    FMain->LoadFile(odd.toStdString());
    QCOMPARE(QString::fromStdString(AllData->FileName), odd);
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY(boxes.Texts()[0].startsWith("Parts of this file were out of place"));
    QVERIFY(boxes.Texts()[0].contains("\"" + odd + ".original\""));
    Language->Code = "DEU";
    boxes.Expect(QMessageBox::Ok);
    FMain->LoadFile(odd.toStdString());
    QCOMPARE(boxes.Texts().size(), 2);
    QVERIFY(boxes.Texts()[1].startsWith("Teile dieser Datei"));
    // The first save keeps the file as it was, under the name the message gave.
    const QByteArray before = [&] {
      QFile file(odd);
      file.open(QIODevice::ReadOnly);
      return file.readAll();
    }();
    FMain->acFileSaveExecute();
    QFile copy(odd + ".original");
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), before);
    QCOMPARE(boxes.Texts().size(), 2);
  }
};

QTEST_MAIN(TOpenReportTest)
#include "tst_open_report.moc"
