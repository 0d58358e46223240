// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Tags" page beside the notes and the tasks: every tag of the document with its count,
// and the notes of the chosen tag (caption and path); a click or Enter on a note shows it in
// the notes tree. A tag is renamed (F2) or removed (Delete, after a question) in every note, one
// step of undo each. The page follows the document through its tag index.

#include "model/uQVTagIndex.h"

#include <QWidget>

class QAction;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QListWidget;
class QListWidgetItem;
class TQVBaseData;

class TffTreeTags : public QWidget {
  Q_OBJECT
public:
  explicit TffTreeTags(QWidget* Parent = nullptr);
  ~TffTreeTags() override;

  // The index of the document shown, also the source of the tags field's completion.
  TQVTagWatch Watch;
  QSplitter* Splitter = nullptr;
  // A row per tag: "name (count)"; the name in Qt::UserRole.
  QListWidget* lwTags = nullptr;
  // A row per note of the chosen tag, in tree order: caption, path; the identifier in
  // Qt::UserRole.
  QTreeWidget* tvTagNotes = nullptr;
  QMenu* pmTags = nullptr;
  QAction* acTagRename = nullptr;
  QAction* acTagRemove = nullptr;

  // The document's root (nullptr: none): the index is built anew.
  void SetRoot(const TQVBaseData* Root);
  void Localize();
  // Fills the lists again when the index changed since they were filled. Runs by itself as
  // soon as the event loop is free after a change, and when the page is shown.
  void UpdateView();
  // The chosen tag's name; empty when none is chosen.
  QString CurrentTag() const;
  // Chooses the row of the tag with Name's key; false when the document has no such tag.
  bool ChooseTag(const QString& Name);
  // The commands, without questions; nothing when there is nothing to change.
  void RenameTag(const QString& From, const QString& To);
  void RemoveTag(const QString& Name);
  // The chosen tag renamed after asking for the new name, removed after a question.
  void AskRenameTag();
  void AskRemoveTag();

private:
  std::uint64_t FShownRevision = ~std::uint64_t(0);
  bool FScheduled = false;
  void Schedule();
  void FillNotes();
  void NoteActivated(QTreeWidgetItem* Row);
  void UpdateActions();

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The application's tags page; nullptr while there is none.
extern TffTreeTags* ffTreeTags;
