// SPDX-License-Identifier: GPL-3.0-or-later
// The print document: which notes, in which order, with which separators, page breaks and
// titles.

#include "helpers/uGuiTestGlobals.h"
#include "model/uQVNotData.h"
#include "model/uXFont.h"
#include "print/uQVPrintDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// A null Caption or Rtf leaves that parameter unset, which gives notes without a caption or a
// text.
TQVNotice* AddNote(TQVNotice& Parent, const char* Caption, const char* Rtf) {
  auto* note = static_cast<TQVNotice*>(Parent.CreateChild());
  if (Caption) note->SetParameter("Caption", Caption);
  if (Rtf) note->SetParameter("Note", Rtf);
  return note;
}

// One entry per block: its text, after "|" when a page break comes before it.
QStringList Blocks(const QTextDocument& Document) {
  QStringList blocks;
  for (QTextBlock b = Document.begin(); b.isValid(); b = b.next()) {
    // The page break policy holds flags, so AlwaysBefore is tested with a bitwise and.
    const bool pageBreak = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    blocks << (pageBreak ? "|" : "") + b.text();
  }
  return blocks;
}

} // namespace

// Root (no caption, no text) > Alpha > (One, Two > Deep), Beta.
class TPrintFixture {
public:
  // Globals is declared first, so it is constructed before the notes and the document.
  TGuiTestGlobals Globals;
  TQVNoticeRoot Root;
  TQVNotice* Alpha;
  TQVNotice* One;
  TQVNotice* Two;
  TQVNotice* Beta;
  TXFont TitleFont;
  TPrintFixture() {
    Alpha = AddNote(Root, "Alpha", "{\\rtf1\\ansi Alpha text\\par}");
    One = AddNote(*Alpha, "One", "{\\rtf1 One\\par {\\b second}}");
    Two = AddNote(*Alpha, "Two", nullptr);
    AddNote(*Two, "Deep", "deep");
    Beta = AddNote(Root, "Beta", "plain");
    TitleFont.Name = "Courier";
    TitleFont.Size = 14;
    TitleFont.Color = 0x0000FF; // red
    TitleFont.Style.Bold = true;
  }
  // Fills Document again and returns its blocks in the format that Blocks gives. The options are
  // the selection, titles, new pages and the title font.
  QStringList Build(int Selection, bool WithTitle, bool NewPage, TQVNotice* Current) {
    BuildPrintDocument(Document, Root, Current, {Selection, WithTitle, NewPage, &TitleFont});
    return Blocks(Document);
  }
  QTextDocument Document;
};

class TestPrintDocument : public QObject {
  Q_OBJECT
private slots:
  // With titles, each note gives a title block and then its text blocks. A page break lands on
  // each note's first block after the first note. Without titles, an empty block separates the
  // notes. Two has no text but still gives one empty block. A current of "" stands for no current
  // note. A selection of 7 is not one of the named choices.
  void selectionsTitlesAndSeparators_data() {
    QTest::addColumn<int>("selection");
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("newPage");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("current only") << int(nsCurrentNote) << true << true << "Alpha"
                                  << QStringList{"Alpha", "Alpha text"};
    QTest::newRow("current only without one prints the root")
        << int(nsCurrentNote) << true << false << "" << QStringList{"", ""};
    QTest::newRow("with subnotes, page breaks, titles")
        << int(nsWithSubnotes) << true << true << "Alpha"
        << QStringList{"Alpha", "Alpha text", "|One", "One", "second", "|Two", "", "|Deep", "deep"};
    QTest::newRow("with subnotes, empty paragraphs, no titles")
        << int(nsWithSubnotes) << false << false << "Alpha"
        << QStringList{"Alpha text", "", "One", "second", "", "", "", "deep"};
    QTest::newRow("all notes start with the root")
        << int(nsAllNotes) << true << true << "Beta"
        << QStringList{"",     "", "|Alpha", "Alpha text", "|One",  "One",  "second",
                       "|Two", "", "|Deep",  "deep",       "|Beta", "plain"};
    QTest::newRow("a leaf with subnotes is the leaf")
        << int(nsWithSubnotes) << false << true << "Beta" << QStringList{"plain"};
    QTest::newRow("unknown choice prints the current note")
        << 7 << false << false << "Alpha" << QStringList{"Alpha text"};
  }
  void selectionsTitlesAndSeparators() {
    QFETCH(int, selection);
    QFETCH(bool, title);
    QFETCH(bool, newPage);
    QFETCH(QString, current);
    QFETCH(QStringList, expected);
    TPrintFixture f;
    // Turns the row's name into a fixture note, or null for "".
    TQVNotice* note = current == "Alpha" ? f.Alpha : current == "Beta" ? f.Beta : nullptr;
    // Building twice compares the second result too, so blocks left over from the first build
    // would fail the row.
    QCOMPARE(f.Build(selection, title, newPage, note), expected);
    // Building again starts from scratch.
    QCOMPARE(f.Build(selection, title, newPage, note), expected);
  }

  // With titles and no new pages, the blocks are "Alpha", "Alpha text", a separator, "One" as a
  // title, then One's text "One" and "second".
  void titleFontAndNoteFormatting() {
    TPrintFixture f;
    f.Build(nsWithSubnotes, true, false, f.Alpha);
    const QTextBlock title = f.Document.findBlockByNumber(3);
    QCOMPARE(title.text(), QString("One"));
    const QTextCharFormat t = title.begin().fragment().charFormat();
    QCOMPARE(t.fontFamilies().toStringList().value(0), QString("Courier"));
    QCOMPARE(t.fontPointSize(), 14.0);
    QVERIFY(t.fontWeight() >= QFont::Bold);
    QCOMPARE(t.foreground().color(), QColor(Qt::red));
    // The note keeps its own bold run; the separators are plain Arial 8 in black.
    const QTextBlock second = f.Document.findBlockByNumber(5);
    QCOMPARE(second.text(), QString("second"));
    QVERIFY(second.begin().fragment().charFormat().fontWeight() >= QFont::Bold);
    // Block 2 is the separator between Alpha's text and One's title.
    const QTextCharFormat gap = f.Document.findBlockByNumber(2).charFormat();
    QCOMPARE(gap.fontPointSize(), double(PlainFontSize));
    QVERIFY(gap.fontWeight() < QFont::Bold);
  }

  // Alpha's note is an RTF bullet list. Only its own block, block 1, may belong to a text list.
  // Every later block, titles and separators included, must be outside it. The failure message
  // names the block index.
  void aListDoesNotRunIntoTheNextNote() {
    TPrintFixture f;
    f.Alpha->SetParameter("Note", "{\\rtf1{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}\\fi-360\\li720 "
                                  "item\\par}");
    f.Build(nsWithSubnotes, true, false, f.Alpha);
    QVERIFY(f.Document.findBlockByNumber(1).textList());
    for (int i = 2; i < f.Document.blockCount(); ++i)
      QVERIFY2(!f.Document.findBlockByNumber(i).textList(), qPrintable(QString::number(i)));
  }

  // A note added through InsertChild has no parameters. Building without titles adds none.
  // Building with titles adds an empty Caption, but still no Note.
  void titlesAddOnlyAnEmptyCaption() {
    TPrintFixture f;
    // As read from a file that has neither caption nor text.
    auto* bare =
        static_cast<TQVNotice*>(f.Root.InsertChild(std::make_unique<TQVNotice>(), nullptr));
    QVERIFY(!bare->FindParameter("Caption"));
    f.Build(nsCurrentNote, false, false, bare);
    QVERIFY(!bare->FindParameter("Caption"));
    QCOMPARE(f.Build(nsCurrentNote, true, false, bare), (QStringList{"", ""}));
    QVERIFY(bare->FindParameter("Caption"));
    QCOMPARE(bare->FindParameter("Caption")->Value, std::string());
    QVERIFY(!bare->FindParameter("Note"));
  }

  // Beta gets a chain of 20000 nested notes without caption or text. With nsWithSubnotes the walk
  // visits Beta and every note below it, so depth + 1 notes. The callback returns whether Done
  // equals its own call count, so any skipped or repeated count would stop the walk and make
  // BuildPrintDocument return false.
  void deepTreeAndProgress() {
    TPrintFixture f;
    TQVNotice* note = f.Beta;
    const int depth = 20000;
    for (int i = 0; i < depth; ++i)
      note = AddNote(*note, nullptr, nullptr);
    std::size_t calls = 0, total = 0;
    QVERIFY(BuildPrintDocument(f.Document, f.Root, f.Beta, {nsWithSubnotes, false, false, nullptr},
                               [&](std::size_t Done, std::size_t Total) {
                                 ++calls;
                                 total = Total;
                                 return Done == calls;
                               }));
    QCOMPARE(calls, std::size_t(depth + 1));
    QCOMPARE(total, std::size_t(depth + 1));
    // "plain", then an empty paragraph pair for each note below.
    QCOMPARE(f.Document.blockCount(), 1 + 2 * depth);
    // Stopping ends the walk at once.
    calls = 0;
    // The callback returns false on its third call. The build then returns false and makes no
    // further calls.
    QVERIFY(!BuildPrintDocument(f.Document, f.Root, nullptr, {nsAllNotes, true, false, nullptr},
                                [&](std::size_t, std::size_t) { return ++calls < 3; }));
    QCOMPARE(calls, std::size_t(3));
  }
};

QTEST_MAIN(TestPrintDocument)
#include "tst_print_document.moc"
