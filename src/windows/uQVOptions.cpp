// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVOptions.h"

#include "core/uGlobals.h"
#include "qtkit/uQVColorScheme.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "spell/uQVDictionaries.h"
#include "windows/uOpenFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Gives an empty text when no language is loaded, so the form can still be built.
QString Text(const char* Group, const char* Key) {
  return Language ? QStr(Language->GetOptionsText(Group, Key)) : QString();
}

} // namespace

// The constructor builds every page and widget first; FormCreate, called last, then fills them in.
TOptionsForm::TOptionsForm(QWidget* Parent) : QDialog(Parent, Qt::Tool) {
  setObjectName("OptionsForm");
  setSizeGripEnabled(true);
  SetSchemeColor(this, TQVSchemeColor::Panel);
  // Without autoFillBackground the scheme's panel colour set above would not be painted.
  setAutoFillBackground(true);
  resize(519, 289);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setHandleWidth(3);
  Splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }")
                               .arg(SchemeColor(TQVSchemeColor::Line).name()));
  ListSections = new QListWidget(Splitter1);
  ListSections->setObjectName("ListSections");
  ListSections->setFrameShape(QFrame::NoFrame);
  ListSections->setUniformItemSizes(true);
  ListSections->setMinimumWidth(60);
  Pages = new QStackedWidget(Splitter1);
  Pages->setObjectName("Pages");
  // The section list cannot be collapsed away, and on a resize all extra width goes to the pages.
  Splitter1->setCollapsible(0, false);
  Splitter1->setStretchFactor(1, 1);
  // The list starts 120 pixels wide; the splitter lets the user change that.
  Splitter1->setSizes({120, 519 - 120 - Splitter1->handleWidth()});
  layout->addWidget(Splitter1, 1);

  TabGeneral = new QWidget(Pages);
  TabGeneral->setObjectName("TabGeneral");
  auto* general = new QVBoxLayout(TabGeneral);
  ofDataDir = new TOpenFile(TabGeneral);
  ofDataDir->setObjectName("ofDataDir");
  ofDataDir->Kind = TOpenFileKind::ofPath;
  cbBackup = new QCheckBox(TabGeneral);
  cbBackup->setObjectName("cbBackup");
  cbRecovery = new QCheckBox(TabGeneral);
  cbRecovery->setObjectName("cbRecovery");
  lbVersions = new QLabel(TabGeneral);
  seVersions = new QSpinBox(TabGeneral);
  seVersions->setObjectName("seVersions");
  // At 0 the spin box shows the special text Localize sets instead of a number.
  seVersions->setRange(0, TQVSettings::MaxKeepVersions);
  // The label's mnemonic moves focus to the spin box.
  lbVersions->setBuddy(seVersions);
  auto* versions = new QHBoxLayout();
  versions->addWidget(lbVersions);
  versions->addWidget(seVersions);
  versions->addStretch();
  lbLockMinutes = new QLabel(TabGeneral);
  seLockMinutes = new QSpinBox(TabGeneral);
  seLockMinutes->setObjectName("seLockMinutes");
  seLockMinutes->setRange(0, TQVSettings::MaxLockMinutes);
  lbLockMinutes->setBuddy(seLockMinutes);
  // The spin box says "minutes without input" itself, too long to stand beside its label.
  auto* lock = new QGridLayout();
  // The label spans both columns of row 0; the spin box sits below it in column 0, and the
  // stretching column 1 keeps it at its own width.
  lock->addWidget(lbLockMinutes, 0, 0, 1, 2);
  lock->addWidget(seLockMinutes, 1, 0);
  lock->setColumnStretch(1, 1);
  general->addWidget(ofDataDir);
  general->addWidget(cbBackup);
  general->addWidget(cbRecovery);
  general->addLayout(versions);
  general->addLayout(lock);
  general->addStretch();
  // The pages need not be added in the order of the section list: each list entry points at its
  // page.
  Pages->addWidget(TabGeneral);

  TabLanguage = new QWidget(Pages);
  TabLanguage->setObjectName("TabLanguage");
  auto* language = new QVBoxLayout(TabLanguage);
  // Both buttons have TabLanguage as parent, so Qt makes them exclusive of each other.
  rbENG = new QRadioButton(TabLanguage);
  rbENG->setObjectName("rbENG");
  rbDEU = new QRadioButton(TabLanguage);
  rbDEU->setObjectName("rbDEU");
  language->addWidget(rbENG);
  language->addWidget(rbDEU);
  language->addStretch();
  Pages->addWidget(TabLanguage);

  TabSpelling = new QWidget(Pages);
  TabSpelling->setObjectName("TabSpelling");
  auto* spelling = new QVBoxLayout(TabSpelling);
  cbSpellCheck = new QCheckBox(TabSpelling);
  cbSpellCheck->setObjectName("cbSpellCheck");
  lbDictionary = new QLabel(TabSpelling);
  cmbDictionary = new QComboBox(TabSpelling);
  cmbDictionary->setObjectName("cmbDictionary");
  lbDictionary->setBuddy(cmbDictionary);
  auto* dictionary = new QHBoxLayout();
  dictionary->addWidget(lbDictionary);
  dictionary->addWidget(cmbDictionary, 1);
  spelling->addWidget(cbSpellCheck);
  spelling->addLayout(dictionary);
  spelling->addStretch();
  Pages->addWidget(TabSpelling);

  TabColors = new QWidget(Pages);
  TabColors->setObjectName("TabColors");
  auto* colors = new QVBoxLayout(TabColors);
  rbColorsSystem = new QRadioButton(TabColors);
  rbColorsSystem->setObjectName("rbColorsSystem");
  rbColorsLight = new QRadioButton(TabColors);
  rbColorsLight->setObjectName("rbColorsLight");
  rbColorsDark = new QRadioButton(TabColors);
  rbColorsDark->setObjectName("rbColorsDark");
  // Sharing TabColors as parent makes the three colour choices exclusive.
  for (QRadioButton* button : {rbColorsSystem, rbColorsLight, rbColorsDark})
    colors->addWidget(button);
  colors->addStretch();
  Pages->addWidget(TabColors);

  Shape1 = new QFrame(this);
  Shape1->setFixedHeight(3);
  Shape1->setAutoFillBackground(true);
  SetSchemeColor(Shape1, TQVSchemeColor::Line);
  layout->addWidget(Shape1);

  Panel1 = new QWidget(this);
  auto* buttons = new QHBoxLayout(Panel1);
  buttons->addStretch();
  btnOK = new QPushButton(Panel1);
  btnOK->setObjectName("btnOK");
  // Enter anywhere in the form presses OK.
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Panel1);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addWidget(Panel1);

  // The signal's row argument is dropped; ListSectionsClick reads the current item itself.
  connect(ListSections, &QListWidget::currentRowChanged, this, &TOptionsForm::ListSectionsClick);
  connect(btnOK, &QPushButton::clicked, this, &TOptionsForm::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

void TOptionsForm::FormCreate() {
  Localize();
  LoadFromSettings();
  // The page is also shown by a direct call, because the signal fires only when the row actually
  // changes.
  ListSections->setCurrentRow(0);
  ListSectionsClick();
}

void TOptionsForm::Localize() {
  setWindowTitle(Text("Common", "N10"));
  // Rebuilding the entries also drops the current row, which FormCreate sets again afterwards.
  ListSections->clear();
  const struct {
    const char* Key;
    QWidget* Page;
  } sections[] = {
      {"N10", TabGeneral}, {"N20", TabLanguage}, {"N30", TabSpelling}, {"N40", TabColors}};
  for (const auto& s : sections) {
    auto* item = new QListWidgetItem(Text("Sections", s.Key), ListSections);
    // The page pointer travels in the item, so ListSectionsClick finds the page by entry rather
    // than by row number.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(s.Page)));
    // A width of 0 leaves the width to the list; only the height of 18 pixels is fixed.
    item->setSizeHint(QSize(0, 18));
  }
  rbENG->setText(Text("Language", "N20"));
  rbDEU->setText(Text("Language", "N10"));
  ofDataDir->SetCaption(Text("General", "N10"));
  cbBackup->setText(Text("General", "N20"));
  lbVersions->setText(Text("Versions", "N10"));
  // Shown instead of the number when the value is the minimum, 0.
  seVersions->setSpecialValueText(Text("Versions", "N20"));
  cbSpellCheck->setText(Text("Spelling", "N10"));
  lbDictionary->setText(Text("Spelling", "N20"));
  rbColorsSystem->setText(Text("Colors", "N10"));
  rbColorsLight->setText(Text("Colors", "N20"));
  rbColorsDark->setText(Text("Colors", "N30"));
  // The spin box forgets its old width but does not tell the layout.
  seVersions->updateGeometry();
  cbRecovery->setText(Text("Recovery", "N10"));
  lbLockMinutes->setText(Text("AutoLock", "N10"));
  seLockMinutes->setSuffix(Text("AutoLock", "N20"));
  // At 0 this text replaces both the number and the suffix.
  seLockMinutes->setSpecialValueText(Text("AutoLock", "N30"));
  // The label and the suffix together say what the number is.
  QString lockName = lbLockMinutes->text().trimmed();
  if (lockName.endsWith(QChar(':'))) lockName.chop(1);
  // For a label "A:" and a suffix " B", screen readers hear "A B".
  seLockMinutes->setAccessibleName(lockName.trimmed() + QChar(' ') +
                                   Text("AutoLock", "N20").trimmed());
  seLockMinutes->updateGeometry();
  // Without a language, OK and Cancel stay without a caption.
  if (Language) {
    btnOK->setText(QStr(Language->GetCommonText("N10")));
    btnCancel->setText(QStr(Language->GetCommonText("N20")));
  }
}

void TOptionsForm::LoadFromSettings() {
  // Without settings the widgets keep the values they were built with.
  if (!Settings) return;
  ofDataDir->SetFileName(QStr(Settings->DefaultDataDir));
  // A language other than ours leaves both unchecked, so OK keeps it.
  rbENG->setAutoExclusive(false);
  rbDEU->setAutoExclusive(false);
  rbENG->setChecked(Settings->Language == "ENG");
  rbDEU->setChecked(Settings->Language == "DEU");
  // Exclusivity returns once both states are set, so the user can pick only one language.
  rbENG->setAutoExclusive(true);
  rbDEU->setAutoExclusive(true);
  cbBackup->setChecked(Settings->MakeBackup);
  seVersions->setValue(Settings->KeepVersions);
  cbRecovery->setChecked(Settings->KeepRecovery);
  seLockMinutes->setValue(Settings->LockMinutes);
  cbSpellCheck->setChecked(Settings->SpellCheck);
  cmbDictionary->clear();
  // The first two entries carry "" for the language's own dictionary and NoDictionary for none;
  // installed dictionaries follow under their names.
  cmbDictionary->addItem(Text("Spelling", "N30"), QString());
  cmbDictionary->addItem(Text("Spelling", "N40"), QString(NoDictionary));
  for (const TQVDictionaryInfo& d : InstalledDictionaries())
    cmbDictionary->addItem(QStr(d.Name), QStr(d.Name));
  // A dictionary chosen once and gone since stays the choice until another is made.
  const QString chosen = QStr(Settings->SpellDictionary);
  if (cmbDictionary->findData(chosen) < 0) cmbDictionary->addItem(chosen, chosen);
  // After the append above, findData always finds the choice.
  cmbDictionary->setCurrentIndex(cmbDictionary->findData(chosen));
  rbColorsLight->setChecked(Settings->ColorScheme == "Light");
  rbColorsDark->setChecked(Settings->ColorScheme == "Dark");
  // Any scheme other than Light or Dark, an empty one included, checks System.
  rbColorsSystem->setChecked(!rbColorsLight->isChecked() && !rbColorsDark->isChecked());
}

void TOptionsForm::ListSectionsClick() {
  const QListWidgetItem* item = ListSections->currentItem();
  if (!item) return;
  // The qobject_cast gives null for anything that is not a widget, and then the page stays as it
  // is.
  if (auto* page = qobject_cast<QWidget*>(item->data(Qt::UserRole).value<QObject*>()))
    Pages->setCurrentWidget(page);
}

void TOptionsForm::StoreToSettings() {
  if (!Settings) return;
  // Taken as typed: a folder that does not exist falls back to the program folder at the next
  // start.
  Settings->DefaultDataDir = StdStr(ofDataDir->FileName());
  // With neither button checked, Settings->Language keeps its old value.
  if (rbENG->isChecked()) Settings->Language = "ENG";
  if (rbDEU->isChecked()) Settings->Language = "DEU";
  Settings->MakeBackup = cbBackup->isChecked();
  Settings->KeepVersions = seVersions->value();
  Settings->KeepRecovery = cbRecovery->isChecked();
  Settings->LockMinutes = seLockMinutes->value();
  Settings->SpellCheck = cbSpellCheck->isChecked();
  // The item's data, not its shown text, is stored: "", NoDictionary or a dictionary's name.
  Settings->SpellDictionary = StdStr(cmbDictionary->currentData().toString());
  // System is stored whenever neither Dark nor Light is checked.
  Settings->ColorScheme = rbColorsDark->isChecked()    ? "Dark"
                          : rbColorsLight->isChecked() ? "Light"
                                                       : "System";
}

void TOptionsForm::btnOKClick() {
  // Only OK stores; Cancel rejects and leaves the settings in memory untouched.
  StoreToSettings();
  accept();
}
