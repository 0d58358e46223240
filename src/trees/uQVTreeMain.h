// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tree host on the left of the main window: a find box, the pages of the notes tree and
// the tasks tree, the properties panel below them, and the template of the Note menu. It
// decides which tree is the active one and announces the selection of the page shown.

#include "core/uQVEventFIFO.h"

#include <QWidget>

class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class TQVBaseItem;
class TQVEvent;

class TffTreeMain : public QWidget, public IEvent {
  Q_OBJECT
public:
  explicit TffTreeMain(QWidget* Parent = nullptr);
  ~TffTreeMain() override;

  QWidget* Panel1 = nullptr;
  // The find box.
  QLineEdit* Edit1 = nullptr;
  // Bound to the note actions' search.
  QToolButton* Button1 = nullptr;
  // Bound to the note actions' Find all.
  QToolButton* Button2 = nullptr;
  QTabWidget* Pager = nullptr;
  QWidget* NotesSheet = nullptr;
  QWidget* TaskSheet = nullptr;
  // The tags page (the tags window, TffTreeTags); the notes tree stays the active tree.
  QWidget* TagsSheet = nullptr;
  // The trash page (trees/uQVTreeTrash.h), made with the host.
  QWidget* TrashSheet = nullptr;
  // The template of the Note menu; never shown itself.
  QMenu* mmNote = nullptr;

  // Places the two tree windows and the tags window on their pages and shows the notes page.
  // Once at start, after the note actions, the notes tree and the tasks tree exist.
  void EmbedTrees();
  // Places the properties panel under the pages.
  void EmbedProps(QWidget* Panel);
  // Hands a loaded document's root to both trees and the tags page.
  void SetRoot(TQVBaseItem* Root);
  // Empties both trees before the document they show is destroyed, and announces that no
  // note is selected.
  void Detach();
  // IEvent, registered while the window lives, as every listener is: only evGotoItem is
  // handled (the notes page shows the note).
  void HandleEvent(TQVEvent& Event) override;
  // Replaces the entries of Target by the template's; they share the note actions, so they
  // follow later caption changes.
  void CopyNoteMenu(QMenu* Target);
  void Localize();
  void NoteDone();
  // Before the visible page changes (by the user): the editor's text goes into the note.
  void PagerChanging();
  // After the visible page changed: that page's tree becomes the active one and its
  // selection is announced.
  void PagerChange();
  // Shows a page from code, with the page-change handling (0 notes, 1 tasks, 2 tags, 3 trash).
  void ShowPage(int Page);
  // The find box's key handling; true when the key was swallowed (Enter searches, Shift+Enter
  // finds all).
  bool Edit1KeyPress(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // The trash page's tab: its name with the number of notes in the trash.
  void ShowTrashCount(int Count);
  // Set while the page is changed from code, which runs its handling explicitly.
  int FQuiet = 0;
  void BuildNoteMenu();
};

// The application's tree host; nullptr while there is none.
extern TffTreeMain* ffTreeMain;
