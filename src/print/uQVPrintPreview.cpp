// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/uQVPrintPreview.h"

#include "core/uGlobals.h"
#include "print/uQVPageSetup.h"
#include "print/uQVPrintEngine.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"
#include "settings/uQVLanguage.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace {

constexpr TQVTexts PreviewText = EditorTexts("PreviewWindow");

} // namespace

// This matches actions by their current text, so it must run while the tool bar still shows Qt's
// English texts. Once an action is renamed, a second call no longer finds it.
void LocalizePreview(QPrintPreviewDialog& Preview) {
  // The tool bar's actions have no names; Qt's own texts identify them (the program installs
  // no Qt translation).
  struct {
    const char* QtText;
    const char* Key;
  } const texts[] = {{"Next page", "N90"},
                     {"Previous page", "N80"},
                     {"First page", "N100"},
                     {"Last page", "N110"},
                     {"Fit width", "N60"},
                     {"Fit page", "N70"},
                     {"Zoom in", "N130"},
                     {"Zoom out", "N140"},
                     {"Show single page", "N150"},
                     {"Show facing pages", "N160"},
                     {"Show overview of all pages", "N170"},
                     {"Print", "N20"},
                     {"Page setup", "N30"}};
  const QString title = PreviewText("N10");
  if (!title.isEmpty()) Preview.setWindowTitle(title);
  // Each action is compared with all thirteen entries, and at most one of them matches its text.
  for (QAction* action : Preview.findChildren<QAction*>())
    for (const auto& t : texts)
      if (action->text() == QLatin1String(t.QtText)) {
        const QString text = PreviewText(t.Key);
        if (!text.isEmpty()) action->setText(text);
      }
}

void ShowPrintPreview(QTextDocument& Document, QPrinter& Printer, TQVPrintLayout& Layout,
                      bool Maximized, QWidget* Parent) {
  // This is set before the dialog exists, so printing from the preview's print button carries the
  // same job name as PrintDocument.
  Printer.setDocName(PrintJobName);
  QPrintPreviewDialog preview(&Printer, Parent);
  preview.setObjectName("PrintPreview");
  // Each repaint of the preview lays the whole document out again through the print engine. Layout
  // is held by reference, so margins or headers changed by page setup show up on the next
  // updatePreview.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&](QPrinter* target) { PaintPrintDocument(Document, *target, Layout); });
  // Found before the texts change: the actions are known by Qt's texts.
  QAction* pageSetup = nullptr;
  QAction* print = nullptr;
  // These two actions are looked up before LocalizePreview renames them, since afterwards their
  // texts are no longer Qt's.
  for (QAction* action : preview.findChildren<QAction*>()) {
    if (action->text() == QLatin1String("Page setup")) pageSetup = action;
    if (action->text() == QLatin1String("Print")) print = action;
  }
  if (pageSetup) {
    // Disconnecting every slot removes Qt's own page setup, so only the program's dialog runs on
    // this button.
    QObject::disconnect(pageSetup, &QAction::triggered, nullptr, nullptr);
    QObject::connect(pageSetup, &QAction::triggered, &preview, [&] {
      // When ExecutePageSetup returns false, the pages are not repainted.
      if (!ExecutePageSetup(Layout, &Printer, &preview)) return;
      if (auto* widget = preview.findChild<QPrintPreviewWidget*>()) widget->updatePreview();
    });
  }
  if (print) {
    // Qt's own print button offers a page range, which the pages painted here do not know.
    QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
    QObject::connect(print, &QAction::triggered, &preview, [&] {
      QPrintDialog dialog(&Printer, &preview);
      dialog.setObjectName("PreviewPrintDialog");
      dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
      dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
      dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
      // Cancelling the printer dialog leaves the preview open.
      if (dialog.exec() != QDialog::Accepted) return;
      // print() sends the pages through paintRequested once more, now onto the chosen printer, and
      // accept() then closes the preview.
      if (auto* widget = preview.findChild<QPrintPreviewWidget*>()) widget->print();
      preview.accept();
    });
  }
  LocalizePreview(preview);
  if (Maximized) preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
  // The lambdas refer to this function's arguments and locals. They have preview as their context
  // object, so they are disconnected when preview is destroyed as this function returns.
  preview.exec();
}
