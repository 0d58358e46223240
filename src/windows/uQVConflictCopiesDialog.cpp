// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVConflictCopiesDialog.h"

#include "core/uGlobals.h"
#include "qtkit/uQVLocale.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "settings/uQVLanguage.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Every text of this dialog comes from the "Outside" group, apart from the Merge button's caption.
constexpr TQVTexts Text = MessageTexts("Outside");

// "name - date time, size", in the program's language.
QString RowText(const TQVConflictCopy& Copy) {
  // Modified is taken as seconds since the Unix epoch.
  const QDateTime modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(Copy.Modified));
  // The size has one decimal in the 1024-based traditional format, e.g. 1536 bytes as 1.5 KB in
  // the program's locale.
  return QStr(Copy.Name) + QStringLiteral("  \u2013  ") + DateTimeText(FromQDateTime(modified)) +
         QStringLiteral(", ") +
         ProgramLocale().formattedDataSize(static_cast<qint64>(Copy.Size), 1,
                                           QLocale::DataSizeTraditionalFormat);
}

} // namespace

TQVConflictCopiesDialog::TQVConflictCopiesDialog(const QString& FileName,
                                                 const std::vector<TQVConflictCopy>& Copies,
                                                 QWidget* Parent)
    : QDialog(Parent) {
  setObjectName("ConflictCopiesDialog");
  setWindowTitle(Text("N60"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(Text("N61").arg(FileName), this);
  label->setWordWrap(true);
  layout->addWidget(label);
  List = new QListWidget(this);
  List->setObjectName("ConflictCopies");
  List->setAccessibleName(Text("N60"));
  for (const TQVConflictCopy& copy : Copies) {
    auto* item = new QListWidgetItem(RowText(copy), List);
    // The row shows only the name; the full path kept here is what ChosenPath later returns.
    item->setData(Qt::UserRole, QStr(copy.Path));
  }
  // The first copy is preselected so that Merge or Open works without a click; with no copies
  // there is no current row, and an accepted dialog yields an empty path.
  List->setCurrentRow(0);
  // Every row readable at once where the screen allows, a few rows high.
  const int frame = 2 * List->frameWidth();
  // E.g. widest row 500 with a one-pixel frame gives 500 + 2 + 24 = 526, and never more than 900.
  List->setMinimumWidth(std::min(List->sizeHintForColumn(0) + frame + 24, 900));
  // Between 3 and 8 rows tall, taking every row as high as the first: 12 copies of 20 pixels give
  // 20 × 8 + 2 = 162, one copy 20 × 3 + 2 = 62.
  List->setFixedHeight(List->sizeHintForRow(0) * std::clamp(List->count(), 3, 8) + frame);
  layout->addWidget(List);
  auto* buttons = new QDialogButtonBox(this);
  // Merging loses nothing and leaves one document: the first choice, taken by Enter.
  MergeButton =
      buttons->addButton(DialogTexts("MergeWindows")("N40"), QDialogButtonBox::ActionRole);
  MergeButton->setObjectName("MergeCopy");
  MergeButton->setDefault(true);
  // An ActionRole button does not emit accepted, so Merge takes the path and sets FMerge itself
  // before accepting.
  connect(MergeButton, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = List->currentItem()) FChosen = item->data(Qt::UserRole).toString();
    FMerge = true;
    accept();
  });
  OpenButton = buttons->addButton(Text("N62"), QDialogButtonBox::AcceptRole);
  OpenButton->setObjectName("OpenCopy");
  DismissButton = buttons->addButton(Text("N63"), QDialogButtonBox::RejectRole);
  DismissButton->setObjectName("Dismiss");
  layout->addWidget(buttons);
  // Open copy comes here through its AcceptRole; FMerge stays false, so the copy is opened, not
  // merged.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (QListWidgetItem* item = List->currentItem()) FChosen = item->data(Qt::UserRole).toString();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double-click counts as Open copy, never as Merge.
  connect(List, &QListWidget::itemDoubleClicked, OpenButton, &QPushButton::click);
  // The explanation wraps at the list's width instead of widening the dialog.
  label->setMinimumWidth(List->minimumWidth());
  resize(sizeHint());
}

QString AskConflictCopy(const QString& FileName, const std::vector<TQVConflictCopy>& Copies,
                        QWidget* Parent, bool* Merge) {
  TQVConflictCopiesDialog dialog(FileName, Copies, Parent);
  // Without Merge the Merge button is hidden and Enter presses Open copy instead.
  if (!Merge) {
    // Nothing can be merged into the document: opening a copy is the first choice.
    dialog.MergeButton->hide();
    dialog.MergeButton->setDefault(false);
    dialog.OpenButton->setDefault(true);
  }
  const bool chosen = dialog.exec() == QDialog::Accepted;
  // True only when the dialog was accepted through Merge; Dismiss or closing the window give false
  // and an empty path.
  if (Merge) *Merge = chosen && dialog.MergeChosen();
  return chosen ? dialog.ChosenPath() : QString();
}
