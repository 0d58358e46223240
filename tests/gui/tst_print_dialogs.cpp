// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog and the page setup dialog: their texts, the settings they load and store,
// the title and header fonts, and the preview they open.

#include "core/uQVError.h"
#include "helpers/uGuiTestGlobals.h"
#include "model/uQVNotData.h"
#include "print/uPrint.h"
#include "print/uQVPageSetup.h"
#include "print/uQVQtPrinter.h"
#include "settings/uQVSettings.h"
#include "uDialogAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <pugixml.hpp>

namespace {

using TFontAnswerer = TDialogAnswerer<QFontDialog>;
using TPreviewAnswerer = TDialogAnswerer<QPrintPreviewDialog>;

// Creates a child note under Parent and gives it the caption and an RTF text built from it;
// "Alpha", for example, gets the note "{\rtf1 Alpha text\par}". The returned pointer is the child
// that CreateChild made, cast to TQVNotice.
TQVNotice* AddNote(TQVNotice& Parent, const char* Caption) {
  auto* note = static_cast<TQVNotice*>(Parent.CreateChild());
  note->SetParameter("Caption", Caption);
  note->SetParameter("Note", std::string("{\\rtf1 ") + Caption + " text\\par}");
  return note;
}

} // namespace

// Each test first builds a TGuiTestGlobals, which provides the Settings object that the forms read
// and write. The tests then read Settings back to see what the forms stored. Passing "DEU" gives
// the German texts that some tests compare against. Every other dialog that a form opens is
// handled by an answerer. The answerer is created before the click that opens the modal dialog, so
// it is in place when that dialog appears.
class TestPrintDialogs : public QObject {
  Q_OBJECT
private slots:
  // One row for each way of closing the form. The test function branches on the "how" string.
  void printDialogStoresItsChoicesHoweverItCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("escape") << "escape";
  }
  // The settings are preset and the form is checked to show them. Then every control is changed
  // and the form is closed without printing. The settings must hold the changed values, so the
  // choices are stored on every kind of close, not only on printing.
  void printDialogStoresItsChoicesHoweverItCloses() {
    QFETCH(QString, how);
    TGuiTestGlobals globals;
    // The reference into Settings lets the checks at the end see what the form wrote back.
    TQVNotePrintSettings& note = Settings->PrintSettings.Note;
    note.NoteSelection = 2;
    note.NoteTitle = false;
    note.NoteNewPage = true;
    Settings->PrintSettings.PreviewMaximized = false;
    TFormPrint form;
    form.show();
    QVERIFY(form.rbNotes[2]->isChecked());
    QVERIFY(!form.cbTitle->isChecked());
    QVERIFY(form.cbNewPage->isChecked());
    QVERIFY(!form.cbPreviewMax->isChecked());
    form.rbNotes[1]->setChecked(true);
    form.cbTitle->setChecked(true);
    form.cbNewPage->setChecked(false);
    form.cbPreviewMax->setChecked(true);
    // "cancel" clicks the button and "close" calls close(). Anything else, which here is only the
    // "escape" row, sends the Escape key.
    if (how == "cancel")
      form.btnCancel->click();
    else if (how == "close")
      form.close();
    else
      QTest::keyClick(&form, Qt::Key_Escape);
    // The form must be hidden by now, whatever way it was closed.
    QVERIFY(!form.isVisible());
    QCOMPARE(note.NoteSelection, 1);
    QVERIFY(note.NoteTitle);
    QVERIFY(!note.NoteNewPage);
    QVERIFY(Settings->PrintSettings.PreviewMaximized);
  }

  // German texts are shown. A stored selection of 5, as from a hand-edited settings file, comes up
  // with the first radio button checked, and rejecting the form stores 0 back.
  void printDialogTextsAndAHandEditedChoice() {
    TGuiTestGlobals globals("DEU");
    Settings->PrintSettings.Note.NoteSelection = 5;
    TFormPrint form;
    form.show();
    QCOMPARE(form.windowTitle(), QString("Drucken..."));
    QCOMPARE(form.rbNotes[2]->text(), QString("Alle Notizen"));
    QCOMPARE(form.btnSetup->text(), QString("Drucker"));
    QCOMPARE(form.cbPreviewMax->text(), QString("Ganzer Bildschirm"));
    QVERIFY(form.rbNotes[0]->isChecked());
    form.reject();
    QCOMPARE(Settings->PrintSettings.Note.NoteSelection, 0);
  }

  // The title font lives in Settings and is changed only by a font dialog that is accepted. A
  // change made that way survives cancelling the print form. The check box shows the font in its
  // own size.
  void titleFontIsKeptEvenWhenCancelled() {
    TGuiTestGlobals globals;
    TXFont& font = Settings->PrintSettings.Note.NoteTitleFont;
    TFormPrint form;
    form.show();
    // A font dialog that is cancelled changes nothing.
    TFontAnswerer cancel([](QFontDialog* d) { d->reject(); });
    form.btnFont->click();
    // Answered counts the dialogs that this answerer handled, so 1 means the button opened exactly
    // one font dialog.
    QCOMPARE(cancel.Answered, 1);
    // The rejected dialog left the font at its default of Arial, 10.
    QCOMPARE(font.Name, std::string("Arial"));
    QCOMPARE(font.Size, 10);
    TFontAnswerer choose([](QFontDialog* d) {
      QFont chosen("Courier", 17);
      chosen.setItalic(true);
      d->setCurrentFont(chosen);
      d->accept();
    });
    form.btnFont->click();
    QCOMPARE(choose.Answered, 1);
    // Cancelling the print form after an accepted font choice still keeps that font.
    form.btnCancel->click();
    QCOMPARE(font.Size, 17);
    QVERIFY(font.Style.Italic);
    QVERIFY(!font.Style.Bold);
    // The check box takes the chosen size: 17 here.
    QCOMPARE(form.cbTitle->font().pointSize(), 17);
    // A huge title font prints as it is; the check box shows it no larger than the dialog.
    font.Size = 1000;
    // A new form reads the 1000-point size from Settings. It shows the check box at 24 points, and
    // the whole form stays narrower than 800.
    TFormPrint big;
    big.show();
    QCOMPARE(big.cbTitle->font().pointSize(), 24);
    QVERIFY(big.sizeHint().width() < 800);
  }

  // Constructing a TQVQtPrinter makes it the program's printer while it is in scope, as
  // programPrinterWithoutInstalledPrinters checks. The preview prints to PDF on A4. Selection 2 is
  // the "Alle Notizen" button, and PreviewMaximized opens the preview maximized. Two previews in a
  // row must count the same pages, so nothing from the first run is left over in the second.
  void previewsInARowShowTheSameDocument() {
    TGuiTestGlobals globals("DEU");
    TQVQtPrinter printer;
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setPageSize(QPageSize(QPageSize::A4));
    TQVNoticeRoot root;
    TQVNotice* alpha = AddNote(root, "Alpha");
    AddNote(*alpha, "One");
    AddNote(root, "Beta");
    Settings->PrintSettings.Note.NoteSelection = 2;
    Settings->PrintSettings.Note.NoteNewPage = true;
    Settings->PrintSettings.PreviewMaximized = true;
    TFormPrint form;
    // RootNote and CurrentNote are set before show(), because they are what the form prints.
    form.RootNote = &root;
    form.CurrentNote = alpha;
    form.show();
    QList<int> pages;
    // A new answerer is made for each run, since each run opens and answers exactly one preview.
    for (int run = 0; run < 2; ++run) {
      TPreviewAnswerer answer([&](QPrintPreviewDialog* preview) {
        QCOMPARE(preview->windowTitle(), QString("Druckvorschau"));
        QVERIFY(preview->windowState() & Qt::WindowMaximized);
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(widget);
        // The page count is taken from the preview's own widget while the preview is open. The
        // list is captured by reference, so it outlives each run.
        pages << widget->pageCount();
        // Rejecting the preview lets btnPreview's click return.
        preview->reject();
      });
      form.btnPreview->click();
      QCOMPARE(answer.Answered, 1);
    }
    // The root, Alpha, One and Beta, each on its own page, both times.
    QCOMPARE(pages, (QList<int>{4, 4}));
    // Closing the preview leaves the print form open.
    QVERIFY(form.isVisible());
  }

  // The "Page Setup..." action of the preview opens TFormPageSetup. Settings are left as
  // TGuiTestGlobals gives them, and with those the preview is not maximized. The left margin
  // chosen there must reach the layout of the program's printer.
  void previewPageSetupIsTheProgramsOwn() {
    TGuiTestGlobals globals;
    TQVQtPrinter printer;
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    TQVNoticeRoot root;
    TQVNotice* alpha = AddNote(root, "Alpha");
    TFormPrint form;
    form.RootNote = &root;
    form.CurrentNote = alpha;
    form.show();
    bool seen = false;
    TPreviewAnswerer answer([&](QPrintPreviewDialog* preview) {
      QVERIFY(!(preview->windowState() & Qt::WindowMaximized));
      QAction* setup = nullptr;
      // The action is found by its English text, since these globals are built without a language.
      for (QAction* a : preview->findChildren<QAction*>())
        if (a->text() == "Page Setup...") setup = a;
      // Without it the preview would wait for ever.
      if (!setup) preview->reject();
      QVERIFY(setup);
      // This nested answerer is created inside the preview's handler and before trigger(), so it
      // answers the page setup form that the action opens.
      TDialogAnswerer<TFormPageSetup> setupAnswer([&](TFormPageSetup* dialog) {
        seen = true;
        dialog->seLeft->setValue(42);
        dialog->btnOK->click();
      });
      setup->trigger();
      // After the setup form is closed with OK, the preview is rejected so btnPreview's click
      // returns.
      preview->reject();
    });
    form.btnPreview->click();
    QCOMPARE(answer.Answered, 1);
    QVERIFY(seen);
    // The value typed into the spin box ends up in the printer's layout.
    QCOMPARE(printer.Layout().LeftMargin, 42.0);
  }

  // Printing from the preview asks for the printer, here a PDF file, and prints every page.
  void previewPrintsEveryPage() {
    TGuiTestGlobals globals;
    QTemporaryDir folder;
    // The PDF file lives in a temporary folder that is removed with the QTemporaryDir.
    const QString pdf = folder.filePath("preview.pdf");
    TQVQtPrinter printer;
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(pdf);
    TQVNoticeRoot root;
    TQVNotice* alpha = AddNote(root, "Alpha");
    AddNote(*alpha, "One");
    // Selection 1 with Alpha as the current note prints Alpha and its sub-note One, each on a new
    // page.
    Settings->PrintSettings.Note.NoteSelection = 1;
    Settings->PrintSettings.Note.NoteNewPage = true;
    TFormPrint form;
    form.RootNote = &root;
    form.CurrentNote = alpha;
    form.show();
    // Both flags start at the value that makes their check fail, so a print dialog that never
    // opens cannot pass the test.
    bool asked = false, pageRange = true;
    TPreviewAnswerer answer([&](QPrintPreviewDialog* preview) {
      QAction* print = nullptr;
      for (QAction* a : preview->findChildren<QAction*>())
        if (a->text() == "Print...") print = a;
      // Without the action, rejecting the preview lets the click return, and the test then fails
      // on "asked".
      if (!print) {
        preview->reject();
        return;
      }
      TDialogAnswerer<QPrintDialog> printAnswer([&](QPrintDialog* dialog) {
        asked = true;
        // The dialog must not offer a range of pages; the notes to print are chosen in the print
        // form.
        pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        dialog->accept();
      });
      print->trigger();
    });
    form.btnPreview->click();
    QCOMPARE(answer.Answered, 1);
    QVERIFY(asked);
    QVERIFY(!pageRange);
    QVERIFY(form.isVisible());
    // The whole PDF is read as bytes so its page objects can be counted.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Both notes, one page each: the PDF has two page objects.
    QCOMPARE(file.readAll().count("/Type /Page\n"), 2);
  }

  // A TQVQtPrinter is what GetPrinter and QtPrinter return while it exists, and both return null
  // once it is destroyed at the end of the block. The rest runs only on a machine without
  // printers. There the printer has no names and its index is -1. Orientation and SetPrinterIndex
  // throw EQVError.
  void programPrinterWithoutInstalledPrinters() {
    TGuiTestGlobals globals;
    {
      TQVQtPrinter printer;
      QCOMPARE(GetPrinter(), &printer);
      QCOMPARE(QtPrinter(), &printer);
    }
    QVERIFY(!GetPrinter());
    QVERIFY(!QtPrinter());
    if (AnyPrinterInstalled()) QSKIP("This machine has printers installed.");
    TQVQtPrinter printer;
    QVERIFY(printer.PrinterNames().empty());
    QCOMPARE(printer.PrinterIndex(), -1);
    QVERIFY_THROWS_EXCEPTION(EQVError, printer.Orientation());
    QVERIFY_THROWS_EXCEPTION(EQVError, printer.SetPrinterIndex(0));
    // Start and close go through, and the remembered printer is empty.
    pugi::xml_document xml;
    // WriteToXml puts a PrintSettings element under this Settings node.
    pugi::xml_node root = xml.append_child("Settings");
    Settings->PrintSettings.WriteToXml(root);
    QVERIFY(root.child("PrintSettings").child("Printer"));
    // The Printer element is written but has no content.
    QVERIFY(!root.child("PrintSettings").child("Printer").first_child());
    // Reading the empty Printer element back must not throw, or the test fails.
    Settings->PrintSettings.ReadFromXml(root);
  }

  // Enter in a margin or a text confirms the dialog; it does not open a font dialog.
  void enterConfirmsThePageSetup() {
    // The form edits the layout passed by reference and gets no QPrinter. Waiting until the window
    // is exposed makes sure the key event reaches the spin box.
    TGuiTestGlobals globals;
    TQVPrintLayout layout;
    TFormPageSetup form(layout, nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.seTop->setValue(12);
    form.seTop->setFocus();
    // A font dialog that opens instead is noted and closed.
    TFontAnswerer fontDialogs([](QFontDialog* d) { d->reject(); }, TFontAnswerer::Every);
    QTest::keyClick(form.seTop, Qt::Key_Return);
    QCOMPARE(fontDialogs.Answered, 0);
    // Return accepted the form and wrote the margin into the layout.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(layout.TopMargin, 12.0);
  }

  // Page settings travel from XML through the layout into the page setup form and back again. The
  // first form, which is cancelled, must leave the layout alone. The second form's edits, accepted
  // with OK, must reach both the QPrinter and the layout. TakeFromPrinter then carries them into
  // new settings, which must survive writing to XML and reading back. "&amp;p" in the XML is the
  // text "&p". The footer has no Font element, and the form shows it as Arial, 10 pt.
  void pageSetupRoundTripThroughTheSettings() {
    TGuiTestGlobals globals("DEU");
    pugi::xml_document xml;
    xml.load_string(R"(<Settings><PageSettings>
      <Header><Text>- &amp;p -</Text><FirstPage>False</FirstPage><Align>1</Align>
        <Font Name="Courier" Size="12"/></Header>
      <Footer><Text>Fuss</Text><FirstPage>True</FirstPage><Align>2</Align></Footer>
      <Margins Left="25" Top="15" Right="12" Bottom="18" Mirror="True"/>
    </PageSettings></Settings>)");
    TQVPageSettings settings;
    // ReadFromXml is given the Settings node and finds PageSettings under it.
    settings.ReadFromXml(xml.child("Settings"));
    TQVQtPrinter printer;
    printer.Printer().setPageSize(QPageSize(QPageSize::A4));
    printer.Printer().setPageOrientation(QPageLayout::Portrait);
    TQVPrintLayout& layout = printer.Layout();
    // ApplyToPrinter copies margins, header and footer into the layout that both forms edit.
    settings.ApplyToPrinter(layout);

    {
      // The form also gets the QPrinter, whose paper size and orientation it sets on OK.
      TFormPageSetup form(layout, &printer.Printer());
      QCOMPARE(form.windowTitle(), QString("Seite einrichten"));
      QCOMPARE(form.lblPlaceholders->text(),
               QString("&p ist die Seitenzahl, &P die Anzahl der Seiten, && ein einzelnes &."));
      QCOMPARE(form.seLeft->value(), 25);
      QCOMPARE(form.seTop->value(), 15);
      QCOMPARE(form.seRight->value(), 12);
      QCOMPARE(form.seBottom->value(), 18);
      QVERIFY(form.cbMirror->isChecked());
      QCOMPARE(form.gbHeader->edText->text(), QString("- &p -"));
      // The header's Align of 1 shows as "Rechts" and the footer's 2 as "Zentriert". The footer's
      // value reads back as paCenter at the end.
      QCOMPARE(form.gbHeader->cmbAlign->currentText(), QString("Rechts"));
      QVERIFY(!form.gbHeader->cbFirstPage->isChecked());
      QCOMPARE(form.gbHeader->lblFont->text(), QString("Courier, 12 pt"));
      QCOMPARE(form.gbFooter->cmbAlign->currentText(), QString("Zentriert"));
      QVERIFY(form.gbFooter->cbFirstPage->isChecked());
      QCOMPARE(form.gbFooter->lblFont->text(), QString("Arial, 10 pt"));
      // Cancelled, nothing changes.
      form.seLeft->setValue(40);
      form.gbHeader->edText->setText("x");
      form.btnCancel->click();
      // After Cancel, the layout still holds what was read from the XML.
      QCOMPARE(layout.LeftMargin, 25.0);
      QCOMPARE(layout.Header.Text, std::string("- &p -"));
    }

    // The first form was destroyed at the end of the block, so this new form starts from the
    // unchanged layout.
    TFormPageSetup form(layout, &printer.Printer());
    form.show();
    form.seLeft->setValue(31);
    form.cbMirror->setChecked(false);
    form.gbHeader->cmbAlign->setCurrentIndex(paLeft);
    form.gbHeader->cbFirstPage->setChecked(true);
    form.gbFooter->edText->setText("&p / &P");
    // A family the font dialog offers, so it is not swapped for another.
    QString family;
    for (const QString& f : QFontDatabase::families())
      if (family.isEmpty() && QFontDatabase::styles(f).contains("Bold")) family = f;
    QVERIFY(!family.isEmpty());
    TFontAnswerer choose([family](QFontDialog* d) {
      QFont chosen(family, 9);
      chosen.setBold(true);
      d->setCurrentFont(chosen);
      d->accept();
    });
    form.gbFooter->btnFont->click();
    QCOMPARE(choose.Answered, 1);
    QCOMPARE(form.gbFooter->lblFont->text(), family + ", 9 pt");
    // Letter is chosen by its QPageSize id stored as item data, not by a translated name.
    form.cmbPaperSize->setCurrentIndex(form.cmbPaperSize->findData(int(QPageSize::Letter)));
    form.rbLandscape->setChecked(true);
    // OK writes the paper size and orientation into the QPrinter and the rest into the layout.
    form.btnOK->click();
    QCOMPARE(printer.Printer().pageLayout().pageSize().id(), QPageSize::Letter);
    QCOMPARE(printer.Printer().pageLayout().orientation(), QPageLayout::Landscape);

    // TakeFromPrinter copies the layout back into the settings. Writing them out and reading them
    // into a fresh object proves that every edit survives XML. The header font and the footer
    // alignment were not edited, so they keep their values from the XML.
    settings.TakeFromPrinter(layout);
    pugi::xml_document out;
    settings.WriteToXml(out.append_child("Settings"));
    TQVPageSettings again;
    again.ReadFromXml(out.child("Settings"));
    QCOMPARE(again.Margins.Left, 31);
    QCOMPARE(again.Margins.Top, 15);
    QVERIFY(!again.Margins.Mirror);
    QCOMPARE(again.Header.Align, int(paLeft));
    QVERIFY(again.Header.FirstPage);
    QCOMPARE(again.Header.Font.Name, std::string("Courier"));
    QCOMPARE(again.Footer.Text, std::string("&p / &P"));
    QCOMPARE(again.Footer.Align, int(paCenter));
    QCOMPARE(again.Footer.Font.Size, 9);
    QVERIFY(again.Footer.Font.Style.Bold);
  }
};

QTEST_MAIN(TestPrintDialogs)
#include "tst_print_dialogs.moc"
