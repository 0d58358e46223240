// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVExportProgressForm.h"

#include "convert/uQVExportTexts.h"
#include "core/uGlobals.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "settings/uQVLanguage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr TQVTexts Text = DialogTexts("Export");

} // namespace

TQVExportProgressForm::TQVExportProgressForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("ExportProgress");
  setWindowTitle(Text("N200"));
  setModal(true);
  setMinimumWidth(380);
  auto* layout = new QVBoxLayout(this);
  lbText = new QLabel(this);
  lbText->setObjectName("lbText");
  layout->addWidget(lbText);
  pbNotes = new QProgressBar(this);
  pbNotes->setObjectName("pbNotes");
  pbNotes->setAccessibleName(Text("N200"));
  layout->addWidget(pbNotes);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnCancel = new QPushButton(Text("N220"), this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnCancel, &QPushButton::clicked, this, &TQVExportProgressForm::reject);
  Show(0, 0);
}

void TQVExportProgressForm::reject() {
  // The window stays until the export has taken its temporary files away.
  FCancelled = true;
  btnCancel->setEnabled(false);
}

void TQVExportProgressForm::Show(std::size_t Done, std::size_t Total) {
  // The bar counts in thousandths: a progress bar holds an int, a document may hold more.
  pbNotes->setRange(0, 1000);
  pbNotes->setValue(Total ? static_cast<int>(Done * 1000 / Total) : 0);
  if (Language) lbText->setText(QStr(ExportProgressText(*Language, Done, Total)));
}

bool TQVExportProgressForm::Step(std::size_t Done, std::size_t Total) {
  // Painting after every note would cost more than writing it.
  if (!FSinceUpdate.isValid() || FSinceUpdate.elapsed() >= 50 || Done == Total) {
    Show(Done, Total);
    QApplication::processEvents();
    FSinceUpdate.restart();
  }
  return !FCancelled;
}
