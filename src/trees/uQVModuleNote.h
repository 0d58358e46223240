// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note actions: every user command on notes, one QAction each, shared by the menus, the
// tool bars and the two popup menus of the trees. The module keeps their enabled states right
// and turns them into commands.

#include "core/uQVEventFIFO.h"
#include "trees/uQVNoteHistory.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class TQVBaseItem;
class TffTreeMain;

class TffDMNote : public QObject, public IEvent {
  Q_OBJECT
public:
  explicit TffDMNote(QObject* Parent = nullptr);
  ~TffDMNote() override;

  QAction* acNoteNewMain = nullptr;
  QAction* acNoteNewSub = nullptr;
  QAction* acNoteDelete = nullptr;
  QAction* acNoteMoveUp = nullptr;
  QAction* acNoteMoveDown = nullptr;
  QAction* acNoteMoveLeft = nullptr;
  QAction* acNoteMoveRight = nullptr;
  QAction* acNoteExpandALL = nullptr;
  QAction* acNoteCollapseAll = nullptr;
  QAction* acNoteCopy = nullptr;
  QAction* acNotePaste = nullptr;
  QAction* acNoteShowProps = nullptr;
  QAction* acNoteUndo = nullptr;
  QAction* acNoteRedo = nullptr;
  QAction* acNoteSearch = nullptr;
  QAction* acNoteDone = nullptr;
  QAction* acNoteGoto = nullptr;
  // "Copy link to note": a link to the focused note onto the clipboard, as rich text.
  QAction* acNoteCopyLink = nullptr;
  // Back and Forward through the notes selected in either tree (Alt+Left, Alt+Right).
  QAction* acNoteBack = nullptr;
  QAction* acNoteForward = nullptr;
  TQVNoteHistory History;
  // Find all: every note that holds the find box's text, in a list (FindAllRequested).
  QAction* acNoteFindAll = nullptr;
  // "Cut": the selected notes move to where they are pasted next in this document (Ctrl+X in
  // the tree); drawn as cut until then.
  QAction* acNoteCut = nullptr;

  // The context menus of the notes tree and of the tasks tree; owned by the module.
  QMenu* NotesTreePopup = nullptr;
  QMenu* TaskTreePopup = nullptr;

  // Module texts, set by Localize.
  QString DeleteNoteQuestion = QStringLiteral("Do you want to delete this Note?");
  QString NoMoreItemsText = QStringLiteral("No more items found");
  // Added to the delete question when other notes link into what goes; %1 is their number.

  // The tests of the find box's text against a caption and a note's RTF body. They belong to
  // the search, which the program supplies at start; the module only walks the tree. Without
  // them nothing matches.
  std::function<bool(std::string_view Caption, std::string_view FindText)> CaptionContains;
  std::function<bool(std::string_view Rtf, const QString& FindText)> TextContains;

  // Every action, in the order of the table of actions.
  QList<QAction*> Actions() const;

  void SetTreeHost(TffTreeMain* Host);
  TffTreeMain* TreeHost() const { return FTreeHost; }
  void Localize();
  void RegisterListener();
  void HandleEvent(TQVEvent& Event) override;
  void UpdateActionStates();
  // Continues the note search with the notes after the focused one, in tree order, wrapping
  // round; each note is tested at most once.
  void SearchNext();

  void acNoteNewMainExecute();
  void acNoteNewSubExecute();
  void acNoteDeleteExecute();
  void acNoteMoveUpExecute();
  void acNoteMoveDownExecute();
  void acNoteMoveLeftExecute();
  void acNoteMoveRightExecute();
  void acNoteExpandALLExecute();
  void acNoteCollapseAllExecute();
  void acNoteCopyExecute();
  void acNotePasteExecute();
  void acNoteShowPropsExecute();
  void acNoteUndoExecute();
  void acNoteRedoExecute();
  void acNoteSearchExecute();
  void acNoteDoneExecute();
  void acNoteGotoExecute();
  void acNoteCopyLinkExecute();
  void acNoteBackExecute();
  void acNoteForwardExecute();
  // The delete question for Item: how many notes elsewhere link to it or below it, if any.
  QString DeleteQuestion(const TQVBaseItem& Item) const;
  void acNoteFindAllExecute();
  void acNoteCutExecute();
  // Moves the notes with these identifiers into the trash as one step (a note below another one
  // goes with it); when they are every top-level note, the first stays, as a document keeps one
  // note.
  void DeleteNotes(const std::vector<std::int32_t>& IDs);
  // IDs less the first top-level note when they hold every one: a document keeps a note.
  std::vector<std::int32_t> DeletableNotes(const std::vector<std::int32_t>& IDs) const;
  // The delete question for several notes: their number, and how many notes elsewhere link
  // into them.
  QString DeleteQuestion(const std::vector<TQVBaseItem*>& Notes) const;
  QString DeleteNotesQuestion = QStringLiteral("Do you want to delete these %1 notes?");
  QString PasteIntoCutText =
      QStringLiteral("Notes cannot be pasted into themselves or their own sub-notes.");

  // The text of a copied note as the clipboard holds it, checked and without identifiers;
  // empty when it is not one note in the program's form.
  static std::string CleanClipboardNote(const QByteArray& Data);

signals:
  // Find all for the find box's text, which is not empty; the program lists the notes.
  void FindAllRequested(const QString& Text);

private:
  TffTreeMain* FTreeHost = nullptr;
  // Set while the notes are walked: a walk requested from inside it ends the press.
  bool FSearching = false;
  // Set while Back or Forward selects a note: that selection is no new step.
  bool FGoing = false;
  void GoTo(const TQVHistoryPlace& Place);
  // The token of the last cut on the clipboard: a paste moves the cut notes only while the
  // clipboard still holds that cut.
  QByteArray FCutToken;
  // The cut notes in tree order, as they were cut.
  std::vector<std::int32_t> FCutOrder;
  // Puts Notes on the clipboard (one note as always, several as one block); Cut marks it.
  void PutOnClipboard(const std::vector<TQVBaseItem*>& Notes, bool Cut);
  // A paste of the cut notes under Parent; false when the clipboard holds no cut of this
  // document's notes.
  bool PasteCut(TQVBaseItem& Parent);

  QAction* MakeAction(const char* Name, const char* Category, int Image,
                      void (TffDMNote::*Handler)());
  void CreateNote(int ParentID);
  void MoveUpDown(int Direction);
  QString FindText() const;
};

// The application's note actions; nullptr while there are none.
extern TffDMNote* ffDMNote;
