// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog at start that offers the unsaved work of earlier runs: one row per recovery
// journal (the document or "untitled", the time of its last change, its number of notes; a
// warning sign where its file changed on disk since), what to know about the selected one, and
// Restore, Discard and Later. Discard removes the selected journal after asking; Restore closes the
// dialog with the selected row chosen; Later closes it and keeps every journal for the next start.

#include "safety/uQVRecoveryList.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class TRecoveryDialog : public QDialog {
  Q_OBJECT
public:
  TRecoveryDialog(std::vector<TQVJournalEntry> Entries, QWidget* Parent = nullptr);

  QLabel* Intro;
  QTreeWidget* List;
  QLabel* Remark;
  QPushButton* btnRestore;
  QPushButton* btnDiscard;
  QPushButton* btnLater;

  // The journals still offered, in the order of the rows.
  const std::vector<TQVJournalEntry>& Entries() const { return FEntries; }
  // The journal of the selected row, or nullptr.
  const TQVJournalEntry* Selected() const;
  void btnDiscardClick();

private:
  std::vector<TQVJournalEntry> FEntries;
  void Localize();
  void Fill();
  void SelectionChanged();
};

// The name a journal's document goes by: its file name, or "untitled".
QString JournalDocumentName(const TQVJournalEntry& Entry);
