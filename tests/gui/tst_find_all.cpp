// SPDX-License-Identifier: GPL-3.0-or-later
// Find all in the running program: the list of every note that holds the find box's text,
// its options and where it looks, a chosen row showing its note with the hit selected, and a
// pass that goes on while the tree changes.

#include "app/uFindAllWiring.h"
#include "app/uMain.h"
#include "app/uQVProgram.h"
#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVAllData.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "search/uQVFindAll.h"
#include "search/uQVFindResults.h"
#include "search/uQVSnippetDelegate.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "uTestProgram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// Alpha (Child), Beta, Café Straße, treasure map, Epsilon (a task). "treasure" is in Child's
// text, the caption "treasure map" and Epsilon's text (twice, the first in capitals).
const char* const Notes = R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V1.0">
  <NoticeRoot ID="2" LastID="5">
    <NoticeList ID="-1">
      <Notice ID="3">
        <ParameterList ID="-2">
          <Parameter Name="Caption" Value="Alpha"/>
          <Parameter Name="Note" Value="{\rtf1 nothing here\par}"/>
        </ParameterList>
        <NoticeList ID="-3">
          <Notice ID="4">
            <ParameterList ID="-4">
              <Parameter Name="Caption" Value="Child"/>
              <Parameter Name="Note" Value="{\rtf1 a hidden {\b Treasure} inside\par}"/>
            </ParameterList>
          </Notice>
        </NoticeList>
      </Notice>
      <Notice ID="5">
        <ParameterList ID="-5">
          <Parameter Name="Caption" Value="Beta"/>
          <Parameter Name="Note" Value="{\rtf1 plain\par}"/>
        </ParameterList>
      </Notice>
      <Notice ID="6">
        <ParameterList ID="-6">
          <Parameter Name="Caption" Value="Caf&#233; Stra&#223;e"/>
          <Parameter Name="Note" Value="{\rtf1 calm\par}"/>
        </ParameterList>
      </Notice>
      <Notice ID="7">
        <ParameterList ID="-7">
          <Parameter Name="Caption" Value="treasure map"/>
          <Parameter Name="Note" Value="{\rtf1 no match\par}"/>
        </ParameterList>
      </Notice>
      <Notice ID="8">
        <ParameterList ID="-8">
          <Parameter Name="Caption" Value="Epsilon"/>
          <Parameter Name="Task" Value="1"/>
          <Parameter Name="Note" Value="{\rtf1 TREASURE one\par treasure two\par}"/>
        </ParameterList>
      </Notice>
    </NoticeList>
  </NoticeRoot>
</Quillery>
)";

class TProgram : public TTestProgram {
public:
  explicit TProgram(const char* Xml = Notes) { Start({WriteDocument("notes.qvx", Xml)}); }
  // Find all for Text as the user asks for it: typed into the find box, then Shift+Enter.
  void FindAll(const QString& Text) const {
    ffTreeMain->Edit1->setText(Text);
    QTest::keyClick(ffTreeMain->Edit1, Qt::Key_Return, Qt::ShiftModifier);
    QTRY_VERIFY(!ffFindAll->Running());
  }
  static QStringList Column(int Column) {
    QStringList cells;
    const TQVFindResults& results = ffFindAll->Results();
    for (int row = 0; row < results.rowCount(); ++row)
      cells << results.index(row, Column).data().toString();
    return cells;
  }
  static QStringList Paths() { return Column(TQVFindResults::colPath); }
  QString Selected() const { return Main->Editor->RichViewEdit1->textCursor().selectedText(); }
  int FocusedID() const { return ffTreeNotes->FocusedItem() ? ffTreeNotes->FocusedItem()->ID : 0; }
};

} // namespace

class TestFindAll : public QObject {
  Q_OBJECT
private slots:
  void listsEveryNoteAndShowsTheChosenHit() {
    TProgram program;
    auto* dock = program.Main->findChild<QDockWidget*>("FindDock");
    QVERIFY(dock && !dock->isVisible());
    // The action is beside Find and in the Edit menu.
    QCOMPARE(ffTreeMain->Button2->defaultAction(), ffDMNote->acNoteFindAll);
    QVERIFY(program.Main->Editor->mmEdit->actions().contains(ffDMNote->acNoteFindAll));

    program.FindAll("treasure");
    QVERIFY(dock->isVisible());
    QCOMPARE(program.Paths(), QStringList({"Alpha/Child", "treasure map", "Epsilon"}));
    QCOMPARE(program.Column(TQVFindResults::colHits), QStringList({"1", "1", "2"}));
    QCOMPARE(program.Column(TQVFindResults::colText),
             QStringList({"a hidden Treasure inside", "treasure map", "TREASURE one"}));
    QCOMPARE(ffFindAll->lbStatus->text(), QString("3 notes, 4 hits"));
    // The mark covers the word in the text as it is written.
    const QVariantList marks = ffFindAll->Results()
                                   .index(0, TQVFindResults::colText)
                                   .data(TQVFindResults::MarksRole)
                                   .toList();
    QCOMPARE(marks, QVariantList({QPoint(9, 17)}));

    // Arrows walk the list, Enter shows the note with its first hit selected.
    QTreeView* list = ffFindAll->List;
    list->setFocus();
    list->setCurrentIndex(ffFindAll->Results().index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(program.FocusedID(), 8);
    QCOMPARE(program.Selected(), QString("TREASURE"));
    // From the tasks page as well: the notes page comes to the front.
    ffTreeMain->ShowPage(1);
    ffFindAll->ActivateRow(0);
    QCOMPARE(ffTreeMain->Pager->currentWidget(), ffTreeMain->NotesSheet);
    QCOMPARE(program.FocusedID(), 4);
    QCOMPARE(program.Selected(), QString("Treasure"));
    // A hit only in the caption selects the note and nothing in its text.
    ffFindAll->ActivateRow(1);
    QCOMPARE(program.FocusedID(), 7);
    QCOMPARE(program.Selected(), QString());
  }

  // "Kept in both versions" lists the pairs a merge left, in tree order, with or without a
  // query, and follows the tree: a pair whose other version is deleted is no pair.
  void theNotesKeptInBothVersionsAreListed() {
    // "treasure map" is the other version of Beta; Café Straße marks a note that is not there.
    QByteArray xml(Notes);
    xml.replace(
        R"(<Parameter Name="Caption" Value="treasure map"/>)",
        R"(<Parameter Name="Caption" Value="treasure map"/><Parameter Name="OtherVersionOf" Value="5"/>)");
    xml.replace(
        R"(<Parameter Name="Note" Value="{\rtf1 calm\par}"/>)",
        R"(<Parameter Name="Note" Value="{\rtf1 calm\par}"/><Parameter Name="OtherVersionOf" Value="99"/>)");
    QVERIFY(xml.count("OtherVersionOf") == 2);
    TProgram program(xml.constData());
    program.FindAll("");
    ffFindAll->cmbScope->setCurrentIndex(4);
    QCOMPARE(ffFindAll->cmbScope->currentText(),
             QString::fromStdString(Language->GetDialogText("MergeWindows", "N100")));
    QTRY_VERIFY(!ffFindAll->Running());
    QCOMPARE(program.Paths(), QStringList({"Beta", "treasure map"}));
    program.FindAll("treasure");
    QCOMPARE(program.Paths(), QStringList({"treasure map"}));
    // The find box emptied: the list follows once the typing pauses.
    program.FindAll("");
    QTRY_COMPARE(program.Paths(), QStringList({"Beta", "treasure map"}));
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(7));
    QTRY_COMPARE(program.Paths(), QStringList());
    Commander->Undo();
    QTRY_COMPARE(program.Paths(), QStringList({"Beta", "treasure map"}));
  }

  void optionsAndPlacesToLook() {
    TProgram program;
    program.FindAll("cafe strasse");
    QCOMPARE(program.Paths(), QStringList({QString::fromUtf8("Café Straße")}));
    ffFindAll->cbMatchCase->setChecked(true);
    QTRY_VERIFY(!ffFindAll->Running());
    QCOMPARE(program.Paths(), QStringList());
    QCOMPARE(ffFindAll->lbStatus->text(), QString("No note holds the text."));
    ffFindAll->cbMatchCase->setChecked(false);

    ffFindAll->cbWholeWords->setChecked(true);
    program.FindAll("treasur");
    QCOMPARE(program.Paths(), QStringList());
    ffFindAll->cbWholeWords->setChecked(false);

    ffFindAll->cbRegex->setChecked(true);
    program.FindAll("(");
    QVERIFY(ffFindAll->lbStatus->text().startsWith("Not a valid regular expression: "));
    program.FindAll("^treasure two");
    QCOMPARE(program.Paths(), QStringList({"Epsilon"}));
    ffFindAll->ActivateRow(0);
    QCOMPARE(program.Selected(), QString("treasure two"));
    ffFindAll->cbRegex->setChecked(false);

    program.FindAll("treasure");
    ffTreeNotes->FocusNode(ffTreeNotes->NodeOfItem(AllData->FindByID(3)));
    ffFindAll->cmbScope->setCurrentIndex(1);
    QTRY_VERIFY(!ffFindAll->Running());
    QCOMPARE(program.Paths(), QStringList({"Alpha/Child"}));
    ffFindAll->cmbScope->setCurrentIndex(2);
    QTRY_VERIFY(!ffFindAll->Running());
    QCOMPARE(program.Paths(), QStringList({"Epsilon"}));
  }

  void passesFollowTheQueryAndTheTree() {
    TProgram program;
    program.FindAll("treasure");
    // Typing another text ends the pass running and looks for the new text once typing stops.
    ffFindAll->Start("treasure");
    QVERIFY(ffFindAll->Running());
    ffTreeMain->Edit1->setText("calm");
    QVERIFY(!ffFindAll->Running());
    QTRY_COMPARE(program.Paths(), QStringList({QString::fromUtf8("Café Straße")}));

    // Rows show while the pass goes on: with no time to spare, each step tests a few notes.
    for (int i = 0; i < 200; ++i)
      AllData->GetNoticeRoot()->CreateChild()->GetParameter("Caption")->SetValue("treasure");
    ffFindAll->StepTime = std::chrono::milliseconds(0);
    ffFindAll->Start("treasure");
    QTRY_VERIFY(ffFindAll->Results().rowCount() > 0);
    QVERIFY(ffFindAll->Running());
    QVERIFY(ffFindAll->lbStatus->text().startsWith("Searching... "));
    QTRY_VERIFY(!ffFindAll->Running());
    QCOMPARE(ffFindAll->Results().rowCount(), 203);
    ffFindAll->StepTime = std::chrono::milliseconds(12);

    // A note deleted before the pass reached it is not listed (and not touched).
    ffFindAll->Start("treasure");
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(8));
    QTRY_VERIFY(!ffFindAll->Running());
    QCOMPARE(program.Paths().mid(0, 2), QStringList({"Alpha/Child", "treasure map"}));
    QCOMPARE(program.Paths().size(), 202);
  }

  // A note deleted after the pass loses its row, with its sub-notes; Undo brings the rows back
  // in their places, Redo takes them again.
  void aDeletedNoteLosesItsRowAndUndoBringsItBack() {
    TProgram program;
    program.FindAll("treasure");
    const QStringList all{"Alpha/Child", "treasure map", "Epsilon"};
    QCOMPARE(program.Paths(), all);
    const struct {
      int ID;
      QStringList Left;
    } cases[] = {{7, {"Alpha/Child", "Epsilon"}}, {3, {"treasure map", "Epsilon"}}};
    for (const auto& c : cases) {
      Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(c.ID));
      QTRY_COMPARE(program.Paths(), c.Left);
      QCOMPARE(ffFindAll->lbStatus->text(), QString("2 notes, 3 hits"));
      ffDMNote->acNoteUndo->trigger();
      QTRY_COMPARE(program.Paths(), all);
      QCOMPARE(ffFindAll->lbStatus->text(), QString("3 notes, 4 hits"));
      ffDMNote->acNoteRedo->trigger();
      QTRY_COMPARE(program.Paths(), c.Left);
      ffDMNote->acNoteUndo->trigger();
      QTRY_COMPARE(program.Paths(), all);
    }
    // A note chosen as it goes is said to be gone.
    TBoxAnswerer boxes;
    emit ffFindAll->NoteChosen(99);
    QCOMPARE(boxes.Texts(), QStringList({"This note no longer exists."}));
  }

  // Typing into a note: its row follows the editor's text within a second, before the text is
  // stored (as the recovery journal follows it); undone, the row goes again.
  void rowsFollowTheTyping() {
    TProgram program;
    ffTreeNotes->FocusNode(ffTreeNotes->NodeOfItem(AllData->FindByID(6)));
    program.FindAll("treasure");
    QCOMPARE(program.Paths(), QStringList({"Alpha/Child", "treasure map", "Epsilon"}));
    QTextEdit* edit = program.Main->Editor->RichViewEdit1;
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, " treasure chest");
    const QStringList typed{"Alpha/Child", QString::fromUtf8("Café Straße"), "treasure map",
                            "Epsilon"};
    QTRY_COMPARE(program.Paths(), typed);
    QCOMPARE(program.Column(TQVFindResults::colText)[1], QString("calm treasure chest"));
    QCOMPARE(ffFindAll->lbStatus->text(), QString("4 notes, 5 hits"));
    // Nothing was stored for it: the note still holds its old text.
    QCOMPARE(AllData->FindByID(6)->FindParameter("Note")->Value, std::string("{\\rtf1 calm\\par}"));
    QCOMPARE(program.FocusedID(), 6);
    // The typing undone: the editor holds nothing unstored, the row goes.
    for (int i = 0; i < 100 && edit->document()->isModified(); ++i)
      edit->undo();
    QVERIFY(!edit->document()->isModified());
    QTRY_COMPARE(program.Paths(), QStringList({"Alpha/Child", "treasure map", "Epsilon"}));
    // A row of a note that no longer holds the text goes as it is typed away.
    ffTreeNotes->FocusNode(ffTreeNotes->NodeOfItem(AllData->FindByID(4)));
    edit->selectAll();
    QTest::keyClicks(edit, "emptied");
    QTRY_COMPARE(program.Paths(), QStringList({"treasure map", "Epsilon"}));
    // A new pass finds the editor's text too.
    program.FindAll("emptied");
    QCOMPARE(program.Paths(), QStringList({"Alpha/Child"}));
  }

  void thePanelOpensWhereItWasLeft() {
    TProgram program;
    // Every action of the note module is in its list of actions.
    for (QAction* action : ffDMNote->findChildren<QAction*>())
      QVERIFY2(ffDMNote->Actions().contains(action), qPrintable(action->objectName()));
    Settings->FindAllDock.Area = "Top";
    Settings->FindAllDock.Bounds.Init(0, 0, 100, 130);
    program.FindAll("treasure");
    auto* dock = program.Main->findChild<QDockWidget*>("FindDock");
    QCOMPARE(program.Main->dockWidgetArea(dock), Qt::TopDockWidgetArea);
    QTRY_COMPARE(dock->height(), 130);
    // Moved by the user, it is kept where it went.
    program.Main->addDockWidget(Qt::RightDockWidgetArea, dock);
    QTRY_VERIFY(dock->height() > 130);
    StoreFindAllPlace();
    QCOMPARE(Settings->FindAllDock.Area, std::string("Right"));
    QCOMPARE(Settings->FindAllDock.Bounds.Width, dock->width());
    QVERIFY(!Settings->FindAllDock.Floating);
  }

  void aPanelBesideTheTreesCanBeNarrow_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "ENG";
    QTest::newRow("German") << "DEU";
  }

  // Beside the trees the panel is as narrow as they are: its options take more rows, each
  // whole and apart, and the text and the hits stay in view. Under the trees they are one row.
  void aPanelBesideTheTreesCanBeNarrow() {
    QFETCH(QString, language);
    TProgram program;
    Language->Code = StdStr(language);
    program.Main->Localize();
    program.Main->resize(1000, 700);
    program.FindAll("treasure");
    auto* dock = program.Main->findChild<QDockWidget*>("FindDock");
    const QList<QWidget*> options{ffFindAll->cbMatchCase, ffFindAll->cbWholeWords,
                                  ffFindAll->cbRegex,     ffFindAll->lbScope,
                                  ffFindAll->cmbScope,    ffFindAll->lbStatus};
    const auto place = [](QWidget* W) { return QRect(W->mapTo(ffFindAll, QPoint()), W->size()); };
    QHeaderView* header = ffFindAll->List->header();
    QTRY_COMPARE(dock->width(), 1000);
    for (QWidget* option : options)
      QCOMPARE(place(option).center().y(), place(ffFindAll->cbMatchCase).center().y());
    QCOMPARE(header->sectionSize(TQVFindResults::colPath), 220);

    program.Main->addDockWidget(Qt::LeftDockWidgetArea, dock);
    program.Main->resizeDocks({dock}, {280}, Qt::Horizontal);
    QTRY_COMPARE(dock->width(), 280);
    QTRY_VERIFY(ffFindAll->List->viewport()->width() < 280);
    for (QWidget* option : options) {
      const QRect at = place(option);
      QVERIFY2(option->isVisible() && ffFindAll->rect().contains(at),
               qPrintable(option->objectName()));
      QVERIFY(at.bottom() < ffFindAll->List->y());
      for (QWidget* other : options)
        QVERIFY(other == option || !at.intersects(place(other)));
    }
    // The texts of the options are whole.
    for (int i = 0; i < 4; ++i)
      QVERIFY2(options[i]->width() >= options[i]->sizeHint().width(),
               qPrintable(QString::number(i)));
    const int hitsEnd = header->sectionViewportPosition(TQVFindResults::colHits) +
                        header->sectionSize(TQVFindResults::colHits);
    QVERIFY(hitsEnd <= ffFindAll->List->viewport()->width());
    QVERIFY(header->sectionSize(TQVFindResults::colText) >= 80);

    // Back under the trees, the path has its width again.
    program.Main->addDockWidget(Qt::BottomDockWidgetArea, dock);
    QTRY_COMPARE(header->sectionSize(TQVFindResults::colPath), 220);
  }

  void aNarrowTextColumnShowsTheFirstHit_data() {
    QTest::addColumn<QString>("hit");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("fromStart");
    QTest::newRow("room for all") << "them" << 1000 << true;
    QTest::newRow("narrow") << "them" << 110 << false;
    QTest::newRow("narrow, hit far on") << "frost" << 110 << false;
    QTest::newRow("hit at the start") << "Sow" << 40 << true;
    QTest::newRow("room for the hit alone") << "frost" << 45 << false;
  }

  void aNarrowTextColumnShowsTheFirstHit() {
    QFETCH(QString, hit);
    QFETCH(int, width);
    QFETCH(bool, fromStart);
    const QString text("Sow tomatoes in March, plant them out after the last frost.");
    const int from = int(text.indexOf(hit)), to = from + int(hit.size());
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics normal(QApplication::font()), marked(bold);
    const int start = TQVSnippetDelegate::VisibleFrom(text, from, to, normal, marked, width);
    if (fromStart) {
      QCOMPARE(start, 0);
      return;
    }
    // A word start at or before the hit, and the ellipsis, the words and the hit fit.
    QVERIFY(start > 0 && start <= from);
    QVERIFY(start == from || text[start - 1] == ' ');
    QVERIFY(normal.horizontalAdvance(QString::fromUtf8("\u2026") + text.mid(start, from - start)) +
                marked.horizontalAdvance(hit) <=
            width);
  }

  // The note texts are made when a search is coming, not when the document opens: from the
  // first keystroke in the find box on, and for the notes added meanwhile.
  void textsAreMadeOnTheFirstKeystroke() {
    TProgram program;
    QApplication::processEvents();
    QVERIFY(!ffFindAll->ReadingAhead());
    QCOMPARE(ffFindAll->Cache().Count(), std::size_t(0));
    QCOMPARE(ffFindAll->Cache().Bytes(), std::size_t(0));
    QTest::keyClick(ffTreeMain->Edit1, Qt::Key_T);
    QVERIFY(ffFindAll->ReadingAhead());
    QTRY_VERIFY(!ffFindAll->ReadingAhead());
    // Every note with a body, before any pass asks for it.
    QCOMPARE(ffFindAll->Cache().Count(), std::size_t(6));
    QVERIFY(ffFindAll->KeepingTexts());
    TQVBaseData* added = AllData->GetNoticeRoot()->CreateChild();
    added->GetParameter("Note")->SetValue("{\\rtf1 more}");
    PostEvent(TQVEvent(evItemAdded, added));
    QTRY_VERIFY(!ffFindAll->ReadingAhead());
    QCOMPARE(ffFindAll->Cache().Count(), std::size_t(7));
    QVERIFY(ffFindAll->Cache().Has(*added->FindParameter("Note")));
  }

  // Once no search has used them for a while the texts go; the rows shown, the rows of notes
  // changed meanwhile and the next pass are as they would be with the texts kept.
  void textsAreDroppedWhenNoSearchUsesThem() {
    TProgram program;
    program.FindAll("treasure");
    QCOMPARE(ffFindAll->Cache().Count(), std::size_t(6));
    // Kept for the next search.
    QVERIFY(ffFindAll->KeepingTexts());
    const QStringList paths{"Alpha/Child", "treasure map", "Epsilon"};
    const QStringList texts{"a hidden Treasure inside", "treasure map", "TREASURE one"};
    // The time to keep them is up at once.
    ffFindAll->KeepTextsFor = std::chrono::milliseconds(0);
    program.FindAll("treasur");
    QTRY_COMPARE(ffFindAll->Cache().Bytes(), std::size_t(0));
    QCOMPARE(program.Paths(), paths);
    QCOMPARE(program.Column(TQVFindResults::colText), texts);
    const auto setText = [](int ID, const char* Rtf) {
      AllData->FindByID(ID)->GetParameter("Note")->SetValue(Rtf);
    };
    // Changed while the texts are dropped: a row goes, one comes, one follows its note.
    setText(8, "{\\rtf1 nothing now\\par}");
    setText(5, "{\\rtf1 a treasure chest\\par}");
    setText(4, "{\\rtf1 the treasure moved\\par}");
    QTRY_COMPARE(program.Paths(), QStringList({"Alpha/Child", "Beta", "treasure map"}));
    QCOMPARE(program.Column(TQVFindResults::colText),
             QStringList({"the treasure moved", "a treasure chest", "treasure map"}));
    QTRY_COMPARE(ffFindAll->Cache().Count(), std::size_t(0));
    // Made again by the next pass: the same rows as a pass with every text kept.
    ffFindAll->KeepTextsFor = std::chrono::minutes(5);
    program.FindAll("treasure");
    QCOMPARE(program.Paths(), QStringList({"Alpha/Child", "Beta", "treasure map"}));
    QCOMPARE(ffFindAll->lbStatus->text(), QString("3 notes, 3 hits"));
    QCOMPARE(ffFindAll->Cache().Count(), std::size_t(6));
    program.FindAll("nothing now");
    QCOMPARE(program.Paths(), QStringList({"Epsilon"}));
    // A pass ended before it is done (the panel closed) leaves them to go in time as well.
    QCOMPARE(ffFindAll->Cache().Count(), std::size_t(6));
    ffFindAll->KeepTextsFor = std::chrono::milliseconds(0);
    ffFindAll->Start("treasure");
    QVERIFY(ffFindAll->Running());
    ffFindAll->Cancel();
    QTRY_COMPARE(ffFindAll->Cache().Count(), std::size_t(0));
  }

  // The status says one note and one hit as such, and a path names a note without a caption,
  // in both languages.
  void statusAndPathsReadRightForOneAndForNoCaption() {
    TProgram program;
    AllData->FindByID(3)->GetParameter("Caption")->SetValue("");
    const struct {
      const char* Code;
      const char* Query;
      QString Status;
      QStringList Paths;
    } cases[] = {
        {"ENG", "calm", "1 note, 1 hit", {QString::fromUtf8("Café Straße")}},
        {"ENG", "treasure two", "1 note, 3 hits", {"Epsilon"}},
        {"ENG", "hidden", "1 note, 1 hit", {"(no caption)/Child"}},
        {"DEU", "hidden", "1 Notiz, 1 Treffer", {"(ohne Titel)/Child"}},
        {"DEU",
         "treasure",
         "3 Notizen, 4 Treffer",
         {"(ohne Titel)/Child", "treasure map", "Epsilon"}},
    };
    for (const auto& c : cases) {
      Language->Code = c.Code;
      program.FindAll(c.Query);
      QCOMPARE(ffFindAll->lbStatus->text(), c.Status);
      QCOMPARE(program.Paths(), c.Paths);
    }
  }

  void rowsFollowTheNotesTheyList() {
    TProgram program;
    program.FindAll("treasure");
    QCOMPARE(program.Paths(), QStringList({"Alpha/Child", "treasure map", "Epsilon"}));
    const auto setText = [](int ID, const char* Rtf) {
      AllData->FindByID(ID)->GetParameter("Note")->SetValue(Rtf);
    };
    // A listed note's new text: its row shows it, with its hits.
    setText(8, "{\\rtf1 one more treasure\\par}");
    QTRY_COMPARE(program.Column(TQVFindResults::colText),
                 QStringList({"a hidden Treasure inside", "treasure map", "one more treasure"}));
    QCOMPARE(program.Column(TQVFindResults::colHits), QStringList({"1", "1", "1"}));
    QCOMPARE(ffFindAll->lbStatus->text(), QString("3 notes, 3 hits"));
    // A caption up the path: the paths below it change.
    AllData->FindByID(3)->GetParameter("Caption")->SetValue("First");
    QTRY_COMPARE(program.Paths(), QStringList({"First/Child", "treasure map", "Epsilon"}));
    // A note that now holds the text comes in its place in tree order; one that no longer
    // does goes.
    setText(5, "{\\rtf1 buried treasure\\par}");
    setText(4, "{\\rtf1 nothing\\par}");
    QTRY_COMPARE(program.Paths(), QStringList({"Beta", "treasure map", "Epsilon"}));
    QCOMPARE(ffFindAll->lbStatus->text(), QString("3 notes, 3 hits"));
    // Through the editor, as the user does it: the text is stored on leaving the note.
    ffTreeNotes->FocusNode(ffTreeNotes->NodeOfItem(AllData->FindByID(6)));
    program.Main->Editor->RichViewEdit1->setFocus();
    QTest::keyClicks(program.Main->Editor->RichViewEdit1, "treasure ");
    ffTreeNotes->FocusNode(ffTreeNotes->NodeOfItem(AllData->FindByID(5)));
    QTRY_COMPARE(program.Paths(), QStringList({"Beta", QString::fromUtf8("Café Straße"),
                                               "treasure map", "Epsilon"}));
  }
};

QTEST_MAIN(TestFindAll)
#include "tst_find_all.moc"
