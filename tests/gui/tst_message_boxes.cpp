// SPDX-License-Identifier: GPL-3.0-or-later
// The standard message boxes: their buttons, texts from the language document, and Escape;
// Qt's own texts in the program's language.

#include "app/uQtTranslations.h"
#include "helpers/uGuiTestGlobals.h"
#include "qtkit/uMessageBoxes.h"
#include "uDialogAnswerer.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>
#include <QtTest>
#include <optional>

// Answer has to be called before each box function, because the box is modal and only the armed
// answerer closes it; one call of Answer covers the next box only.
class TestMessageBoxes : public QObject {
  Q_OBJECT

  std::optional<TDialogAnswerer<QMessageBox>> FBox;

  // Answers the next message box by the button with this text, or with Escape when empty.
  void Answer(const QString& ButtonText, QStringList* SeenButtons = nullptr) {
    // emplace drops any earlier answerer, so only the most recent Answer is in force when the box
    // appears.
    FBox.emplace([=](QMessageBox* Box) {
      if (SeenButtons)
        for (QAbstractButton* b : Box->buttons())
          SeenButtons->append(b->text());
      // An empty text means Escape, which the tests expect to give Cancel from AskYesNoCancel and
      // false from AskYesNo.
      if (ButtonText.isEmpty()) {
        QTest::keyClick(Box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* b : Box->buttons())
        if (b->text() == ButtonText) {
          b->click();
          return;
        }
      // A box without that button would wait for ever.
      Box->reject();
      // QFAIL only returns from this lambda, so the box is rejected first to let the waiting box
      // call come back.
      QFAIL(qPrintable("no button " + ButtonText));
    });
  }

private slots:
  // Set once for every test, before any box is built.
  void initTestCase() { QApplication::setApplicationDisplayName("Quillery"); }

  void yesNoCancelAndEscape() {
    // With the German globals the button texts to click are "Ja" and "Nein".
    TGuiTestGlobals globals("DEU");
    QStringList seen;
    Answer("Ja", &seen);
    QCOMPARE(AskYesNoCancel("?"), QMessageBox::Yes);
    // Only the first box filled seen, and it must have had a Cancel button in German.
    QVERIFY(seen.contains("Abbruch"));
    Answer("Nein");
    QCOMPARE(AskYesNoCancel("?"), QMessageBox::No);
    Answer("");
    QCOMPARE(AskYesNoCancel("?"), QMessageBox::Cancel);
    Answer("Ja");
    QVERIFY(AskYesNo("?"));
    Answer("");
    QVERIFY(!AskYesNo("?"));
  }

  void qtsOwnTextsFollowTheLanguage() {
    // Read before any ApplyQtTranslations, so this is the untranslated text that switching back to
    // ENG must restore.
    const QString english = QCoreApplication::translate("QFileDialog", "Look in:");
    ApplyQtTranslations("DEU");
    const QString german = QCoreApplication::translate("QFileDialog", "Look in:");
    ApplyQtTranslations("ENG");
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), english);
    // The English check above runs everywhere; only the German comparison needs Qt's installed
    // translation file.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
      QSKIP("Qt's German translations are not installed");
    QCOMPARE(german, QString("Suchen in:"));
  }

  void infoAndErrorCloseWithOk() {
    TGuiTestGlobals globals("ENG");
    QStringList seen;
    Answer("OK", &seen);
    ShowInfo("No more items found");
    // An info box offers exactly one button.
    QCOMPARE(seen, QStringList{"OK"});
    Answer("");
    // No result to check: the test only needs the error box to close on Escape.
    ShowError("An error occurs opening the file.");
  }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_message_boxes.moc"
