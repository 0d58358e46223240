// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvPasteSpecialDialog.h"

#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"

#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// All labels of this dialog come from the "PasteSpecialDialog" texts through Text.
constexpr TQVTexts Text = EditorTexts("PasteSpecialDialog");

// Each form has its own label key. The empty string after the switch is reached only for a value
// outside the enum.
QString FormatName(TRvPasteFormat Format) {
  switch (Format) {
  case TRvPasteFormat::Rtf:
    return Text("N30");
  case TRvPasteFormat::Html:
    return Text("N70");
  case TRvPasteFormat::PlainText:
    return Text("N40");
  case TRvPasteFormat::Picture:
    return Text("N60");
  case TRvPasteFormat::Link:
    return Text("N80");
  }
  return QString();
}

} // namespace

// RTF is detected from its MIME names, compared without regard to case. The other forms use
// QMimeData's own checks. The order of the appends sets both the list order and the default
// choice. Links count only when at least one URL is valid and not empty.
QList<TRvPasteFormat> RvAvailablePasteFormats(const QMimeData* Data) {
  QList<TRvPasteFormat> formats;
  if (!Data) return formats;
  const QStringList offered = Data->formats();
  const auto has = [&offered](const char* Mime) {
    return offered.contains(QLatin1String(Mime), Qt::CaseInsensitive);
  };
  if (has("text/rtf") || has("application/rtf") || has("text/richtext"))
    formats.append(TRvPasteFormat::Rtf);
  if (Data->hasHtml()) formats.append(TRvPasteFormat::Html);
  if (Data->hasText()) formats.append(TRvPasteFormat::PlainText);
  if (Data->hasImage()) formats.append(TRvPasteFormat::Picture);
  if (Data->hasUrls()) {
    const QList<QUrl> urls = Data->urls();
    if (std::any_of(urls.begin(), urls.end(),
                    [](const QUrl& Url) { return Url.isValid() && !Url.isEmpty(); }))
      formats.append(TRvPasteFormat::Link);
  }
  return formats;
}

// FFormats is computed once here, and the dialog keeps no pointer to Data. The rows are added with
// empty text for Localize to fill. OK stays disabled when nothing is offered, and a double click
// accepts the row under the cursor.
TRvPasteSpecialDialog::TRvPasteSpecialDialog(const QMimeData* Data, QWidget* Parent)
    : QDialog(Parent), FFormats(RvAvailablePasteFormats(Data)) {
  setObjectName("RvPasteSpecialDialog");
  lstFormats = RvNamed<QListWidget>("lstFormats", this);
  FLabel = RvNewBuddyLabel(lstFormats);
  for (int i = 0; i < FFormats.size(); ++i)
    lstFormats->addItem(QString());
  if (!FFormats.isEmpty()) lstFormats->setCurrentRow(0);

  FButtons = new TRvDialogButtons(this);
  btnOK = FButtons->btnOK;
  btnOK->setEnabled(!FFormats.isEmpty());
  btnCancel = FButtons->btnCancel;
  connect(lstFormats, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FLabel);
  layout->addWidget(lstFormats);
  layout->addWidget(FButtons);
  Localize();
}

void TRvPasteSpecialDialog::Localize() {
  setWindowTitle(Text("N10"));
  FLabel->setText(Text("N20"));
  for (int i = 0; i < FFormats.size(); ++i)
    lstFormats->item(i)->setText(FormatName(FFormats[i]));
  FButtons->Localize();
}

// The selected row's form is returned, or the first form offered when no valid row is selected.
// PlainText is returned only when nothing is offered at all.
TRvPasteFormat TRvPasteSpecialDialog::Choice() const {
  const int row = lstFormats->currentRow();
  if (row >= 0 && row < FFormats.size()) return FFormats[row];
  return FFormats.isEmpty() ? TRvPasteFormat::PlainText : FFormats.first();
}
