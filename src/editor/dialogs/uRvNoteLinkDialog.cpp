// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvNoteLinkDialog.h"

#include "editor/dialogs/uRvDialogButtons.h"
#include "model/uQVNotData.h"
#include "qtkit/uRvTexts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QVBoxLayout>

// Paths and identifiers are appended in the same order, so a row of FPaths is also the index of
// its note in FIDs.
TRvNoteLinkDialog::TRvNoteLinkDialog(const TQVBaseData& Top, QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvNoteLinkDialog");
  QStringList paths;
  ForEachNoticePath(
      Top,
      [&](const TQVNotice& Note, std::string_view Path) {
        paths << QString::fromUtf8(Path.data(), static_cast<qsizetype>(Path.size()));
        FIDs.push_back(Note.ID);
      },
      RvNoCaption());
  FPaths = new QStringListModel(paths, this);
  // A fixed filter string matches rows that contain it anywhere, here in any case.
  FFilter = new QSortFilterProxyModel(this);
  FFilter->setSourceModel(FPaths);
  FFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);

  edFilter = new QLineEdit(this);
  edFilter->setObjectName("edFilter");
  edFilter->setClearButtonEnabled(true);
  lvNotes = new QListView(this);
  lvNotes->setObjectName("lvNotes");
  lvNotes->setModel(FFilter);
  lvNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvNotes->setUniformItemSizes(true);
  // Up and Down in the filter box walk the list, so that the hands stay on the keys.
  edFilter->installEventFilter(this);
  FButtons = new TRvDialogButtons(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edFilter);
  layout->addWidget(lvNotes, 1);
  layout->addWidget(FButtons);
  resize(480, 420);

  connect(edFilter, &QLineEdit::textChanged, this, &TRvNoteLinkDialog::FilterChanged);
  // A double click accepts the dialog with the clicked row current.
  connect(lvNotes, &QListView::doubleClicked, this, &QDialog::accept);
  Localize();
  // Runs the filter once so the first row is current and OK reflects whether any note exists.
  FilterChanged(QString());
}

// Up, Down, PageUp and PageDown go to the list and are consumed, so the edit box does not also act
// on them; all other keys, Enter included, take their usual path.
bool TRvNoteLinkDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == edFilter && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
        key == Qt::Key_PageDown) {
      QCoreApplication::sendEvent(lvNotes, Event);
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TRvNoteLinkDialog::Localize() {
  setWindowTitle(RvText("NoteLinks", "N20"));
  edFilter->setPlaceholderText(RvText("NoteLinks", "N30"));
  edFilter->setAccessibleName(RvText("NoteLinks", "N30"));
  lvNotes->setAccessibleName(RvText("NoteLinks", "N40"));
  FButtons->Localize();
}

void TRvNoteLinkDialog::FilterChanged(const QString& Text) {
  FFilter->setFilterFixedString(Text);
  // After each change the first matching row becomes current; with no match OK is disabled and the
  // current row may be stale or none.
  if (FFilter->rowCount() > 0) lvNotes->setCurrentIndex(FFilter->index(0, 0));
  FButtons->btnOK->setEnabled(FFilter->rowCount() > 0);
}

// Maps the current proxy row to its source row, the index into FPaths and FIDs; -1 when there is
// no current row.
int TRvNoteLinkDialog::ChosenRow() const {
  const QModelIndex current = lvNotes->currentIndex();
  if (!current.isValid()) return -1;
  return FFilter->mapToSource(current).row();
}

std::int32_t TRvNoteLinkDialog::ChosenID() const {
  const int row = ChosenRow();
  return row < 0 ? 0 : FIDs[static_cast<std::size_t>(row)];
}

QString TRvNoteLinkDialog::ChosenPath() const {
  const int row = ChosenRow();
  return row < 0 ? QString() : FPaths->index(row, 0).data().toString();
}
