// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog and its path field: what it shows of the settings, which page the list
// switches to, that OK stores what was typed and chosen and Cancel nothing, its texts in both
// languages, and where the folder dialog starts.

#include "helpers/uGuiTestGlobals.h"
#include "settings/uQVSettings.h"
#include "windows/uOpenFile.h"
#include "windows/uQVOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Each test makes its own TGuiTestGlobals and sets Settings before building TOptionsForm, since
// the dialog shows the settings as they are when it is constructed and writes them back only on
// OK.
class TestOptions : public QObject {
  Q_OBJECT
private slots:
  void opensOnGeneralWithTheCurrentSettings_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("eng");
    QTest::addColumn<bool>("deu");
    QTest::newRow("English") << "ENG" << true << false;
    QTest::newRow("German") << "DEU" << false << true;
    // A code that matches neither radio button leaves both unchecked, and OK must then keep the
    // code unchanged.
    QTest::newRow("unknown code") << "FRA" << false << false;
  }
  void opensOnGeneralWithTheCurrentSettings() {
    QFETCH(QString, language);
    QFETCH(bool, eng);
    QFETCH(bool, deu);
    TGuiTestGlobals globals;
    Settings->DefaultDataDir = "/srv/notes";
    Settings->MakeBackup = false;
    Settings->KeepVersions = 7;
    Settings->Language = language.toStdString();
    Settings->SpellCheck = false;
    // This dictionary is not installed, yet the combo box still has to show it as the current
    // choice.
    Settings->SpellDictionary = "xx_GONE";
    Settings->ColorScheme = "Dark";
    TOptionsForm dialog;
    QVERIFY(!dialog.cbSpellCheck->isChecked());
    // A dictionary that is not installed stays the choice.
    QCOMPARE(dialog.cmbDictionary->currentData().toString(), QString("xx_GONE"));
    QVERIFY(dialog.rbColorsDark->isChecked());
    QVERIFY(!dialog.rbColorsSystem->isChecked());
    QCOMPARE(dialog.ofDataDir->FileName(), QString("/srv/notes"));
    QVERIFY(!dialog.cbBackup->isChecked());
    QCOMPARE(dialog.seVersions->value(), 7);
    QCOMPARE(dialog.rbENG->isChecked(), eng);
    QCOMPARE(dialog.rbDEU->isChecked(), deu);
    // The dialog always opens on General, which is row 0 of the section list.
    QCOMPARE(dialog.Pages->currentWidget(), dialog.TabGeneral);
    QCOMPARE(dialog.ListSections->currentRow(), 0);
    // Only the list switches pages: there are no tabs.
    QVERIFY(dialog.findChildren<QTabBar*>().isEmpty());

    // OK with neither language chosen keeps the code there was.
    dialog.btnOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // For the "FRA" row this shows that OK writes no language when neither radio button is
    // checked.
    QCOMPARE(QString::fromStdString(Settings->Language), language);
    QCOMPARE(Settings->SpellDictionary, std::string("xx_GONE"));
    QCOMPARE(Settings->ColorScheme, std::string("Dark"));
  }

  void listSwitchesPages() {
    TGuiTestGlobals globals;
    TOptionsForm dialog;
    // Changing the current row alone switches the page, without a call to ListSectionsClick.
    dialog.ListSections->setCurrentRow(1);
    QCOMPARE(dialog.Pages->currentWidget(), dialog.TabLanguage);
    // Losing the selection leaves the page.
    dialog.ListSections->setCurrentRow(-1);
    // ListSectionsClick is called by hand with no row selected, and the page must stay on Language
    // rather than go blank.
    dialog.ListSectionsClick();
    QCOMPARE(dialog.Pages->currentWidget(), dialog.TabLanguage);
    dialog.ListSections->setCurrentRow(0);
    QCOMPARE(dialog.Pages->currentWidget(), dialog.TabGeneral);
  }

  void okStoresWhatWasTypedAndChosen() {
    TGuiTestGlobals globals;
    Settings->DefaultDataDir = "/srv/notes";
    Settings->MakeBackup = true;
    Settings->Language = "ENG";
    TOptionsForm dialog;
    // keyClicks appends to the text, so the field is cleared first or the result would start with
    // "/srv/notes".
    dialog.ofDataDir->Edit()->clear();
    // A folder that does not exist is taken as typed.
    QTest::keyClicks(dialog.ofDataDir->Edit(), "/no/such/folder");
    // MakeBackup starts true, so one click turns it off, which is stored as false.
    dialog.cbBackup->click();
    // The two language buttons are exclusive: choosing German must uncheck English.
    dialog.rbDEU->click();
    QVERIFY(!dialog.rbENG->isChecked());
    // No older versions: the box says so rather than showing a 0.
    dialog.seVersions->setValue(1);
    // One Down step from 1 reaches 0, which the box shows as its special text "none" and stores as
    // KeepVersions 0.
    QTest::keyClick(dialog.seVersions, Qt::Key_Down);
    QCOMPARE(dialog.seVersions->text(), QString("none"));
    dialog.btnOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(Settings->DefaultDataDir, std::string("/no/such/folder"));
    QVERIFY(!Settings->MakeBackup);
    QCOMPARE(Settings->KeepVersions, 0);
    QCOMPARE(Settings->Language, std::string("DEU"));
  }

  void spellingAndColoursAreChosenOnTheirPages() {
    TGuiTestGlobals globals;
    // The dictionary list is filled when the dialog is built, so DICPATH has to point at the test
    // dictionaries beforehand.
    qputenv("DICPATH", QByteArray(QV_TEST_DATA_DIR) + "/spell");
    TOptionsForm dialog;
    // Fresh globals give spell checking on and the desktop's colours.
    QVERIFY(dialog.cbSpellCheck->isChecked());
    QVERIFY(dialog.rbColorsSystem->isChecked());
    // The language's dictionary first, then none, then every installed one.
    QCOMPARE(dialog.cmbDictionary->currentIndex(), 0);
    QCOMPARE(dialog.cmbDictionary->itemText(0), QString("As the program's language"));
    QCOMPARE(dialog.cmbDictionary->itemData(1).toString(), QString("none"));
    // findData gives -1 when xx_TEST is absent; 2 or more places it after the two fixed entries.
    const int test = dialog.cmbDictionary->findData(QString("xx_TEST"));
    QVERIFY(test >= 2);
    // Rows 2 and 3 lead to the Spelling and Colours pages.
    dialog.ListSections->setCurrentRow(2);
    QCOMPARE(dialog.Pages->currentWidget(), dialog.TabSpelling);
    // Spell checking starts on, so this click turns it off.
    dialog.cbSpellCheck->click();
    dialog.cmbDictionary->setCurrentIndex(test);
    dialog.ListSections->setCurrentRow(3);
    QCOMPARE(dialog.Pages->currentWidget(), dialog.TabColors);
    dialog.rbColorsLight->click();
    dialog.btnOK->click();
    QVERIFY(!Settings->SpellCheck);
    QCOMPARE(Settings->SpellDictionary, std::string("xx_TEST"));
    QCOMPARE(Settings->ColorScheme, std::string("Light"));
    qunsetenv("DICPATH");
  }

  void cancelAndCloseStoreNothing_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
  }
  void cancelAndCloseStoreNothing() {
    QFETCH(bool, closeBox);
    TGuiTestGlobals globals;
    Settings->DefaultDataDir = "/srv/notes";
    Settings->MakeBackup = true;
    Settings->Language = "ENG";
    TOptionsForm dialog;
    // Shown so that the close-box row closes an open window, as a user would.
    dialog.show();
    // Every field is changed, so storing anything on reject would show up in one of the checks
    // below.
    dialog.ofDataDir->SetFileName("/elsewhere");
    dialog.cbBackup->setChecked(false);
    dialog.seVersions->setValue(3);
    dialog.rbDEU->setChecked(true);
    if (closeBox)
      dialog.close();
    else
      dialog.btnCancel->click();
    // Cancel and the close box both reject the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(Settings->DefaultDataDir, std::string("/srv/notes"));
    QVERIFY(Settings->MakeBackup);
    // The 3 typed into the box is dropped, and the fresh default remains.
    QCOMPARE(Settings->KeepVersions, TQVSettings::DefaultKeepVersions);
    QCOMPARE(Settings->Language, std::string("ENG"));
  }

  // Minutes without input before a protected document locks: "never" at 0, a hand-edited
  // value out of range already fell back to the default when the settings were read.
  void lockMinutesAreShownAndStored_data() {
    // QByteArray because TGuiTestGlobals is given a char pointer through constData.
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("never");
    QTest::addColumn<QString>("ten");
    QTest::addColumn<QString>("name");
    QTest::newRow("ENG") << QByteArray("ENG") << "never"
                         << "10 minutes without input"
                         << "Lock protected documents after minutes without input";
    QTest::newRow("DEU") << QByteArray("DEU") << "nie"
                         << "10 Minuten ohne Eingabe"
                         << "Geschützte Dokumente sperren nach Minuten ohne Eingabe";
  }
  void lockMinutesAreShownAndStored() {
    QFETCH(QByteArray, language);
    QFETCH(QString, never);
    QFETCH(QString, ten);
    QFETCH(QString, name);
    TGuiTestGlobals globals(language.constData());
    // Fresh globals start with 10 lock minutes.
    QCOMPARE(Settings->LockMinutes, 10);
    {
      TOptionsForm dialog;
      QCOMPARE(dialog.seLockMinutes->value(), 10);
      // The value appears with its suffix, as in "10 minutes without input".
      QCOMPARE(dialog.seLockMinutes->text(), ten);
      QCOMPARE(dialog.seLockMinutes->accessibleName(), name);
      // The label is the spin box's buddy, so its shortcut moves the focus to the box.
      QCOMPARE(dialog.lbLockMinutes->buddy(), dialog.seLockMinutes);
      // The dialog's upper bound is the same constant as the one in TQVSettings.
      QCOMPARE(dialog.seLockMinutes->maximum(), TQVSettings::MaxLockMinutes);
      dialog.seLockMinutes->setValue(1);
      // From 1, one Down step reaches 0, which is shown as the "never" text.
      QTest::keyClick(dialog.seLockMinutes, Qt::Key_Down);
      QCOMPARE(dialog.seLockMinutes->text(), never);
      dialog.btnOK->click();
      QCOMPARE(Settings->LockMinutes, 0);
    }
    {
      // A new dialog reads the stored 0 back; Cancel then throws away the 25.
      TOptionsForm dialog;
      QCOMPARE(dialog.seLockMinutes->text(), never);
      dialog.seLockMinutes->setValue(25);
      dialog.btnCancel->click();
      QCOMPARE(Settings->LockMinutes, 0);
    }
    // Set directly, then read by a third dialog: each construction takes the current value.
    Settings->LockMinutes = 25;
    TOptionsForm dialog;
    QCOMPARE(dialog.seLockMinutes->value(), 25);
  }

  void textsInBothLanguages_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QStringList>("texts");
    // The order here must match the order of widgets in the QStringList built in
    // textsInBothLanguages.
    QTest::newRow("ENG") << QByteArray("ENG")
                         << QStringList{"Options",     "General",
                                        "Language",    "Default data folder:",
                                        "Make Backup", "English",
                                        "German",      "OK",
                                        "Cancel",      "Older versions to keep:",
                                        "none",        "Spelling",
                                        "Colours",     "Check spelling as you type",
                                        "Dictionary:", "As the desktop",
                                        "Light",       "Dark"};
    QTest::newRow("DEU") << QByteArray("DEU")
                         << QStringList{"Einstellungen",
                                        "Allgemein",
                                        "Sprache",
                                        "Standarddatenverzeichnis:",
                                        "Sicherungsdatei anlegen",
                                        "Englisch",
                                        "Deutsch",
                                        "OK",
                                        "Abbruch",
                                        "Ältere Versionen aufbewahren:",
                                        "keine",
                                        "Rechtschreibung",
                                        "Farben",
                                        "Rechtschreibung während der Eingabe prüfen",
                                        "Wörterbuch:",
                                        "Wie der Desktop",
                                        "Hell",
                                        "Dunkel"};
  }
  void textsInBothLanguages() {
    QFETCH(QByteArray, language);
    QFETCH(QStringList, texts);
    TGuiTestGlobals globals(language.constData());
    TOptionsForm dialog;
    // The outer parentheses stop QCOMPARE from splitting the braced list at its commas into extra
    // macro arguments.
    QCOMPARE(
        (QStringList{dialog.windowTitle(), dialog.ListSections->item(0)->text(),
                     dialog.ListSections->item(1)->text(), dialog.ofDataDir->Caption(),
                     dialog.cbBackup->text(), dialog.rbENG->text(), dialog.rbDEU->text(),
                     dialog.btnOK->text(), dialog.btnCancel->text(), dialog.lbVersions->text(),
                     dialog.seVersions->specialValueText(), dialog.ListSections->item(2)->text(),
                     dialog.ListSections->item(3)->text(), dialog.cbSpellCheck->text(),
                     dialog.lbDictionary->text(), dialog.rbColorsSystem->text(),
                     dialog.rbColorsLight->text(), dialog.rbColorsDark->text()}),
        texts);
  }

  void layoutOfTheDialog() {
    TGuiTestGlobals globals("DEU");
    TOptionsForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Exact pixel sizes with the German texts: any change to the dialog's layout means new numbers
    // here.
    QCOMPARE(dialog.size(), QSize(519, 289));
    QCOMPARE(dialog.ListSections->width(), 120);
    QCOMPARE(dialog.ListSections->visualItemRect(dialog.ListSections->item(1)).height(), 18);
    // OK is the default button, so Enter accepts the dialog.
    QVERIFY(dialog.btnOK->isDefault());
    // Every text fits its control, page by page as each is shown.
    const QList<QList<QWidget*>> pages = {
        {dialog.cbBackup, dialog.btnOK, dialog.btnCancel, dialog.ofDataDir->Label(),
         dialog.lbVersions, dialog.seVersions, dialog.cbRecovery, dialog.lbLockMinutes,
         dialog.seLockMinutes},
        {dialog.rbENG, dialog.rbDEU},
        {dialog.cbSpellCheck, dialog.lbDictionary},
        {dialog.rbColorsSystem, dialog.rbColorsLight, dialog.rbColorsDark}};
    // Each page is made current and events are processed before measuring, so its widgets have
    // their laid-out widths.
    for (int row = 0; row < pages.size(); ++row) {
      dialog.ListSections->setCurrentRow(row);
      QApplication::processEvents();
      for (QWidget* w : pages[row])
        QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
    }
  }

  void pathFieldArrangesItsParts() {
    // A field with the default Kind, ofFile.
    TOpenFile field;
    field.show();
    QCOMPARE(field.Kind, TOpenFileKind::ofFile);
    QCOMPARE(field.Button()->text(), QString("..."));
    // NoFocus keeps Tab from stopping at the browse button.
    QCOMPARE(field.Button()->focusPolicy(), Qt::NoFocus);
    QList<TOpenFile*> senders;
    connect(&field, &TOpenFile::Changed, this, [&](TOpenFile* Sender) { senders << Sender; });
    // Two captions at two widths give four layouts, each checked the same way.
    for (const QString& caption : {QString("Folder:"), QString("A much longer caption:")}) {
      field.SetCaption(caption);
      for (int width : {400, 260}) {
        field.resize(width, 40);
        const QRect edit = field.Edit()->geometry();
        // The edit begins just after the label's preferred width plus LabelSpacing, whatever the
        // caption.
        QCOMPARE(edit.left(), field.Label()->sizeHint().width() + TOpenFile::LabelSpacing);
        // The button starts one pixel after the edit's last column, so there is no gap or overlap.
        QCOMPARE(field.Button()->geometry().left(), edit.right() + 1);
        // The button's last column is width - 1, for example 399 at width 400.
        QCOMPARE(field.Button()->geometry().right(), width - 1);
        QCOMPARE(field.Button()->width(), TOpenFile::ButtonWidth);
        QCOMPARE(field.height(), edit.height());
      }
    }
    QTest::keyClicks(field.Edit(), "ab");
    // Two keystrokes give two Changed signals, each carrying the field itself.
    QCOMPARE(senders, (QList<TOpenFile*>{&field, &field}));
    QCOMPARE(field.FileName(), QString("ab"));
  }

  void browseStartsWhereTheFieldPoints() {
    QTemporaryDir temp;
    // File dialogs keep their state in the user's settings: here, not in a folder that is gone.
    qputenv("XDG_CONFIG_HOME", temp.filePath("config").toUtf8());
    const QString folder = temp.filePath("notes");
    QVERIFY(QDir().mkpath(folder));
    TOpenFile field;
    field.Kind = TOpenFileKind::ofPath;
    field.SetFileName(folder);
    {
      QFileDialog dialog;
      // PrepareDialog only sets up the dialog it is given, so its settings can be checked without
      // opening it.
      field.PrepareDialog(dialog);
      QCOMPARE(dialog.windowTitle(), QString("Datenpfad"));
      QCOMPARE(dialog.fileMode(), QFileDialog::Directory);
      QVERIFY(dialog.testOption(QFileDialog::ShowDirsOnly));
      // For ofPath the dialog starts in the folder named by the field.
      QCOMPARE(dialog.directory().absolutePath(), folder);
      // Choosing a folder, not making one.
      for (auto* button : dialog.findChildren<QToolButton*>("newFolderButton"))
        QVERIFY(button->isHidden() || !button->isEnabled());
    }
    // A folder deleted meanwhile preselects nothing.
    QVERIFY(QDir(folder).removeRecursively());
    {
      QFileDialog dialog;
      // The starting folder is taken before PrepareDialog; if it is unchanged afterwards, the
      // deleted folder was not applied.
      const QString start = dialog.directory().absolutePath();
      field.PrepareDialog(dialog);
      QCOMPARE(dialog.directory().absolutePath(), start);
    }
    // Files: the folder part of the field's text.
    field.Kind = TOpenFileKind::ofFile;
    // A file that does not exist; the dialog should start in its parent folder.
    field.SetFileName(temp.filePath("data.qvx"));
    QFileDialog dialog;
    field.PrepareDialog(dialog);
    // ofFile asks for an existing file rather than a folder.
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog.directory().absolutePath(), temp.path());
  }
};

// QTEST_MAIN makes the QApplication that the widgets need.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
