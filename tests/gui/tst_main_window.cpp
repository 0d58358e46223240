// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user starts and uses it: the start document, moving note texts between the
// document and the editor, the save prompt, the file commands, what printing remembers, and the
// note search.

#include "app/uMain.h"
#include "app/uQVModuleHelp.h"
#include "app/uQVProgram.h"
#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "editor/actions/RVdmActions.h"
#include "editor/dialogs/uRvNoteLinkDialog.h"
#include "editor/editing/uRvLinks.h"
#include "editor/ruler/uRvRuler.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "helpers/uBoxAnswerer.h"
#include "helpers/uTwoNotes.h"
#include "model/uFileQVX.h"
#include "model/uQVAllData.h"
#include "model/uQVTrash.h"
#include "print/uQVPageSetup.h"
#include "print/uQVQtPrinter.h"
#include "qtkit/uQVEvenTabBar.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/myCommons.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeProps.h"
#include "trees/uQVTreeTasks.h"
#include "trees/uQVTreeTrash.h"
#include "trees/uQVTreeView.h"
#include "uDialogAnswerer.h"
#include "uTestProgram.h"
#include "update/uQVWebupdate.h"
#include "windows/uAbout.h"
#include "windows/uMyInfo.h"
#include "windows/uQVOptions.h"
#include "windows/uRecorder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>
#include <cerrno>
#include <functional>
#include <memory>

namespace {

// Alpha (Child), Beta, ÄRGER, treasure map, Epsilon; Beta is the note shown at start. Child's
// text, the caption "treasure map" and Epsilon's text (twice) hold "treasure".
const char* const SearchNotes = R"(<?xml version="1.0" encoding="UTF-8"?>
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
          <Parameter Name="Caption" Value="ÄRGER"/>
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
          <Parameter Name="Note" Value="{\rtf1 TREASURE one\par treasure two\par}"/>
        </ParameterList>
      </Notice>
    </NoticeList>
  </NoticeRoot>
</Quillery>
)";

// A task due on 13 December 2026 at 09:00, made on 1 March 2024.
const char* const TaskNote = R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0">
  <NoticeRoot ID="2">
    <NoticeList ID="-1">
      <Notice ID="3" CreateDate="2024-03-01T00:00:00.000Z" ChangeDate="2024-03-01T00:00:00.000Z">
        <ParameterList ID="-2">
          <Parameter Name="Caption" Value="Order seeds"/>
          <Parameter Name="TaskDT" Value="2026-12-13T09:00:00"/>
          <Parameter Name="Task" Value="1"/>
        </ParameterList>
      </Notice>
    </NoticeList>
  </NoticeRoot>
</Quillery>
)";

// A (whose text links to B), B, and the task C. (The slashes of the link are written as
// character references: moc reads two of them in a raw string as the start of a comment.)
const char* const LinkNotes = R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0">
  <NoticeRoot ID="2">
    <NoticeList ID="-1">
      <Notice ID="3">
        <ParameterList ID="-2">
          <Parameter Name="Caption" Value="A"/>
          <Parameter Name="Note" Value="{\rtf1 see {\field{\*\fldinst{HYPERLINK &quot;quillery:&#47;&#47;note/4&quot;}}{\fldrslt{the second}}} here\par}"/>
        </ParameterList>
      </Notice>
      <Notice ID="4">
        <ParameterList ID="-3">
          <Parameter Name="Caption" Value="B"/>
        </ParameterList>
      </Notice>
      <Notice ID="5">
        <ParameterList ID="-4">
          <Parameter Name="Caption" Value="C"/>
          <Parameter Name="TaskDT" Value="2026-12-13T09:00:00"/>
          <Parameter Name="Task" Value="1"/>
        </ParameterList>
      </Notice>
    </NoticeList>
  </NoticeRoot>
</Quillery>
)";

// The first link of the editor's text: where to click it, and its target.
std::pair<QPoint, QString> FirstLink(QTextEdit* Edit) {
  for (QTextBlock block = Edit->document()->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isAnchor()) {
        QTextCursor cursor(Edit->document());
        cursor.setPosition(it.fragment().position() + 1);
        return {Edit->cursorRect(cursor).center() + QPoint(2, 0),
                it.fragment().charFormat().anchorHref()};
      }
  return {};
}

// How many pixels of the editor's viewport show Color.
int PixelsOf(QTextEdit* Edit, const QColor& Color) {
  const QImage image = Edit->viewport()->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += image.pixelColor(x, y) == Color;
  return count;
}

// No notes at all.
const char* const NoNotes = R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V1.0"><NoticeRoot ID="2"><NoticeList ID="-1"/></NoticeRoot></Quillery>
)";

// The program in a home of its own, started with Arguments, and what the tests here ask of it.
class TProgram : public TTestProgram {
public:
  explicit TProgram(const QStringList& Arguments = {}, bool Start = true) {
    if (Start) this->Start(Arguments);
  }
  QString SettingsFile() const { return HomePath("config/Quillery/Quillery.settings"); }
  // Writes the two-note document as a data file.
  QString WriteTwoNotes(const QString& Name) const { return WriteDocument(Name, TwoNotes); }
  TQVNotice* Note(int ID) const { return static_cast<TQVNotice*>(AllData->FindByID(ID)); }
  void Select(int ID) const { ffTreeNotes->FocusNode(ffTreeNotes->NodeOfItem(Note(ID))); }
  QTextEdit* Edit() const { return Main->Editor->RichViewEdit1; }
  void Type(const QString& Text) const {
    Edit()->setFocus();
    Edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Edit(), Text);
  }
  static std::string Body(TQVNotice* Note) {
    const TQVParameter* p = Note->FindParameter("Note");
    return p ? p->Value : std::string();
  }
};

// A caption as it reads, without its accelerator mark.
QString Shown(const QString& Text) {
  QString shown;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&' && i + 1 < Text.size()) ++i;
    shown += Text[i];
  }
  return shown;
}

// Every menu of the program: the menu bar's titles, its menus with their submenus and the
// context menus; as lists of their entries' captions, with the menu's name first.
QList<QStringList> AllMenus(const TProgram& Program) {
  QList<QStringList> menus;
  QStringList titles{"menu bar"};
  for (QAction* title : Program.Main->menuBar()->actions())
    titles << title->text();
  menus << titles;
  QList<QMenu*> all = Program.Main->findChildren<QMenu*>();
  all << ffDMNote->NotesTreePopup << ffDMNote->TaskTreePopup;
  for (QMenu* menu : all) {
    if (menu == Program.Main->mmReopen) continue;
    QStringList entries{menu->objectName()};
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action) &&
          !action->text().isEmpty())
        entries << action->text();
    if (entries.size() > 1) menus << entries;
  }
  return menus;
}

// The texts of every window that the language switch must reach at once: the menu bar (with the
// editor's menus), the tools and help actions, a note action, the tree pages, the tasks tree's
// group text and the properties panel's tab.
QStringList VisibleTexts(const TProgram& Program) {
  QStringList texts;
  for (QAction* menu : Program.Main->menuBar()->actions())
    texts << Shown(menu->text());
  for (QAction* action : ffDMHelp->Action1())
    texts << Shown(action->text());
  texts << Shown(ffDMNote->acNoteNewSub->text());
  texts << Program.Main->TreeHost->Pager->tabText(0) << Program.Main->TreeHost->Pager->tabText(1);
  texts << ffTreeTasks->GroupText(0);
  texts << ffTreeProps->PagesNoteProps->tabText(0);
  return texts;
}

// Menu bar; tools and help actions; new sub-note; tree pages; undated tasks; properties tab.
const QStringList EnglishTexts = QString("File|Edit|Font|Paragraph|Format|Note|Tools|?|"
                                         "Options...|About...|Look for new version...|New Subnote|"
                                         "Notes|Tasks|Tasks without date|Task")
                                     .split('|');
const QStringList GermanTexts =
    QString::fromUtf8("Datei|Bearbeiten|Schrift|Absatz|Format|Notiz|Extras|?|"
                      "Einstellungen...|Über...|Nach neuer Version suchen...|Neue Unternotiz|"
                      "Notizen|Aufgaben|Aufgaben ohne Datum|Aufgabe")
        .split('|');

} // namespace

class TestMainWindow : public QObject {
  Q_OBJECT
private slots:
  void startsWithNewDocumentWithoutSettingsOrArguments() {
    TBoxAnswerer boxes;
    TProgram program;
    QCOMPARE(program.Main->windowTitle(), QString("Quillery - "));
    QVERIFY(AllData && AllData->FileName.empty());
    QVERIFY(!AllData->GetModified());
    QVERIFY(program.Main->CurrentNote != nullptr);
    QVERIFY(program.Edit()->isEnabled());
    QVERIFY(boxes.Texts().isEmpty());
    QStringList titles;
    for (QAction* menu : program.Main->menuBar()->actions())
      titles << Shown(menu->text());
    QCOMPARE(titles,
             (QStringList{"File", "Edit", "Font", "Paragraph", "Format", "Note", "Tools", "?"}));
    // The start-up sequence left its lines in the log window.
    QVERIFY(FormRecorder != nullptr);
  }

  void missingArgumentFileShowsOpenErrorThenNewDocument() {
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    TProgram program({}, false);
    const QString missing = program.HomePath("missing.qvx");
    program.Start({missing});
    QCOMPARE(boxes.Texts(), QStringList{"An error occurs opening the file."});
    QVERIFY(AllData->FileName.empty());
    QCOMPARE(program.Main->windowTitle(), QString("Quillery - "));
    QCOMPARE(Settings->LastFileList.IndexOf(missing.toStdString()), -1);
  }

  void vanishedRecentFileStartsNewDocumentSilently() {
    TBoxAnswerer boxes;
    TProgram program({}, false);
    const QString file = program.WriteTwoNotes("gone.qvx");
    // A first run leaves the file in the recent list.
    program.Start({file});
    QCOMPARE(QString::fromStdString(AllData->FileName), file);
    QVERIFY(program.Main->close());
    program.Stop();
    program.Start({});
    QCOMPARE(QString::fromStdString(AllData->FileName), file);
    QVERIFY(program.Main->close());
    program.Stop();
    QVERIFY(QFile::remove(file));
    program.Start({});
    QVERIFY(boxes.Texts().isEmpty());
    QVERIFY(AllData->FileName.empty());
  }

  void selectingAnotherNoteStoresTheEditedTextFirst() {
    TProgram program({}, false);
    program.Start({program.WriteTwoNotes("two.qvx")});
    program.Select(3);
    QCOMPARE(program.Main->CurrentNote, program.Note(3));
    QVERIFY(program.Edit()->toPlainText().contains("first body"));
    program.Type(" typed");
    QVERIFY(program.Edit()->document()->isModified());
    program.Select(4);
    QVERIFY(TProgram::Body(program.Note(3)).find("typed") != std::string::npos);
    QVERIFY(program.Edit()->toPlainText().contains("second body"));
    QVERIFY(!program.Edit()->document()->isModified());
    QVERIFY(AllData->GetModified());
  }

  void storeWhileBusyStoresNothing() {
    TProgram program({}, false);
    program.Start({program.WriteTwoNotes("two.qvx")});
    program.Select(3);
    const std::string before = TProgram::Body(program.Note(3));
    program.Type("x");
    {
      TBusyScope busy;
      PostEvent(TQVEvent(evStoreNote, nullptr));
    }
    QCOMPARE(TProgram::Body(program.Note(3)), before);
    QVERIFY(program.Edit()->document()->isModified());
    PostEvent(TQVEvent(evStoreNote, nullptr));
    QVERIFY(TProgram::Body(program.Note(3)) != before);
  }

  void noSelectionDisablesEditorAndQuickPrint() {
    TProgram program;
    PostEvent(TQVEvent(evItemSelected, nullptr));
    QVERIFY(program.Main->CurrentNote == nullptr);
    QVERIFY(!program.Edit()->isEnabled());
    QVERIFY(!program.Main->acFileQuickPrint->isEnabled());
    QVERIFY(program.Edit()->toPlainText().isEmpty());
  }

  void savePromptOnNew_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("hasName");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes saves, then new") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("no discards") << int(QMessageBox::No) << true << true;
    QTest::newRow("cancel keeps") << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("yes, save as cancelled, keeps") << int(QMessageBox::Yes) << false << false;
  }
  void savePromptOnNew() {
    QFETCH(int, answer);
    QFETCH(bool, hasName);
    QFETCH(bool, replaced);
    TProgram program({}, false);
    const QString file = program.WriteTwoNotes("two.qvx");
    program.Start({hasName ? file : QString()});
    TffMain::SetFileDialog([](const QString&, const QString&) { return QString(); });
    program.Select(3);
    program.Type("pending");
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::StandardButton(answer));
    program.Main->acFileNew->trigger();
    TffMain::SetFileDialog({});
    QCOMPARE(boxes.Texts(), QStringList{"The document was modified\nSave the document?"});
    QCOMPARE(AllData->FileName.empty(), replaced || !hasName);
    if (replaced)
      QVERIFY(!AllData->GetModified());
    else
      QVERIFY(AllData->GetModified());
    if (answer == QMessageBox::Yes && hasName) {
      TQVAllData saved;
      saved.LoadFromFile(file.toStdString());
      QVERIFY(TProgram::Body(static_cast<TQVNotice*>(saved.FindByID(3))).find("pending") !=
              std::string::npos);
    }
  }

  void failingSaveShowsErrorAndKeepsTheDocument() {
    TProgram program({}, false);
    const QString file = program.WriteTwoNotes("two.qvx");
    program.Start({file});
    program.Select(3);
    program.Type("pending");
    // The disk takes no data, so the save cannot write.
    TQVFileOperation::SetWriteFunction([](int, const void*, std::size_t) -> ssize_t {
      errno = EIO;
      return -1;
    });
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Yes);
    boxes.Expect(QMessageBox::Ok);
    program.Main->acFileNew->trigger();
    TQVFileOperation::SetWriteFunction(nullptr);
    QCOMPARE(boxes.Texts().size(), 2);
    QVERIFY(AllData->GetModified());
    QVERIFY(program.Main->CurrentNote == program.Note(3));
  }

  void saveAsXmlThenSaveWritesTheDataFileFormat() {
    TProgram program({}, false);
    program.Start({program.WriteTwoNotes("two.qvx")});
    const QString xml = program.HomePath("export.xml");
    TffMain::SetFileDialog(
        [xml](const QString& Kind, const QString&) { return Kind == "xml" ? xml : QString(); });
    program.Main->acFileSaveAsXML->trigger();
    TffMain::SetFileDialog({});
    QFile plain(xml);
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QVERIFY(plain.read(5) == "<?xml");
    plain.close();
    QCOMPARE(program.Main->windowTitle(), "Quillery - " + xml);
    QVERIFY(!QFile::exists(xml + ".bak"));
    program.Main->acFileSave->trigger();
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QCOMPARE(static_cast<unsigned char>(plain.read(1).at(0)), 0x78);
    // The compressed save keeps the previous file as its backup.
    QVERIFY(QFile::exists(xml + ".bak"));
  }

  void reopenOfADeletedFileDoesNothing() {
    TProgram program({}, false);
    const QString kept = program.WriteTwoNotes("kept.qvx");
    const QString gone = program.WriteTwoNotes("gone.qvx");
    program.Start({gone});
    program.Main->LoadFile(kept.toStdString());
    QVERIFY(QFile::remove(gone));
    TBoxAnswerer boxes;
    program.Main->ReopenClick(gone);
    QVERIFY(boxes.Texts().isEmpty());
    QCOMPARE(QString::fromStdString(AllData->FileName), kept);
  }

  void cancelAtCloseKeepsTheWindowAndWritesNoSettings() {
    TProgram program;
    program.Type("pending");
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Cancel);
    QVERIFY(!program.Main->close());
    QVERIFY(program.Main->isVisible());
    QVERIFY(!QFile::exists(program.SettingsFile()));
    boxes.Expect(QMessageBox::No);
    QVERIFY(program.Main->close());
    QVERIFY(QFile::exists(program.SettingsFile()));
  }

  // Typing alone is a change: every command that replaces or closes the document stores the
  // editor's text before it asks, so Yes with a cancelled Save as keeps the typing and abandons
  // the command.
  void typingSurvivesYesWithACancelledSaveAs_data() {
    QTest::addColumn<QString>("command");
    for (const char* command : {"exit", "new", "open", "reopen", "session end"})
      QTest::newRow(command) << QString(command);
  }
  void typingSurvivesYesWithACancelledSaveAs() {
    QFETCH(QString, command);
    TProgram program({}, false);
    const QString other = program.WriteTwoNotes("other.qvx");
    program.Start({});
    TffMain::SetFileDialog([other](const QString& Kind, const QString&) {
      return Kind == "open" ? other : QString();
    });
    program.Type("typed");
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Yes);
    if (command == "exit")
      program.Main->acFileExit->trigger();
    else if (command == "new")
      program.Main->acFileNew->trigger();
    else if (command == "open")
      program.Main->acFileOpen->trigger();
    else if (command == "reopen")
      program.Main->ReopenClick(other);
    else
      QVERIFY(!program.Main->EndSession(true));
    TffMain::SetFileDialog({});
    QCOMPARE(boxes.Texts(), QStringList{"The document was modified\nSave the document?"});
    QVERIFY(program.Main->isVisible());
    QVERIFY(AllData->FileName.empty());
    QVERIFY(AllData->GetModified());
    QVERIFY(TProgram::Body(program.Main->CurrentNote).find("typed") != std::string::npos);
    QVERIFY(!QFile::exists(program.SettingsFile()));
  }

  // The session's question counts for the close that ends the session; Cancel keeps it going,
  // and whatever is changed after an answer is asked about again.
  void sessionEndAsksOnce() {
    TProgram program;
    program.Type("typed");
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Cancel);
    QVERIFY(!program.Main->EndSession(true));
    boxes.Expect(QMessageBox::No);
    QVERIFY(program.Main->EndSession(true));
    QCOMPARE(boxes.Texts().size(), 2);
    // Without leave to ask there is nobody to answer: the session may end.
    QVERIFY(program.Main->EndSession(false));
    QCOMPARE(boxes.Texts().size(), 2);
    program.Type(" more");
    boxes.Expect(QMessageBox::Cancel);
    QVERIFY(!program.Main->close());
    QCOMPARE(boxes.Texts().size(), 3);
    boxes.Expect(QMessageBox::No);
    QVERIFY(program.Main->EndSession(true));
    QVERIFY(program.Main->close());
    QCOMPARE(boxes.Texts().size(), 4);
  }

  // Closing the main window ends the program, whatever other windows are open.
  void exitEndsTheProgramWithTheLogWindowOpen() {
    TProgram program;
    // Nothing left over from earlier tests may end the loop below.
    QCoreApplication::processEvents();
    QTimer::singleShot(0, program.Main, [&program] {
      program.Main->acShowLog->trigger();
      QVERIFY(FormRecorder->isVisible());
      program.Main->acFileExit->trigger();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!program.Main->isVisible());
  }

  void closingStartsTheDownloadedInstaller_data() {
    QTest::addColumn<bool>("startable");
    QTest::newRow("installer") << true;
    QTest::newRow("installer gone") << false;
  }
  void closingStartsTheDownloadedInstaller() {
    QFETCH(bool, startable);
    TProgram program;
    const QString installer = program.HomePath("setup.sh");
    if (startable) {
      QFile file(installer);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("#!/bin/sh\ntouch installed\n");
      file.close();
      file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What a completed download leaves for the close.
    WebupdateForm->RunAfterClose = true;
    WebupdateForm->RunAfterPath = installer;
    TBoxAnswerer boxes;
    QVERIFY(program.Main->close());
    if (startable) {
      QTRY_VERIFY(QFile::exists(program.HomePath("installed")));
      QVERIFY(boxes.Texts().isEmpty());
    } else {
      QCOMPARE(boxes.Texts(),
               QStringList{"The update program could not be started:\n" + installer});
    }
    // The settings were written first.
    QVERIFY(QFile::exists(program.SettingsFile()));
  }

  void searchWithTheTasksPageShownEndsAtAHit() {
    TProgram program({}, false);
    program.Start({program.WriteTwoNotes("two.qvx")});
    program.Select(3);
    ffTreeMain->ShowPage(1);
    // Both notes hold "body"; the editor does not show them while the tasks page is up.
    ffTreeMain->Edit1->setText("body");
    TBoxAnswerer boxes;
    ffDMNote->acNoteSearch->trigger();
    QVERIFY(boxes.Texts().isEmpty());
    QCOMPARE(ffTreeNotes->FocusedItem(), program.Note(4));
    ffDMNote->acNoteSearch->trigger();
    QCOMPARE(ffTreeNotes->FocusedItem(), program.Note(3));
  }

  void searchOnTheNotesPageWalksHitsThenSaysNoMore() {
    TProgram program({}, false);
    program.Start({program.WriteTwoNotes("two.qvx")});
    program.Select(3);
    ffTreeMain->Edit1->setText("SECOND");
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    // The caption of note 4 holds it: that note is selected and loaded.
    ffDMNote->acNoteSearch->trigger();
    QCOMPARE(program.Main->CurrentNote, program.Note(4));
    // Then its text, from the start: the editor selects the hit.
    ffDMNote->acNoteSearch->trigger();
    QCOMPARE(program.Edit()->textCursor().selectedText(), QString("second"));
    // Nothing further: the walk comes back and says so.
    ffDMNote->acNoteSearch->trigger();
    QCOMPARE(boxes.Texts(), QStringList{"No more items found"});
    QCOMPARE(program.Main->CurrentNote, program.Note(4));
  }

  // Margins, header, footer and the print dialog's choices set in one run are there in the next.
  void pageLayoutAndPrintChoicesAreRememberedAcrossRuns() {
    TProgram program;
    TQVPrintLayout& layout = QtPrinter()->Layout();
    // A first run keeps the defaults.
    QCOMPARE(layout.LeftMargin, 20.0);
    QCOMPARE(layout.Header.Text, std::string("- &p -"));
    layout.LeftMargin = 33;
    layout.BottomMargin = 7;
    layout.MirrorMargins = true;
    layout.Header.Text = "&p / &P";
    layout.Header.Align = paRight;
    layout.Header.FirstPage = false;
    layout.Footer.Text = "Foot";
    layout.Footer.Font.Name = "Courier";
    layout.Footer.Font.Size = 14;
    Settings->PrintSettings.Note.NoteSelection = 2;
    Settings->PrintSettings.Note.NoteTitle = true;
    Settings->PrintSettings.Note.NoteTitleFont.Size = 18;
    Settings->PrintSettings.PreviewMaximized = true;
    QVERIFY(program.Main->close());
    program.Stop();
    program.Start({});
    const TQVPrintLayout& again = QtPrinter()->Layout();
    QCOMPARE(again.LeftMargin, 33.0);
    QCOMPARE(again.TopMargin, 20.0);
    QCOMPARE(again.BottomMargin, 7.0);
    QVERIFY(again.MirrorMargins);
    QCOMPARE(again.Header.Text, std::string("&p / &P"));
    QCOMPARE(again.Header.Align, int(paRight));
    QVERIFY(!again.Header.FirstPage);
    QCOMPARE(again.Footer.Text, std::string("Foot"));
    QCOMPARE(again.Footer.Font.Name, std::string("Courier"));
    QCOMPARE(again.Footer.Font.Size, 14);
    QCOMPARE(Settings->PrintSettings.Note.NoteSelection, 2);
    QVERIFY(Settings->PrintSettings.Note.NoteTitle);
    QCOMPARE(Settings->PrintSettings.Note.NoteTitleFont.Size, 18);
    QVERIFY(Settings->PrintSettings.PreviewMaximized);
  }

  // The editor's Page setup runs the program's page setup, and the ruler follows the margins.
  void editorPageSetupIsTheProgramsAndMovesTheRuler() {
    TProgram program;
    TRvRuler* ruler = program.Main->Editor->RVRuler1;
    const QRect before = ruler->PartRect(TRvRuler::rpLeftMargin);
    QVERIFY(!before.isEmpty());
    TDialogAnswerer<TFormPageSetup> answer([](TFormPageSetup* Dialog) {
      Dialog->seLeft->setValue(60);
      Dialog->btnOK->click();
    });
    program.Main->Editor->Actions->rvActionPageSetup1->trigger();
    QCOMPARE(answer.Answered, 1);
    QCOMPARE(QtPrinter()->Layout().LeftMargin, 60.0);
    QVERIFY(ruler->PartRect(TRvRuler::rpLeftMargin).width() > before.width());
  }

  // Quick print stores the text being edited first and prints the current note alone.
  void quickPrintPrintsTheEditedTextOfTheCurrentNote() {
    TProgram program({}, false);
    program.Start({program.WriteTwoNotes("two.qvx")});
    program.Select(3);
    program.Type(" pending");
    const QString pdf = program.HomePath("quick.pdf");
    QtPrinter()->Printer().setOutputFormat(QPrinter::PdfFormat);
    QtPrinter()->Printer().setOutputFileName(pdf);
    program.Main->acFileQuickPrint->trigger();
    QVERIFY(TProgram::Body(program.Note(3)).find("pending") != std::string::npos);
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    QVERIFY(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // ("first" may come out with a ligature.)
    QVERIFY2(printed.contains("body pending"), qPrintable(printed));
    QVERIFY(!printed.contains("second body"));
  }

  // Each press goes on from the hit before: the shown note from the caret, then the notes
  // after it in tree order, collapsed ones too, wrapping round to the first.
  void searchWalksCaptionsAndTextsInTreeOrderAndWraps() {
    TProgram program({}, false);
    program.Start({program.WriteDocument("search.qvx", SearchNotes)});
    QCOMPARE(program.Main->CurrentNote, program.Note(5));
    ffTreeNotes->Tree->collapseAll();
    ffTreeMain->Edit1->setText("treasure");
    TBoxAnswerer boxes;
    const auto press = [&] {
      QTest::keyClick(ffTreeMain->Edit1, Qt::Key_Return);
      QVERIFY(!QApplication::overrideCursor());
    };
    // A caption hit: the note is shown, nothing in its text is selected.
    press();
    QCOMPARE(program.Main->CurrentNote, program.Note(7));
    QCOMPARE(program.Edit()->textCursor().selectedText(), QString());
    // Its text has none: on to the next note, whose text has two.
    press();
    QCOMPARE(program.Main->CurrentNote, program.Note(8));
    QCOMPARE(program.Edit()->textCursor().selectedText(), QString("TREASURE"));
    press();
    QCOMPARE(program.Main->CurrentNote, program.Note(8));
    QCOMPARE(program.Edit()->textCursor().selectedText(), QString("treasure"));
    QCOMPARE(program.Edit()->textCursor().blockNumber(), 1);
    // Round to the start, into the collapsed parent.
    press();
    QCOMPARE(program.Main->CurrentNote, program.Note(4));
    QCOMPARE(ffTreeNotes->FocusedItem(), program.Note(4));
    QCOMPARE(program.Edit()->textCursor().selectedText(), QString("Treasure"));
    press();
    QCOMPARE(program.Main->CurrentNote, program.Note(7));
    QVERIFY(boxes.Texts().isEmpty());
  }

  // Only a to z fold in captions: "ä" misses "ÄRGER", which "Ä" finds. A pass without a hit
  // says so once, in the program's language, and leaves the focus where it was.
  void searchFoldsOnlyAtoZInCaptionsAndSaysNoMore() {
    TProgram program({}, false);
    program.Start({program.WriteDocument("search.qvx", SearchNotes)});
    Language->Code = "DEU";
    ffDMNote->Localize();
    TBoxAnswerer boxes;
    ffTreeMain->Edit1->setText(QString::fromUtf8("ä"));
    ffDMNote->acNoteSearch->trigger();
    QCOMPARE(boxes.Texts(), QStringList{QString::fromUtf8("Keine weiteren Einträge gefunden.")});
    QCOMPARE(program.Main->CurrentNote, program.Note(5));
    ffTreeMain->Edit1->setText(QString::fromUtf8("Ä"));
    ffDMNote->acNoteSearch->trigger();
    QCOMPARE(program.Main->CurrentNote, program.Note(6));
    QCOMPARE(boxes.Texts().size(), 1);
  }

  // Without a note in the editor (the tasks page shows none) and with no notes at all, every
  // press still ends.
  void searchEndsWithoutCurrentNoteAndWithoutNotes() {
    TProgram program({}, false);
    program.Start({program.WriteDocument("search.qvx", SearchNotes)});
    ffTreeMain->ShowPage(1);
    QVERIFY(!program.Main->CurrentNote);
    TBoxAnswerer boxes;
    ffTreeMain->Edit1->setText("absent");
    ffDMNote->acNoteSearch->trigger();
    QCOMPARE(boxes.Texts(), QStringList{"No more items found"});
    // Text hits in two notes: the editor cannot select them, each press ends at the next one.
    ffTreeMain->Edit1->setText("treasure");
    for (const int id : {7, 8, 4, 7}) {
      ffDMNote->acNoteSearch->trigger();
      QCOMPARE(ffTreeNotes->FocusedItem(), program.Note(id));
    }
    QCOMPARE(boxes.Texts().size(), 1);

    program.Main->LoadFile(program.WriteDocument("empty.qvx", NoNotes).toStdString());
    QVERIFY(!ffTreeNotes->FirstNode());
    QVERIFY(!ffTreeNotes->FocusedNode());
    ffDMNote->acNoteSearch->trigger();
    QCOMPARE(boxes.Texts().size(), 2);
  }

  void optionsOkSwitchesEveryWindowToGerman() {
    TProgram program;
    QCOMPARE(VisibleTexts(program), EnglishTexts);
    QString page;
    TDialogAnswerer<TOptionsForm> options([&](TOptionsForm* Dialog) {
      page = Dialog->Pages->currentWidget()->objectName();
      Dialog->rbDEU->click();
      Dialog->btnOK->click();
    });
    ffDMHelp->acToolOption->trigger();
    QCOMPARE(options.Answered, 1);
    QCOMPARE(page, QString("TabGeneral"));
    QCOMPARE(Settings->Language, std::string("DEU"));
    QCOMPARE(Language->Code, std::string("DEU"));
    QCOMPARE(VisibleTexts(program), GermanTexts);

    // The dialogs opened afterwards speak German from the start.
    QString aboutCaption;
    TDialogAnswerer<TAboutForm> about([&](TAboutForm* Dialog) {
      aboutCaption = Dialog->windowTitle();
      Dialog->Button1->click();
    });
    ffDMHelp->acHelpAbout->trigger();
    QCOMPARE(about.Answered, 1);
    QCOMPARE(aboutCaption, QString::fromUtf8("Über..."));
    QString cancel, page1;
    TDialogAnswerer<TWebupdateForm> wizard([&](TWebupdateForm* Dialog) {
      cancel = Dialog->CancelButton->text();
      page1 = Dialog->PageControl1->currentWidget()->objectName();
      Dialog->reject();
    });
    ffDMHelp->acHelpUpdate->trigger();
    QCOMPARE(wizard.Answered, 1);
    QCOMPARE(cancel, QString("Abbrechen"));
    QCOMPARE(page1, QString("TabSheet1"));
  }

  void atTheFirstStartSizeNothingIsHidden_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("English") << QByteArray("ENG");
    QTest::newRow("German") << QByteArray("DEU");
  }
  // 800 x 600: every tool bar button is shown, none behind an overflow arrow, and every tab of
  // the properties panel is in view, none behind scroll arrows, the longer texts shortened
  // evenly.
  void atTheFirstStartSizeNothingIsHidden() {
    QFETCH(QByteArray, language);
    TProgram program;
    Settings->Language = language.toStdString();
    Language->Code = Settings->Language;
    LocalizeForms();
    program.Main->resize(800, 600);
    if (!ffDMNote->acNoteShowProps->isChecked()) ffDMNote->acNoteShowProps->trigger();
    QTRY_VERIFY(ffTreeProps->PagesNoteProps->isVisible());
    QApplication::processEvents();
    for (QToolBar* bar : program.Main->findChildren<QToolBar*>()) {
      if (!bar->isVisible()) continue;
      for (QAction* action : bar->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        QWidget* button = bar->widgetForAction(action);
        QVERIFY2(button && button->isVisible() && bar->rect().contains(button->geometry()),
                 qPrintable(bar->objectName() + ": " + action->objectName()));
      }
      for (QWidget* overflow : bar->findChildren<QWidget*>("qt_toolbar_ext_button"))
        QVERIFY2(!overflow->isVisible(), qPrintable(bar->objectName()));
    }
    auto* tabs = qobject_cast<TQVEvenTabBar*>(ffTreeProps->PagesNoteProps->tabBar());
    QVERIFY(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
      const QString text = tabs->tabText(i);
      // In full view: inside the bar, and the bar not cut off by the panel around it.
      QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(text));
      QVERIFY2((QRegion(tabs->tabRect(i)) - tabs->visibleRegion()).isEmpty(), qPrintable(text));
      // A shortened text keeps its full form in the tip.
      QCOMPARE(tabs->tabToolTip(i), text);
      // Shortened evenly: a tab whose text is cut is no narrower than any other.
      if (tabs->ShownText(i) == text) continue;
      for (int j = 0; j < tabs->count(); ++j)
        QVERIFY2(tabs->tabRect(j).width() <= tabs->tabRect(i).width() + 2,
                 qPrintable(text + " shortened beside " + tabs->tabText(j)));
    }
    for (QWidget* arrow : tabs->findChildren<QToolButton*>())
      QVERIFY(!arrow->isVisible());
  }

  // Narrower still, the texts that do not fit an even share are shortened alike, all in view;
  // wider again, they come back in full.
  void tabsShareANarrowPanelEvenly_data() {
    QTest::addColumn<double>("room"); // of what the tabs take with the style's margins
    QTest::addColumn<bool>("cut");
    QTest::newRow("room for all") << 1.2 << false;
    QTest::newRow("narrower margins") << 0.9 << false;
    QTest::newRow("texts shortened") << 0.6 << true;
  }
  void tabsShareANarrowPanelEvenly() {
    QFETCH(double, room);
    QFETCH(bool, cut);
    QWidget panel;
    auto* pages = new TQVEvenTabWidget(&panel);
    for (const char* text : {"Aufgabe", "Schrift", "Icons", "Informationen"})
      pages->addTab(new QWidget, text);
    panel.resize(1000, 200);
    pages->resize(1000, 200);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* tabs = static_cast<TQVEvenTabBar*>(pages->tabBar());
    const int full = tabs->sizeHint().width();
    const int width = int(full * room);
    pages->resize(width, 200);
    QTRY_VERIFY(tabs->width() <= width);
    bool shortened = false;
    for (int i = 0; i < tabs->count(); ++i) {
      QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
      if (tabs->ShownText(i) == tabs->tabText(i)) continue;
      shortened = true;
      for (int j = 0; j < tabs->count(); ++j)
        QVERIFY(tabs->tabRect(j).width() <= tabs->tabRect(i).width() + 2);
    }
    QCOMPARE(shortened, cut);
    pages->resize(1000, 200);
    QTRY_COMPARE(tabs->sizeHint().width(), full);
    for (int i = 0; i < tabs->count(); ++i)
      QCOMPARE(tabs->ShownText(i), tabs->tabText(i));
  }

  void optionsCancelChangesNoText() {
    TProgram program;
    TDialogAnswerer<TOptionsForm> options([](TOptionsForm* Dialog) {
      Dialog->rbDEU->click();
      Dialog->cbBackup->click();
      Dialog->btnCancel->click();
    });
    const bool backup = Settings->MakeBackup;
    ffDMHelp->acToolOption->trigger();
    QCOMPARE(options.Answered, 1);
    QCOMPARE(Settings->Language, std::string("ENG"));
    QCOMPARE(Settings->MakeBackup, backup);
    QCOMPARE(Language->Code, std::string("ENG"));
    QCOMPARE(VisibleTexts(program), EnglishTexts);
  }

  // In both languages every entry of every menu has a letter of its own, taken from the caption
  // that the language document gives; the recent files keep their exact paths.
  void everyMenuHasDistinctAccelerators() {
    TProgram program({}, false);
    const QString file = program.WriteTwoNotes("R&D.qvx");
    program.Start({file});
    program.Main->mmFileClick();
    QCOMPARE(program.Main->mmReopen->actions().at(0)->text(), QString(file).replace("&", "&&"));
    for (const char* code : {"ENG", "DEU", "ENG"}) {
      Language->Code = code;
      LocalizeForms();
      const QList<QStringList> menus = AllMenus(program);
      QVERIFY(menus.size() > 10);
      for (const QStringList& menu : menus) {
        QSet<QString> keys;
        for (const QString& caption : menu.mid(1)) {
          const QString key = QKeySequence::mnemonic(caption).toString();
          QVERIFY2(!key.isEmpty() && !keys.contains(key),
                   qPrintable(code + (": " + menu.join(" | "))));
          keys.insert(key);
        }
      }
    }
    QCOMPARE(program.Main->mmFile->title(), QString("&File"));
    QCOMPARE(Shown(ffDMNote->acNoteShowProps->text()), QString("Note properties"));
  }

  // Alt and the letter open the menu from the editor and type nothing there.
  void altLetterOpensTheMenuNotTheEditor_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("key");
    QTest::newRow("English, Alt+F") << "ENG" << int(Qt::Key_F);
    QTest::newRow("German, Alt+D") << "DEU" << int(Qt::Key_D);
  }
  void altLetterOpensTheMenuNotTheEditor() {
    QFETCH(QString, code);
    QFETCH(int, key);
    TProgram program;
    Language->Code = code.toStdString();
    LocalizeForms();
    program.Main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(program.Main));
    program.Edit()->setFocus();
    const QString before = program.Edit()->toPlainText();
    QTest::keyClick(program.Edit(), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), program.Main->mmFile);
    program.Main->mmFile->close();
    QCOMPARE(program.Edit()->toPlainText(), before);
    QVERIFY(!program.Edit()->document()->isModified());
  }

  // The tree panel keeps the width the user gave it, in either language, and that is the width
  // written at close.
  void languageSwitchKeepsTheTreeWidth() {
    TProgram program;
    QTest::qWait(50);
    const int width = program.Main->LeftPanel->width();
    QCOMPARE(width, Settings->NoteTreeSettings.TreeWidth);
    for (const char* code : {"DEU", "ENG", "DEU"}) {
      Language->Code = code;
      LocalizeForms();
      QTest::qWait(50);
      QCOMPARE(program.Main->LeftPanel->width(), width);
    }
    QVERIFY(program.Main->close());
    QCOMPARE(Settings->NoteTreeSettings.TreeWidth, width);
  }

  // Dates speak the program's language, not the system's: the tasks groups, the information
  // window, the properties panel and its date picker, also right after a language switch.
  void datesFollowTheProgramsLanguage() {
    TProgram program({}, false);
    program.Start({program.WriteDocument("task.qvx", TaskNote)});
    program.Select(3);
    TDateTime due;
    EncodeDateTime(2026, 12, 13, 9, 0, 0, 0, due);
    const auto texts = [&] {
      TMyInfoForm* info = ShowNoteInfo(program.Note(3), program.Main);
      const QString memo = info->M()->toPlainText();
      info->close();
      return QStringList{ffTreeTasks->GroupText(due), memo, ffTreeProps->lblCreateDate->text(),
                         ffTreeProps->dtDate->DisplayText()};
    };
    for (const char* code : {"DEU", "ENG", "DEU"}) {
      Language->Code = code;
      LocalizeForms();
      const QStringList shown = texts();
      if (QString(code) == "DEU") {
        QCOMPARE(shown[0], QString("Aufgaben am 13.12.2026 09:00:00"));
        QVERIFY2(shown[1].contains("\tCreateDate=01.03.2024\n"), qPrintable(shown[1]));
        QCOMPARE(shown[2], QString("01.03.2024"));
        QCOMPARE(shown[3], QString("13.12.2026"));
      } else {
        // Whichever English the system has, never the German forms.
        QVERIFY(shown[0].startsWith("Tasks on "));
        for (const QString& text : shown)
          QVERIFY2(!text.contains("13.12.") && !text.contains("01.03."), qPrintable(text));
      }
    }
  }

  // A click on a link to a note selects it; once the note is gone the link is struck through
  // and a click says so.
  void noteLinkClickSelectsItsNoteOrSaysItIsGone() {
    TProgram program({}, false);
    program.Start({program.WriteDocument("links.qvx", LinkNotes)});
    program.Select(3);
    TBoxAnswerer boxes;
    const auto [point, target] = FirstLink(program.Edit());
    QCOMPARE(target, QString("quillery://note/4"));
    QCOMPARE(PixelsOf(program.Edit(), RvBrokenLinkColor), 0);
    QCOMPARE(RvLinkToolTip(target), QString("B"));
    QTest::mouseClick(program.Edit()->viewport(), Qt::LeftButton, {}, point);
    QTRY_COMPARE(ffTreeNotes->FocusedItem(), program.Note(4));

    program.Select(3);
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(4));
    QVERIFY(PixelsOf(program.Edit(), RvBrokenLinkColor) > 0);
    QCOMPARE(RvLinkToolTip(target), QString("This note no longer exists."));
    QTest::mouseClick(program.Edit()->viewport(), Qt::LeftButton, {},
                      FirstLink(program.Edit()).first);
    QTRY_COMPARE(boxes.Texts(), QStringList{"The note this link points to no longer exists."});
    QCOMPARE(ffTreeNotes->FocusedItem(), program.Note(3));
    Commander->Undo();
    QTRY_COMPARE(PixelsOf(program.Edit(), RvBrokenLinkColor), 0);
  }

  // A link to a note in the trash says so; a click offers to restore it, and Yes brings it
  // back and goes to it.
  void noteLinkToATrashedNoteOffersItsRestore() {
    TProgram program({}, false);
    program.Start({program.WriteDocument("links.qvx", LinkNotes)});
    program.Select(3);
    TffTreeTrash::TrashNotes({4});
    QVERIFY(IsInTrash(*AllData->FindByID(4)));
    const auto [point, target] = FirstLink(program.Edit());
    QCOMPARE(RvLinkToolTip(target), QString("This note is in the trash."));
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::No);
    QTest::mouseClick(program.Edit()->viewport(), Qt::LeftButton, {}, point);
    QTRY_COMPARE(boxes.Texts(), QStringList{"The note this link points to is in the trash. "
                                            "Restore it and go to it?"});
    QVERIFY(IsInTrash(*AllData->FindByID(4)));
    QCOMPARE(ffTreeNotes->FocusedItem(), program.Note(3));
    boxes.Expect(QMessageBox::Yes);
    QTest::mouseClick(program.Edit()->viewport(), Qt::LeftButton, {},
                      FirstLink(program.Edit()).first);
    QTRY_COMPARE(boxes.Texts().size(), 2);
    QVERIFY(!IsInTrash(*AllData->FindByID(4)));
    QTRY_COMPARE(ffTreeNotes->FocusedItem(), program.Note(4));
  }

  // "Copy link to note" pastes as a link; the picker of "Link to note..." narrows the notes as
  // one types and inserts a link to the chosen one.
  void copiedAndPickedNoteLinksBecomeLinks() {
    TProgram program({}, false);
    program.Start({program.WriteDocument("links.qvx", LinkNotes)});
    program.Select(4);
    ffDMNote->acNoteCopyLink->trigger();
    program.Select(5);
    program.Edit()->setFocus();
    program.Edit()->paste();
    QCOMPARE(FirstLink(program.Edit()).second, QString("quillery://note/4"));
    QCOMPARE(program.Edit()->toPlainText(), QString("B"));

    program.Edit()->moveCursor(QTextCursor::End);
    TDialogAnswerer<TRvNoteLinkDialog> picker([](TRvNoteLinkDialog* Dialog) {
      QTest::keyClicks(Dialog->edFilter, "a");
      QCOMPARE(Dialog->lvNotes->model()->rowCount(), 1);
      QCOMPARE(Dialog->ChosenID(), 3);
      Dialog->accept();
    });
    program.Main->Editor->acInsertNoteLink->trigger();
    QCOMPARE(picker.Answered, 1);
    QCOMPARE(program.Edit()->toPlainText(), QString("BA"));
    program.Select(3);
    const std::string body = TProgram::Body(program.Note(5));
    QVERIFY(body.find("quillery://note/4") != std::string::npos);
    QVERIFY(body.find("quillery://note/3") != std::string::npos);
  }

  // The properties panel lists the notes that link to the selected one and goes to them; the
  // delete question counts them.
  void backlinksGoToTheirNotesAndTheDeleteQuestionCountsThem() {
    TProgram program({}, false);
    program.Start({program.WriteDocument("links.qvx", LinkNotes)});
    program.Select(4);
    ffTreeProps->PagesNoteProps->setCurrentWidget(ffTreeProps->TabInfo);
    QCOMPARE(ffTreeProps->lwBacklinks->count(), 1);
    QCOMPARE(ffTreeProps->lwBacklinks->item(0)->text(), QString("A"));
    program.Select(5);
    QCOMPARE(ffTreeProps->lwBacklinks->item(0)->text(), QString("No note links to this note."));
    program.Select(4);
    emit ffTreeProps->lwBacklinks->itemClicked(ffTreeProps->lwBacklinks->item(0));
    QCOMPARE(ffTreeNotes->FocusedItem(), program.Note(3));
    // A linking note without a caption is named all the same.
    program.Note(3)->GetParameter("Caption")->SetValue("");
    program.Select(5);
    program.Select(4);
    QCOMPARE(ffTreeProps->lwBacklinks->item(0)->text(), QString("(no caption)"));

    program.Select(4);
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::No);
    ffDMNote->acNoteDelete->trigger();
    QCOMPARE(boxes.Texts(), QStringList{"Do you want to delete this Note?\n\nOne other note links "
                                        "to this note or its sub-notes."});
    QVERIFY(program.Note(4));
  }

  // Back and Forward walk the selections of both trees as a browser walks pages; a new
  // selection after going back drops the steps ahead.
  void backAndForwardWalkTheSelectionsOfBothTrees() {
    TProgram program({}, false);
    program.Start({program.WriteDocument("links.qvx", LinkNotes)});
    program.Main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(program.Main));
    program.Select(3);
    program.Select(4);
    ffTreeMain->ShowPage(1);
    ffTreeTasks->FocusNode(ffTreeTasks->NodeOfItem(program.Note(5)));
    const auto at = [&](int Page, int ID) {
      const TffTreeBase* tree = Page == 1 ? static_cast<TffTreeBase*>(ffTreeTasks)
                                          : static_cast<TffTreeBase*>(ffTreeNotes);
      return ffTreeMain->Pager->currentIndex() == Page && tree->FocusedItem() == program.Note(ID);
    };
    QVERIFY(at(1, 5));
    QTest::keyClick(program.Main, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(at(0, 4));
    ffDMNote->acNoteBack->trigger();
    QVERIFY(at(0, 3));
    QTest::keyClick(program.Main, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(at(0, 4));
    QVERIFY(ffDMNote->acNoteForward->isEnabled());
    ffDMNote->acNoteForward->trigger();
    QVERIFY(at(1, 5));
    QVERIFY(!ffDMNote->acNoteForward->isEnabled());
    ffDMNote->acNoteBack->trigger();
    ffDMNote->acNoteBack->trigger();
    QVERIFY(at(0, 3));
    program.Select(5);
    QVERIFY(!ffDMNote->acNoteForward->isEnabled());
    ffDMNote->acNoteBack->trigger();
    QVERIFY(at(0, 3));
  }

  void shiftF7ShowsTheLogWithOrWithoutCtrl() {
    TProgram program;
    program.Main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(program.Main));
    for (const auto modifiers : {Qt::KeyboardModifiers(Qt::ShiftModifier),
                                 Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
      FormRecorder->hide();
      QTest::keyClick(program.Main, Qt::Key_F7, modifiers);
      QVERIFY(FormRecorder->isVisible());
    }
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
