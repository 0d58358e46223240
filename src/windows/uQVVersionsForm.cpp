// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVVersionsForm.h"

#include "core/uGlobals.h"
#include "qtkit/uQVLocale.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "settings/uQVLanguage.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Every caption of this form comes from the dialog texts of the Versions group, looked up by key.
constexpr TQVTexts Text = DialogTexts("Versions");

} // namespace

// Localize needs the label, the list and both buttons to exist, and Fill needs the list and the
// Open button. So both run only after every widget is built and the signals are connected.
TVersionsForm::TVersionsForm(const QString& DocumentName, std::vector<TQVVersion> Versions,
                             QWidget* Parent)
    : QDialog(Parent), FVersions(std::move(Versions)) {
  setObjectName("VersionsForm");
  setSizeGripEnabled(true);
  resize(520, 340);
  auto* layout = new QVBoxLayout(this);
  lbText = new QLabel(this);
  lbText->setObjectName("lbText");
  lbText->setWordWrap(true);
  layout->addWidget(lbText);
  lvVersions = new QTreeWidget(this);
  lvVersions->setObjectName("lvVersions");
  lvVersions->setRootIsDecorated(false);
  lvVersions->setUniformRowHeights(true);
  lvVersions->setAllColumnsShowFocus(true);
  lvVersions->setColumnCount(3);
  layout->addWidget(lvVersions, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnOpen = new QPushButton(this);
  btnOpen->setObjectName("btnOpen");
  btnOpen->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOpen);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  connect(btnOpen, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Activating a row, by double click or Enter, accepts the dialog at once, but only when that row
  // maps to a version.
  connect(lvVersions, &QTreeWidget::itemActivated, this, [this] {
    if (Chosen()) accept();
  });
  // Open follows the current row, so it is disabled whenever no row is current.
  connect(lvVersions, &QTreeWidget::currentItemChanged, this,
          [this] { btnOpen->setEnabled(Chosen() != nullptr); });
  Localize(DocumentName);
  Fill();
}

// Fill adds one row per version in FVersions' order, so the current row's index is the index into
// FVersions. A missing current item, or an index out of range, gives null.
const TQVVersion* TVersionsForm::Chosen() const {
  const int row =
      lvVersions->currentItem() ? lvVersions->indexOfTopLevelItem(lvVersions->currentItem()) : -1;
  return row >= 0 && row < static_cast<int>(FVersions.size()) ? &FVersions[row] : nullptr;
}

void TVersionsForm::Localize(const QString& DocumentName) {
  setWindowTitle(Text("N20").arg(DocumentName));
  lbText->setText(Text("N75"));
  lvVersions->setHeaderLabels({Text("N30"), Text("N40"), Text("N50")});
  lvVersions->setAccessibleName(windowTitle());
  btnOpen->setText(Text("N60"));
  btnCancel->setText(Text("N70"));
}

void TVersionsForm::Fill() {
  const QLocale locale = ProgramLocale();
  for (const TQVVersion& version : FVersions) {
    // Time is in milliseconds since the epoch. Each row shows it as the locale's short date, a
    // space, then the locale's long time.
    const QDateTime saved = QDateTime::fromMSecsSinceEpoch(version.Time);
    auto* item = new QTreeWidgetItem(lvVersions);
    item->setText(0,
                  locale.toString(saved, ShortDateFormat(locale) + ' ' + LongTimeFormat(locale)));
    item->setText(1, locale.formattedDataSize(static_cast<qint64>(version.Size)));
    // A negative note count shows a text of its own instead of a number.
    item->setText(2, version.Notes < 0 ? Text("N55") : locale.toString(version.Notes));
    // The version's full path is shown only in the tooltip of the time column.
    item->setToolTip(0, QStr(version.Path));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The time takes the room; size and notes stand right-aligned at the right, as numbers do.
  QHeaderView* header = lvVersions->header();
  // The stretch of the last section is turned off, so the spare width goes to the time column and
  // not to the notes column.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column : {1, 2}) {
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The header captions of the two number columns are right-aligned too, so they stand over
    // their values.
    lvVersions->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
  // With at least one version, the first row becomes current, so Open works without a click.
  if (lvVersions->topLevelItemCount() > 0) lvVersions->setCurrentItem(lvVersions->topLevelItem(0));
  // This is set explicitly because with no rows no currentItemChanged is emitted, and Open must
  // then end disabled.
  btnOpen->setEnabled(Chosen() != nullptr);
}
