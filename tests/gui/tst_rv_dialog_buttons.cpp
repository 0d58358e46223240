// SPDX-License-Identifier: GPL-3.0-or-later
// The OK and Cancel buttons every editor dialog shares: their names, captions in both
// languages, and what they do to the dialog.

#include "editor/dialogs/uRvBackgroundDialog.h"
#include "editor/dialogs/uRvBorderDialog.h"
#include "editor/dialogs/uRvCharCaseDialog.h"
#include "editor/dialogs/uRvFontDialog.h"
#include "editor/dialogs/uRvHyperlinkDialog.h"
#include "editor/dialogs/uRvListDialog.h"
#include "editor/dialogs/uRvObjectDialog.h"
#include "editor/dialogs/uRvParagraphDialog.h"
#include "editor/dialogs/uRvPasteSpecialDialog.h"
#include "editor/dialogs/uRvSplitCellsDialog.h"
#include "editor/dialogs/uRvTableDialog.h"
#include "editor/dialogs/uRvTablePropertiesDialog.h"
#include "helpers/uGuiTestGlobals.h"

#include <QMimeData>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// One row of the dialog table: a name used in test row names and failure messages, a factory
// returning a new dialog that the caller owns (each test wraps it in a unique_ptr), and a function
// that reruns that dialog's Localize.
struct TDialogKind {
  const char* Name;
  std::function<QDialog*()> Make;
  void (*Localize)(QDialog*);
};

// Casts the base pointer back to T, so it is only valid when paired with a factory that creates a
// T, as each table row pairs them.
template <class T> void LocalizeAs(QDialog* Dialog) {
  static_cast<T*>(Dialog)->Localize();
}

// Built once, on the first call, as a function-local static, so an index taken in the data
// function still names the same dialog in the test function.
const std::vector<TDialogKind>& Dialogs() {
  static const std::vector<TDialogKind> dialogs = {
      {"font", [] { return new TRvFontDialog(TRvFontDialog::TMode::Standard); },
       &LocalizeAs<TRvFontDialog>},
      {"font advanced", [] { return new TRvFontDialog(TRvFontDialog::TMode::Advanced); },
       &LocalizeAs<TRvFontDialog>},
      {"paragraph", [] { return new TRvParagraphDialog; }, &LocalizeAs<TRvParagraphDialog>},
      {"borders", [] { return new TRvBorderDialog; }, &LocalizeAs<TRvBorderDialog>},
      {"background", [] { return new TRvBackgroundDialog; }, &LocalizeAs<TRvBackgroundDialog>},
      {"list", [] { return new TRvListDialog; }, &LocalizeAs<TRvListDialog>},
      {"character case", [] { return new TRvCharCaseDialog; }, &LocalizeAs<TRvCharCaseDialog>},
      {"hyperlink",
       [] {
         auto* dialog = new TRvHyperlinkDialog;
         // OK waits for a target.
         dialog->SetLink("Text", "https://example.org", true);
         return dialog;
       },
       &LocalizeAs<TRvHyperlinkDialog>},
      {"object", [] { return new TRvObjectDialog; }, &LocalizeAs<TRvObjectDialog>},
      {"insert table", [] { return new TRvInsertTableDialog; }, &LocalizeAs<TRvInsertTableDialog>},
      {"table properties", [] { return new TRvTablePropertiesDialog; },
       &LocalizeAs<TRvTablePropertiesDialog>},
      {"split cells", [] { return new TRvSplitCellsDialog; }, &LocalizeAs<TRvSplitCellsDialog>},
      {"paste special",
       [] {
         // The mime data is a local that ends when the lambda returns, so the dialog can only use
         // what it takes from it during construction.
         QMimeData data;
         data.setText("text");
         return new TRvPasteSpecialDialog(&data);
       },
       &LocalizeAs<TRvPasteSpecialDialog>},
  };
  return dialogs;
}

} // namespace

class TestRvDialogButtons : public QObject {
  Q_OBJECT
private slots:
  // One row per dialog and language, e.g. "font ENG" and "font DEU"; the row carries an index into
  // Dialogs() rather than the entry itself.
  void okAcceptsAndCancelRejects_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    for (int i = 0; i < static_cast<int>(Dialogs().size()); ++i)
      for (const char* code : {"ENG", "DEU"})
        QTest::addRow("%s %s", Dialogs()[i].Name, code) << i << QString(code);
  }
  void okAcceptsAndCancelRejects() {
    QFETCH(int, index);
    QFETCH(QString, code);
    // Globals set up with the row's language code, which decides the Cancel caption checked below.
    TGuiTestGlobals globals(qPrintable(code));
    const bool german = code == "DEU";
    // Two passes, each on a fresh dialog, because a click decides the dialog's result: the first
    // pass clicks OK, the second Cancel.
    for (const char* name : {"btnOK", "btnCancel"}) {
      std::unique_ptr<QDialog> dialog(Dialogs()[index].Make());
      const QList<QPushButton*> ok = dialog->findChildren<QPushButton*>("btnOK");
      const QList<QPushButton*> cancel = dialog->findChildren<QPushButton*>("btnCancel");
      // findChildren counts every match, so a duplicated button name fails here, where findChild
      // would silently return one of them.
      QCOMPARE(ok.size(), 1);
      QCOMPARE(cancel.size(), 1);
      // OK keeps the same caption in both languages; only Cancel changes.
      QCOMPARE(ok.first()->text(), QString("OK"));
      QCOMPARE(cancel.first()->text(), german ? QString("Abbrechen") : QString("Cancel"));
      QVERIFY(ok.first()->isEnabled());
      // Neither accepted nor rejected yet.
      dialog->setResult(-1);
      const bool accepting = QByteArray(name) == "btnOK";
      (accepting ? ok : cancel).first()->click();
      // The result started at -1, so it can only be Accepted (1) or Rejected (0) if the click set
      // it.
      QCOMPARE(dialog->result(), int(accepting ? QDialog::Accepted : QDialog::Rejected));
    }
  }

  // Default globals start in English; each dialog is switched to German and back in place through
  // Localize, without being rebuilt.
  void captionsFollowALanguageSwitch() {
    TGuiTestGlobals globals;
    for (const TDialogKind& kind : Dialogs()) {
      std::unique_ptr<QDialog> dialog(kind.Make());
      // The pointer is taken once, so the checks prove that the same button gets the new caption.
      auto* cancel = dialog->findChild<QPushButton*>("btnCancel");
      QCOMPARE(cancel->text(), QString("Cancel"));
      SetRvLanguageCode("DEU");
      kind.Localize(dialog.get());
      QVERIFY2(cancel->text() == QString("Abbrechen"), kind.Name);
      // Switching back also leaves the language English for the next dialog in the loop.
      SetRvLanguageCode("ENG");
      kind.Localize(dialog.get());
      QVERIFY2(cancel->text() == QString("Cancel"), kind.Name);
    }
  }
};

// The moc include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRvDialogButtons)
#include "tst_rv_dialog_buttons.moc"
