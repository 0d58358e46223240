// SPDX-License-Identifier: GPL-3.0-or-later
// The tags field of the properties panel (typed, completed from the document's tags, one step
// of undo) and the Tags page (counts, a tag's notes, going to a note, rename and remove in
// every note, following the document).

#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "model/uQVTags.h"
#include "trees/uQVTagsEdit.h"
#include "tst_tree_fixture.h"
#include "uDialogAnswerer.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

QString TagsOf(const TQVBaseData* Note) {
  return QString::fromStdString(JoinTags(NoteTags(*Note)));
}

// The rows of the tags list as shown.
QStringList TagRows(TffTreeTags& Page) {
  Page.UpdateView();
  QStringList rows;
  for (int i = 0; i < Page.lwTags->count(); ++i)
    rows << Page.lwTags->item(i)->text();
  return rows;
}

// The chosen tag's notes: caption and path of each row.
QStringList NoteRows(TffTreeTags& Page) {
  QStringList rows;
  for (int i = 0; i < Page.tvTagNotes->topLevelItemCount(); ++i)
    rows << Page.tvTagNotes->topLevelItem(i)->text(0) + QLatin1Char('|') +
                Page.tvTagNotes->topLevelItem(i)->text(1);
  return rows;
}

void Tag(TQVBaseData* Note, const char* Tags) {
  Note->GetParameter(TagsParameter)->SetValue(Tags);
}

} // namespace

class TstTags : public QObject {
  Q_OBJECT

private slots:
  void theFieldSetsTheTagsAsOneStepOfUndo() {
    TTreeFixture f;
    TQVNotice* other = f.Add("Other");
    Tag(other, "Work");
    TQVNotice* note = f.Add("N");
    f.Show();
    f.Notes->FocusNode(f.NodeOf(note));
    QCOMPARE(f.Props->edTags->text(), QString());
    f.Notes->FocusNode(f.NodeOf(other));
    QCOMPARE(f.Props->edTags->text(), QStringLiteral("Work"));
    f.Notes->FocusNode(f.NodeOf(note));
    // Typed in another case and with untidy blanks: the document's spelling, tidied.
    f.Props->edTags->setText(QStringLiteral(" WORK ,  two   words,work,"));
    QTest::keyClick(f.Props->edTags, Qt::Key_Return);
    QCOMPARE(TagsOf(note), QStringLiteral("Work, two words"));
    QCOMPARE(f.Props->edTags->text(), QStringLiteral("Work, two words"));
    QCOMPARE(Commander->UndoList.size(), std::size_t(1));
    // The same tags again make no step.
    QTest::keyClick(f.Props->edTags, Qt::Key_Return);
    QCOMPARE(Commander->UndoList.size(), std::size_t(1));
    Commander->Undo();
    QCOMPARE(TagsOf(note), QString());
    QCOMPARE(f.Props->edTags->text(), QString()); // the field follows the undo
    Commander->Redo();
    QCOMPARE(f.Props->edTags->text(), QStringLiteral("Work, two words"));
    QCOMPARE(f.Props->lbTags->buddy(), f.Props->edTags);
    QVERIFY(!f.Props->edTags->accessibleName().isEmpty());
  }

  void theFieldCompletesTheTagBeingTyped() {
    TTreeFixture f;
    Tag(f.Add("A"), "Garden, Gardening, Work");
    TQVNotice* note = f.Add("N");
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Notes->FocusNode(f.NodeOf(note));
    TQVTagsEdit& edit = *f.Props->edTags;
    edit.setFocus();
    // After a comma, the part being typed is completed; a tag in the field is not offered.
    QTest::keyClicks(&edit, QStringLiteral("Work, gar"));
    QCOMPARE(edit.CurrentPart(), QStringLiteral("gar"));
    QCOMPARE(edit.Completer->completionCount(), 2);
    QVERIFY(edit.Completer->popup()->isVisible());
    QTest::keyClick(edit.Completer->popup(), Qt::Key_Down);
    QTest::keyClick(edit.Completer->popup(), Qt::Key_Return);
    QCOMPARE(edit.text(), QStringLiteral("Work, Garden, "));
    // "wo" finds nothing: Work is in the field already.
    QTest::keyClicks(&edit, QStringLiteral("wo"));
    QCOMPARE(edit.Completer->completionCount(), 0);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(TagsOf(note), QStringLiteral("Work, Garden"));
  }

  void thePageListsTagsAndTheirNotes() {
    TTreeFixture f;
    TQVNotice* a = f.Add("A");
    TQVNotice* b = f.Add("B", a);
    TQVNotice* c = f.Add("");
    Tag(a, "home, Two words");
    Tag(b, "Home");
    Tag(c, "two WORDS");
    f.Show();
    QCOMPARE(TagRows(*f.Tags), (QStringList{"home (2)", "Two words (2)"}));
    QVERIFY(f.Tags->ChooseTag(QStringLiteral("HOME")));
    QCOMPARE(NoteRows(*f.Tags), (QStringList{"A|", "B|A"}));
    QVERIFY(f.Tags->ChooseTag(QStringLiteral("two words")));
    QCOMPARE(NoteRows(*f.Tags), (QStringList{"A|", "(no caption)|"}));
    QVERIFY(!f.Tags->ChooseTag(QStringLiteral("absent")));
    // A click on a note shows it in the notes tree, on the notes page.
    f.Host->ShowPage(2);
    QCOMPARE(f.Host->Pager->currentWidget(), f.Host->TagsSheet);
    f.Tags->ChooseTag(QStringLiteral("home"));
    QTreeWidgetItem* row = f.Tags->tvTagNotes->topLevelItem(1);
    emit f.Tags->tvTagNotes->itemActivated(row, 0);
    QCOMPARE(f.Host->Pager->currentWidget(), f.Host->NotesSheet);
    QCOMPARE(f.Notes->FocusedItem(), b);
    // A document without tags says where they come from.
    f.Host->Detach();
    QCOMPARE(TagRows(*f.Tags).size(), 1);
    QVERIFY(!(f.Tags->lwTags->item(0)->flags() & Qt::ItemIsEnabled));
  }

  void renameAndRemoveActInEveryNoteAsOneStep() {
    TTreeFixture f;
    TQVNotice* a = f.Add("A");
    TQVNotice* b = f.Add("B");
    Tag(a, "x, y");
    Tag(b, "X");
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Host->ShowPage(2);
    // F2 asks for the new name.
    QVERIFY(f.Tags->ChooseTag(QStringLiteral("x")));
    {
      TDialogAnswerer<QInputDialog> answer([](QInputDialog* Dialog) {
        Dialog->setTextValue(QStringLiteral("y"));
        Dialog->accept();
      });
      f.Tags->lwTags->setFocus();
      QTest::keyClick(f.Tags->lwTags, Qt::Key_F2);
      QCOMPARE(answer.Answered, 1);
    }
    QCOMPARE(TagsOf(a), QStringLiteral("y"));
    QCOMPARE(TagsOf(b), QStringLiteral("y"));
    QCOMPARE(TagRows(*f.Tags), (QStringList{"y (2)"}));
    QCOMPARE(f.Tags->CurrentTag(), QStringLiteral("y"));
    Commander->Undo();
    QCOMPARE(TagsOf(a), QStringLiteral("x, y"));
    // The tag is named as one of its notes spells it: which one depends on the order the
    // undo gave the notes back in.
    QCOMPARE(TagRows(*f.Tags).join(QLatin1Char('|')).toLower(), QStringLiteral("x (2)|y (1)"));
    // Delete asks first; No keeps the tag.
    QVERIFY(f.Tags->ChooseTag(QStringLiteral("x")));
    for (const bool yes : {false, true}) {
      TDialogAnswerer<QMessageBox> answer([yes](QMessageBox* Box) {
        QVERIFY(Box->text().contains(QStringLiteral("from 2 notes")));
        Box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      });
      f.Tags->lwTags->setFocus();
      QVERIFY(f.Tags->acTagRemove->isEnabled());
      QTest::keyClick(f.Tags->lwTags, Qt::Key_Delete);
      QCOMPARE(answer.Answered, 1);
      QCOMPARE(TagsOf(b), yes ? QString() : QStringLiteral("X"));
    }
    QCOMPARE(TagRows(*f.Tags), (QStringList{"y (1)"}));
    Commander->Undo();
    QCOMPARE(TagsOf(a), QStringLiteral("x, y"));
    QCOMPARE(TagsOf(b), QStringLiteral("X"));
    QCOMPARE(TagRows(*f.Tags).join(QLatin1Char('|')).toLower(), QStringLiteral("x (2)|y (1)"));
  }

  void thePageFollowsEditsUndoAndLoads() {
    TTreeFixture f;
    TQVNotice* a = f.Add("A");
    f.Show();
    QCOMPARE(TagRows(*f.Tags).size(), 1); // the line that says there are none
    // A change heard through the dispatcher reaches the list once the event loop is free.
    Tag(a, "new");
    QCOMPARE(f.Tags->lwTags->item(0)->text(),
             QStringLiteral("No tags yet: type them in the Tags field of the properties."));
    QCoreApplication::processEvents();
    QCOMPARE(f.Tags->lwTags->item(0)->text(), QStringLiteral("new (1)"));
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(a->ID));
    QCOMPARE(TagRows(*f.Tags).size(), 1);
    QVERIFY(!(f.Tags->lwTags->item(0)->flags() & Qt::ItemIsEnabled));
    Commander->Undo();
    QCOMPARE(TagRows(*f.Tags), (QStringList{"new (1)"}));
    // Another document shown: its tags.
    f.Host->Detach();
    LoadDocument("");
    Tag(f.Add("B"), "other");
    f.Show();
    QCOMPARE(TagRows(*f.Tags), (QStringList{"other (1)"}));
  }
};

QTEST_MAIN(TstTags)
#include "tst_tags.moc"
