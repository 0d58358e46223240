// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uRecoveryDialog.h"

#include "core/uGlobals.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVLocale.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "settings/uQVLanguage.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

namespace {

constexpr TQVTexts Text = DialogTexts("Recovery");

// Milliseconds since the epoch, shown as the program locale's short date, a space, then its long
// time.
QString TimeText(std::int64_t Milliseconds) {
  const QLocale locale = ProgramLocale();
  return locale.toString(QDateTime::fromMSecsSinceEpoch(Milliseconds),
                         ShortDateFormat(locale) + QChar(' ') + LongTimeFormat(locale));
}

// What to know about the journal's file before restoring it, or empty.
QString RemarkOf(const TQVJournalEntry& Entry) {
  // A missing file is checked before a changed one, so an entry flagged both ways gets only the
  // missing-file remark.
  if (Entry.FileMissing) return Text("N110");
  if (Entry.FileChanged) return Text("N100");
  return {};
}

} // namespace

// An empty document name gives the dialog's own text for a document without a name.
QString JournalDocumentName(const TQVJournalEntry& Entry) {
  return Entry.Header.Document.empty() ? Text("N60") : QStr(Entry.Header.Document);
}

// The entries are taken by value and kept in FEntries. Row i of List is always entry i, which
// Selected and btnDiscardClick rely on.
TRecoveryDialog::TRecoveryDialog(std::vector<TQVJournalEntry> Entries, QWidget* Parent)
    : QDialog(Parent), FEntries(std::move(Entries)) {
  setObjectName("RecoveryDialog");
  resize(620, 300);
  auto* layout = new QVBoxLayout(this);
  Intro = new QLabel(this);
  Intro->setObjectName("Intro");
  Intro->setWordWrap(true);
  layout->addWidget(Intro);
  List = new QTreeWidget(this);
  List->setObjectName("List");
  List->setRootIsDecorated(false);
  List->setColumnCount(3);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  // A long path keeps its file name in sight.
  List->setTextElideMode(Qt::ElideMiddle);
  // The document column takes the spare width, while the time and notes columns fit their
  // contents.
  List->header()->setStretchLastSection(false);
  List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  List->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  List->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  layout->addWidget(List, 1);
  Remark = new QLabel(this);
  Remark->setObjectName("Remark");
  Remark->setWordWrap(true);
  layout->addWidget(Remark);
  auto* buttons = new QHBoxLayout;
  btnRestore = new QPushButton(this);
  btnRestore->setObjectName("btnRestore");
  btnRestore->setDefault(true);
  btnDiscard = new QPushButton(this);
  btnDiscard->setObjectName("btnDiscard");
  btnLater = new QPushButton(this);
  btnLater->setObjectName("btnLater");
  buttons->addStretch();
  buttons->addWidget(btnRestore);
  buttons->addWidget(btnDiscard);
  buttons->addWidget(btnLater);
  layout->addLayout(buttons);

  // Restore and a double click accept only when a row is selected, so the dialog is accepted only
  // with an entry chosen.
  connect(btnRestore, &QPushButton::clicked, this, [this] {
    if (Selected()) accept();
  });
  connect(btnDiscard, &QPushButton::clicked, this, &TRecoveryDialog::btnDiscardClick);
  connect(btnLater, &QPushButton::clicked, this, &QDialog::reject);
  connect(List, &QTreeWidget::itemSelectionChanged, this, &TRecoveryDialog::SelectionChanged);
  connect(List, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (Selected()) accept();
  });
  Localize();
  Fill();
}

void TRecoveryDialog::Localize() {
  setWindowTitle(Text("N10"));
  Intro->setText(Text("N20"));
  List->setHeaderLabels({Text("N30"), Text("N40"), Text("N50")});
  btnRestore->setText(Text("N70"));
  btnDiscard->setText(Text("N80"));
  btnLater->setText(Text("N90"));
  btnLater->setToolTip(Text("N160"));
}

// Rebuilds every row from FEntries, so it serves again after a discard. SelectionChanged is called
// directly at the end, so the buttons and the remark match even when the list stays empty.
void TRecoveryDialog::Fill() {
  List->clear();
  for (const TQVJournalEntry& entry : FEntries) {
    auto* row = new QTreeWidgetItem(List);
    row->setText(0, JournalDocumentName(entry));
    // The rows whose file changed stand out before one is selected.
    const QString remark = RemarkOf(entry);
    // The tooltip repeats the full name, which eliding may shorten on screen, and adds the remark
    // on a second line.
    row->setToolTip(0, remark.isEmpty() ? row->text(0) : row->text(0) + '\n' + remark);
    if (!remark.isEmpty()) row->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    row->setText(1, TimeText(entry.Changed));
    row->setText(2, QString::number(entry.Notes));
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
  if (List->topLevelItemCount() > 0) List->setCurrentItem(List->topLevelItem(0));
  SelectionChanged();
}

const TQVJournalEntry* TRecoveryDialog::Selected() const {
  const int row = List->currentItem() ? List->indexOfTopLevelItem(List->currentItem()) : -1;
  // Fill adds rows in the vector's order, so a row index maps straight to FEntries. No current
  // row, or an index out of range, gives null.
  return row >= 0 && static_cast<std::size_t>(row) < FEntries.size() ? &FEntries[row] : nullptr;
}

void TRecoveryDialog::SelectionChanged() {
  const TQVJournalEntry* entry = Selected();
  btnRestore->setEnabled(entry != nullptr);
  btnDiscard->setEnabled(entry != nullptr);
  // The remark label is hidden while it is empty, so rows without a remark leave no blank space
  // below the list.
  const QString remark = entry ? RemarkOf(*entry) : QString();
  Remark->setText(remark);
  Remark->setVisible(!remark.isEmpty());
}

void TRecoveryDialog::btnDiscardClick() {
  const TQVJournalEntry* entry = Selected();
  // Nothing happens without a selected row, or when the user answers no to the question that names
  // the document.
  if (!entry || !AskYesNo(Text("N120").arg(JournalDocumentName(*entry)))) return;
  if (!DiscardJournal(entry->Path)) {
    // The system's error text from errno fills the message. The entry stays in the list and the
    // rows are not rebuilt.
    ShowError(Text("N150").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return;
  }
  // The entry's index is its distance from the vector's start. The pointer is not used again after
  // the erase.
  FEntries.erase(FEntries.begin() + (entry - FEntries.data()));
  // With no journal left there is nothing to offer, so the dialog closes by reject, the same way
  // as Later.
  if (FEntries.empty()) {
    reject();
    return;
  }
  // Otherwise the rows are rebuilt from the shortened vector, and the first row becomes current
  // again.
  Fill();
}
