// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trash page beside Notes and Tasks: the deleted notes in a list, with where each was and
// when it was deleted, sortable by each; Restore, Delete permanently and Empty trash as
// buttons, context menu and keys. A page rather than a row at the end of the notes tree: the
// notes tree's every action (rename, new sub-note, drag and drop, move) stays one on live
// notes, and a list has room for the place and the date and sorts by them.
// It also gives the notes tree its Delete (into the trash) and Shift+Delete (for good) keys.

#include "core/uQVEventFIFO.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolButton;
class QTreeWidget;
class TQVBaseItem;
class TffTreeNotes;

class TffTreeTrash : public QWidget, public IEvent {
  Q_OBJECT
public:
  explicit TffTreeTrash(QWidget* Parent = nullptr);
  ~TffTreeTrash() override;

  // The columns of the list.
  enum { colNote, colWhere, colDeleted };
  QTreeWidget* List = nullptr;
  QToolButton* RestoreButton = nullptr;
  QToolButton* DeleteButton = nullptr;
  QToolButton* EmptyButton = nullptr;
  QAction* acTrashRestore = nullptr;
  QAction* acTrashDelete = nullptr;
  QAction* acTrashEmpty = nullptr;
  QMenu* Popup = nullptr;
  // The text of the current row's note, read-only: a look before restoring it.
  QPlainTextEdit* Preview = nullptr;

  // Texts, set by Localize.
  QString DeleteQuestion =
      QStringLiteral("Delete the selected notes permanently? They cannot be restored.");
  QString DeleteLiveQuestion = QStringLiteral(
      "Delete this note permanently, without keeping it in the trash? It cannot be restored.");
  QString EmptyQuestion =
      QStringLiteral("Empty the trash? Every note in it is deleted permanently.");
  // The caption a trash made by a delete gets.
  QString TrashCaption = QStringLiteral("Trash");

  // The document whose trash is shown: its notes' root, or nullptr.
  void SetRoot(TQVBaseItem* Root);
  void Detach() { SetRoot(nullptr); }
  // Adds the notes tree's Delete and Shift+Delete keys (once the notes tree exists).
  void AttachNotesTree(TffTreeNotes* Notes);
  void Localize();
  void HandleEvent(TQVEvent& Event) override;
  // The list follows the document after every change, once the event loop is idle; this brings
  // it up to date now.
  void Sync();
  // How many notes lie directly in the trash.
  int Count() const;
  // The identifiers of the selected rows' notes.
  std::vector<std::int32_t> SelectedIDs() const;
  // Selects the row of the note with this identifier; false when there is none.
  bool SelectNote(std::int32_t ID);

  void RestoreSelected();
  // Each asks first; No changes nothing.
  void DeleteSelected();
  void EmptyTrash();
  // The trash page comes to the front with the row of the deleted note that holds Note (Note
  // itself, or its ancestor) selected; false when Note is not in the trash.
  bool ShowNote(const TQVBaseData& Note);
  // A link to a note in the trash was followed: the user is asked whether to restore the
  // deleted note that holds it; Yes restores it and goes to the note. False when the note is
  // not in the trash.
  bool OfferRestore(std::int32_t ID);
  // The text a link's tool tip and question use.
  QString InTrashText = QStringLiteral("This note is in the trash.");
  QString RestoreLinkQuestion =
      QStringLiteral("The note this link points to is in the trash. Restore it and go to it?");
  // Shift+Delete in the notes tree: the selected notes (or the focused one) go for good, after
  // the question, as one step.
  void DeleteNotesForGood();
  // Delete in the notes tree or the Note menu: the note goes into the trash, one step.
  static void TrashNotes(const std::vector<std::int32_t>& IDs);

signals:
  // After the list was rebuilt with Count notes.
  void CountChanged(int Count);

private:
  TQVBaseItem* FRoot = nullptr;
  QTimer* FSyncTimer = nullptr;
  bool FDirty = true;
  void MarkDirty();
  void UpdateActions();
  void ShowPreview();
};

// The application's trash page; nullptr while there is none.
extern TffTreeTrash* ffTreeTrash;
