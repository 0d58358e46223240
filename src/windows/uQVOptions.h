// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options dialog of Tools, Options: the default data folder, the backup and recovery
// switches, the number of older versions to keep, when protected documents lock, the language,
// spelling and the program's colours. It changes only the settings in memory, and only on OK.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class TOpenFile;

class TOptionsForm : public QDialog {
  Q_OBJECT
public:
  explicit TOptionsForm(QWidget* Parent = nullptr);

  QListWidget* ListSections;
  QSplitter* Splitter1;
  QStackedWidget* Pages;
  QWidget* TabGeneral;
  TOpenFile* ofDataDir;
  QCheckBox* cbBackup;
  QLabel* lbVersions;
  QSpinBox* seVersions;
  // Keep a recovery journal of unsaved work.
  QCheckBox* cbRecovery;
  // Minutes without input before a protected document locks; "never" at 0.
  QLabel* lbLockMinutes;
  QSpinBox* seLockMinutes;
  QWidget* TabLanguage;
  QRadioButton* rbENG;
  QRadioButton* rbDEU;
  QWidget* TabSpelling;
  QCheckBox* cbSpellCheck;
  QLabel* lbDictionary;
  // Its items carry the settings' value: "" for the language's, "none", or a name.
  QComboBox* cmbDictionary;
  QWidget* TabColors;
  QRadioButton *rbColorsSystem, *rbColorsLight, *rbColorsDark;
  QFrame* Shape1;
  QWidget* Panel1;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // Shows the page of the selected entry; nothing without a selection.
  void ListSectionsClick();
  void btnOKClick();

private:
  void FormCreate();
  void Localize();
  void LoadFromSettings();
  void StoreToSettings();
};
