// SPDX-License-Identifier: GPL-3.0-or-later
// Printing into PDF files, read back with poppler's pdfinfo and pdftotext: pages, text, header
// and footer, mirrored margins, the job name, both print paths of the print dialog, and a PDF
// file chosen in the printer setup.

#include "helpers/uBoxAnswerer.h"
#include "helpers/uGuiTestGlobals.h"
#include "model/uQVNotData.h"
#include "print/uPrint.h"
#include "print/uQVPrintDocument.h"
#include "print/uQVPrintEngine.h"
#include "print/uQVQtPrinter.h"
#include "qtkit/uQVColorScheme.h"
#include "settings/uQVSettings.h"
#include "uDialogAnswerer.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// 72 points per inch divided by 25.4 mm per inch gives about 2.835 points per millimetre. This
// converts the millimetre margins into the points that pdftotext reports.
constexpr double PointsPerMm = 72 / 25.4;

// Waits up to 60 seconds. A timeout, a program that does not start, or a nonzero exit code gives
// an empty string, which makes callers see no output at all.
QString Run(const QString& Program, const QStringList& Arguments) {
  QProcess process;
  process.start(Program, Arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo, and gives -1 when there is no such line, for example when
// pdfinfo failed.
int PageCount(const QString& Pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption)
          .match(Run("pdfinfo", {Pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// -f and -l limit the text to one page, and "-" sends it to standard output.
QString PageText(const QString& Pdf, int Page) {
  const QString n = QString::number(Page);
  return Run("pdftotext", {"-layout", "-f", n, "-l", n, Pdf, "-"});
}

struct TWord {
  int Page;
  QString Text;
  QRectF Box; // points from the top left corner
};

// pdftotext -bbox writes each page and word as HTML tags. One expression matches either a page
// start or a whole word element with its box. Each page tag raises the counter before its words,
// so the first page is 1. The word text is taken as written, without decoding HTML entities.
QList<TWord> Words(const QString& Pdf) {
  QList<TWord> words;
  const QString html = Run("pdftotext", {"-bbox", Pdf, "-"});
  static const QRegularExpression tag(
      "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
      "yMax=\"([\\d.]+)\">([^<]*)</word>");
  int page = 0;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    words.append({page, m.captured(5),
                  QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  return words;
}

TQVNotice* AddNote(TQVNotice& Parent, const char* Caption, const std::string& Rtf) {
  auto* note = static_cast<TQVNotice*>(Parent.CreateChild());
  note->SetParameter("Caption", Caption);
  note->SetParameter("Note", Rtf);
  return note;
}

// A long note: Count paragraphs "LineNNN".
std::string Lines(int Count) {
  std::string rtf = "{\\rtf1\\ansi\\f0\\fs24 ";
  for (int i = 1; i <= Count; ++i)
    rtf += "Line" + QStringLiteral("%1").arg(i, 3, 10, QChar('0')).toStdString() + "\\par ";
  return rtf + "}";
}

// The fixture sets up an A4 portrait PDF in a temporary folder. The margins are 30 left, 10 right,
// 25 top and 20 bottom, mirrored on even pages. The header "Page &p of &P" shows on every page.
// The right-aligned footer "Foot&p" is left off the first page. Alpha holds the 120-line sub-note
// Beta, and Gamma is Alpha's sibling.
class TPdfFixture {
public:
  TGuiTestGlobals Globals;
  TQVQtPrinter Printer;
  TQVNoticeRoot Root;
  TQVNotice *Alpha, *Beta, *Gamma;
  QTemporaryDir Dir;
  QString Pdf;
  TPdfFixture() {
    // Dir is a member declared before Pdf and is constructed before the constructor body runs, so
    // its path is ready here.
    Pdf = Dir.filePath("out.pdf");
    QPrinter& p = Printer.Printer();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(Pdf);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(QPageLayout::Portrait);
    TQVPrintLayout& l = Printer.Layout();
    l.LeftMargin = 30;
    l.RightMargin = 10;
    l.TopMargin = 25;
    l.BottomMargin = 20;
    l.MirrorMargins = true;
    l.Header.Text = "Page &p of &P";
    l.Header.FirstPage = true;
    l.Footer.Text = "Foot&p";
    l.Footer.Align = paRight;
    l.Footer.FirstPage = false;
    Alpha = AddNote(Root, "Alpha", "{\\rtf1 Alphatext\\par}");
    Beta = AddNote(*Alpha, "Beta", Lines(120));
    Gamma = AddNote(Root, "Gamma", "{\\rtf1 Gammatext\\par}");
  }
};

} // namespace

class TestPrintPdf : public QObject {
  Q_OBJECT

private slots:
  // The whole test case fails at once if any poppler tool is missing from the path.
  void initTestCase() {
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
      QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
               "poppler-utils is needed (scripts/deps.sh test)");
  }

  // With sub-notes, titles, no new pages and a 20-point title font, the print form's quick print
  // prints Alpha and Beta into three pages. Gamma is not printed. The form is accepted and closes.
  void dialogPrintsTheChosenNotes() {
    TPdfFixture f;
    TQVNotePrintSettings& settings = Settings->PrintSettings.Note;
    settings.NoteSelection = nsWithSubnotes;
    settings.NoteTitle = true;
    settings.NoteNewPage = false;
    settings.NoteTitleFont.Size = 20;
    TFormPrint form;
    form.RootNote = &f.Root;
    form.CurrentNote = f.Alpha;
    form.show();
    form.btnQuickPrint->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
    QCOMPARE(PageCount(f.Pdf), 3);
    const QString text = PageText(f.Pdf, 1);
    QVERIFY(text.contains("Alphatext") && text.contains("Line001"));
    QVERIFY(!text.contains("Gamma"));
    // The title in its own font: 20 points high (about 7 mm), far above the 12-point lines.
    for (const TWord& w : Words(f.Pdf))
      if (w.Text == "Beta")
        QVERIFY2(w.Box.height() > 18, qPrintable(QString::number(w.Box.height())));
  }

  // QuickPrintNote prints only the given note's own text, whatever the stored selection and title
  // setting. The header words "Page", "of" and "1" are filtered out. The stored selection stays as
  // it was.
  void quickPrintIgnoresTheDialogsChoices() {
    TPdfFixture f;
    Settings->PrintSettings.Note.NoteSelection = nsAllNotes;
    Settings->PrintSettings.Note.NoteTitle = true;
    QuickPrintNote(f.Root, *f.Alpha, nullptr);
    QCOMPARE(PageCount(f.Pdf), 1);
    QStringList words;
    for (const TWord& w : Words(f.Pdf))
      if (!w.Text.startsWith("Page") && w.Text != "of" && w.Text != "1") words << w.Text;
    QCOMPARE(words, QStringList{"Alphatext"});
    QCOMPARE(Settings->PrintSettings.Note.NoteSelection, int(nsAllNotes));
  }

  // An empty output file name on a PDF printer is treated as having no printer. Expect is called
  // before each action that should show a message box, and Texts collects every text shown, so the
  // counts grow by one per action.
  void withoutAPrinterBothPathsSaySo() {
    TPdfFixture f;
    // What a machine without printers gives: PDF output, but no file chosen yet.
    f.Printer.Printer().setOutputFileName(QString());
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    QuickPrintNote(f.Root, *f.Alpha, nullptr);
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY2(boxes.Texts()[0].startsWith("No printer is installed."), qPrintable(boxes.Texts()[0]));
    QVERIFY(boxes.Texts()[0].contains("PDF"));

    TFormPrint form;
    form.RootNote = &f.Root;
    form.CurrentNote = f.Alpha;
    form.show();
    boxes.Expect(QMessageBox::Ok);
    form.btnQuickPrint->click();
    QCOMPARE(boxes.Texts().size(), 2);
    // The form's message points the user to the printer setup.
    QVERIFY(boxes.Texts()[1].contains("Setup"));
    // The dialog stays open for the printer setup.
    QVERIFY(form.isVisible());
    QVERIFY(!QFile::exists(f.Pdf));

    // A file that cannot be written is a failed job, not a silent success.
    f.Printer.Printer().setOutputFileName(f.Dir.filePath("missing/folder/out.pdf"));
    boxes.Expect(QMessageBox::Ok);
    form.btnQuickPrint->click();
    QCOMPARE(boxes.Texts().size(), 3);
    // The third box reports the failed job, and the form stays open.
    QCOMPARE(boxes.Texts()[2], QString("The print job could not be started."));
    QVERIFY(form.isVisible());
  }

  // Without a printer, the standard printer setup offers a PDF file; OK then prints into it.
  void printerSetupChoosesAPdfFile() {
    // With no output file and the selection set to all notes, the printer setup is used to choose
    // a PDF file. Quick print then writes all three notes into it.
    TPdfFixture f;
    f.Printer.Printer().setOutputFileName(QString());
    Settings->PrintSettings.Note.NoteSelection = nsAllNotes;
    TFormPrint form;
    form.RootNote = &f.Root;
    form.CurrentNote = f.Alpha;
    form.show();
    const QString pdf = f.Dir.filePath("chosen.pdf");
    TDialogAnswerer<QPrintDialog> answer([&](QPrintDialog* dialog) {
      // A failed check closes the dialog rather than leave it waiting.
      const auto close = qScopeGuard([dialog] {
        if (dialog->isVisible()) dialog->reject();
      });
      // What prints is the choice of notes, never a range of pages.
      QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
      // The printer list and file name field of Qt's print dialog are found by their object names,
      // and the PDF entry by its text.
      auto* printers = dialog->findChild<QComboBox*>("printers");
      QVERIFY(printers);
      const int file = printers->findText("Print to File (PDF)");
      QVERIFY(file >= 0);
      printers->setCurrentIndex(file);
      auto* name = dialog->findChild<QLineEdit*>("filename");
      QVERIFY(name);
      name->setText(pdf);
      dialog->accept();
    });
    form.btnSetup->click();
    QCOMPARE(answer.Answered, 1);
    // Accepting the setup stored the chosen file in the program's printer.
    QCOMPARE(f.Printer.Printer().outputFileName(), pdf);
    form.btnQuickPrint->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(PageCount(pdf), 3);
    const QString text = Run("pdftotext", {pdf, "-"});
    QVERIFY(text.contains("Alphatext") && text.contains("Line120") && text.contains("Gammatext"));
  }

  // PaintPrintDocument calls back once per page with the page number and the page count, and
  // returns the number of pages. The second job's callback returns false on page 3. That stops the
  // job, which PrintDocument reports as Stopped.
  void progressSeesEveryPageAndCanStopTheJob() {
    TPdfFixture f;
    QTextDocument document;
    // All notes with titles and new pages, starting from the root, give at least five pages.
    BuildPrintDocument(document, f.Root, nullptr, {nsAllNotes, true, true, nullptr});
    QList<int> seen;
    int total = 0;
    const int pages = PaintPrintDocument(document, f.Printer.Printer(), f.Printer.Layout(),
                                         [&](int Page, int Pages) {
                                           seen << Page;
                                           total = Pages;
                                           return true;
                                         });
    QVERIFY(pages >= 5);
    QCOMPARE(total, pages);
    QCOMPARE(seen.size(), pages);
    QCOMPARE(seen.front(), 1);
    QCOMPARE(seen.back(), pages);
    // Stopped before the third page: the job says so and is not a printed one.
    seen.clear();
    QCOMPARE(PrintDocument(document, f.Printer.Printer(), f.Printer.Layout(),
                           [&](int Page, int) {
                             seen << Page;
                             return Page < 3;
                           }),
             TPrintResult::Stopped);
    QCOMPARE(seen, (QList<int>{1, 2, 3}));
  }

  // Paper is white in either colour scheme: a line and a link the note gives no colour of its
  // own print alike under both (the dark scheme's palette once printed the line near-black).
  void pagesLookTheSameUnderEitherColourScheme() {
    // The document holds a line of text, a block with a full-width horizontal rule, an empty
    // block, and a link that has no colour of its own.
    TPdfFixture f;
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("Above the line");
    QTextBlockFormat rule;
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    cursor.insertBlock(rule);
    cursor.insertBlock(QTextBlockFormat());
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("https://example.org/");
    cursor.insertText("A link without a colour", link);
    // Applies the scheme and prints page 1 into a PDF of its own. pdftoppm turns it at 50 dpi into
    // Name.png, and the PNG is loaded as RGB32 so that pixels compare directly.
    const auto printed = [&](TQVColorScheme Scheme, const QString& Name) {
      ApplyColorScheme(Scheme);
      const QString pdf = f.Dir.filePath(Name + ".pdf");
      f.Printer.Printer().setOutputFileName(pdf);
      PaintPrintDocument(document, f.Printer.Printer(), f.Printer.Layout(), nullptr);
      Run("pdftoppm",
          {"-r", "50", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, f.Dir.filePath(Name)});
      return QImage(f.Dir.filePath(Name + ".png")).convertToFormat(QImage::Format_RGB32);
    };
    const QImage light = printed(TQVColorScheme::Light, "light");
    const QImage dark = printed(TQVColorScheme::Dark, "dark");
    // The light scheme is restored before any check, so a failing check does not leave the dark
    // scheme set.
    ApplyColorScheme(TQVColorScheme::Light);
    QVERIFY(!light.isNull() && !dark.isNull());
    QCOMPARE(dark.size(), light.size());
    int differing = 0;
    for (int y = 0; y < light.height(); ++y)
      for (int x = 0; x < light.width(); ++x)
        differing += light.pixel(x, y) != dark.pixel(x, y);
    QCOMPARE(differing, 0);
  }

  // The fixture's layout goes through a full print job. Each page must carry its header, and its
  // footer unless it is the first page. Every word must sit inside the margins of its page, which
  // are mirrored on even pages. Each of Beta's 120 lines must appear exactly once across the
  // pages.
  void pagesHeaderFooterAndMirroredMargins() {
    TPdfFixture f;
    QTextDocument document;
    BuildPrintDocument(document, f.Root, nullptr, {nsAllNotes, true, true, nullptr});
    QVERIFY(PrintDocument(document, f.Printer.Printer(), f.Printer.Layout()) ==
            TPrintResult::Printed);
    const int pages = PageCount(f.Pdf);
    // The root (empty), Alpha, Beta over at least two pages, Gamma.
    QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
    // pdfinfo reports the job name as the PDF's title.
    QVERIFY(Run("pdfinfo", {f.Pdf}).contains(QRegularExpression("Title:\\s+Quillery Printjob")));

    for (int page = 1; page <= pages; ++page) {
      const QString text = PageText(f.Pdf, page);
      QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)),
               qPrintable(text));
      // The footer is left off page 1 only, because Footer.FirstPage is false.
      QCOMPARE(text.contains(QStringLiteral("Foot%1").arg(page)), page > 1);
    }
    QVERIFY(PageText(f.Pdf, 2).contains("Alphatext"));
    QVERIFY(PageText(f.Pdf, pages).contains("Gammatext"));

    const QList<TWord> words = Words(f.Pdf);
    const double paperHeight = 297 * PointsPerMm, paperWidth = 210 * PointsPerMm;
    QSet<QString> lines;
    for (const TWord& w : words) {
      const QString where = QStringLiteral("%1 on page %2").arg(w.Text).arg(w.Page);
      // The body's left edge: 30 mm on odd pages, 10 mm on even ones.
      const double left = (w.Page % 2 ? 30 : 10) * PointsPerMm;
      const double right = paperWidth - (w.Page % 2 ? 10 : 30) * PointsPerMm;
      // A tolerance of 1 point allows for rounding in pdftotext's boxes.
      QVERIFY2(w.Box.left() >= left - 1 && w.Box.right() <= right + 1, qPrintable(where));
      // Header words are "Page", "of" and the bare numbers. Body words such as "Line001" are never
      // digits only.
      if (w.Text.startsWith("Page") || w.Text == "of" ||
          w.Text.contains(QRegularExpression("^\\d+$"))) {
        QVERIFY2(w.Box.bottom() < 25 * PointsPerMm, qPrintable(where));
      } else if (w.Text.startsWith("Foot")) {
        QVERIFY2(w.Box.top() > paperHeight - 20 * PointsPerMm, qPrintable(where));
        // Right-aligned: it ends at the body's right edge.
        QVERIFY2(w.Box.right() > right - 3, qPrintable(where));
      } else {
        QVERIFY2(w.Box.top() >= 25 * PointsPerMm - 1 &&
                     w.Box.bottom() <= paperHeight - 20 * PointsPerMm + 1,
                 qPrintable(where));
      }
      if (w.Text.startsWith("Line")) {
        // A line split between two pages would show twice, or not at all.
        QVERIFY2(!lines.contains(w.Text), qPrintable(where));
        lines.insert(w.Text);
      }
      // Text starts right at the margin: Alpha on page 2, its sub-note Beta from page 3.
      if (w.Text == "Alphatext" || w.Text == "Line001")
        QVERIFY2(qAbs(w.Box.left() - left) < 1 && w.Page == (w.Text == "Alphatext" ? 2 : 3),
                 qPrintable(where));
    }
    // All 120 lines of Beta were found, each exactly once.
    QCOMPARE(lines.size(), 120);
  }
};

QTEST_MAIN(TestPrintPdf)
#include "tst_print_pdf.moc"
