// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Find all: the panel that lists every note holding the find box's text, with its options
// (match case, whole words, regular expression) and where to look (all notes, the selected
// note with its sub-notes, the tasks). A pass runs in short steps from the event loop, so the
// rows show as they are found and the window keeps answering; a new query ends the pass
// running. A row chosen (click, Enter) is handed to the program, which shows the note.
// The note bodies' texts are made when first needed: read ahead on worker threads, in short
// turns of the event loop, from the first keystroke in the find box on, or by the first pass
// itself. They are dropped again once no search has used them for a while (KeepTextsFor), so
// that a document open for editing alone holds no second copy of its text. A note that changes
// after its pass is tested again: its row shows it as it is now, goes when the note no longer holds
// the text or is deleted, or comes in tree order when it now does (typed into the editor, or back
// with Undo). While a note is being edited, the editor's text is its text.

#include "core/uQVEventFIFO.h"
#include "find/uFindScan.h"
#include "find/uFindTextCache.h"
#include "find/uFindTextReader.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <unordered_set>

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
class QTreeView;
class TFindQuery;
class TQVBaseData;
class TQVFindResults;

class TffFindAll : public QWidget, public IEvent {
  Q_OBJECT
public:
  explicit TffFindAll(QWidget* Parent = nullptr);
  ~TffFindAll() override;

  QCheckBox* cbMatchCase = nullptr;
  QCheckBox* cbWholeWords = nullptr;
  QCheckBox* cbRegex = nullptr;
  QLabel* lbScope = nullptr;
  // All notes, the selected note with its sub-notes, tasks only (in that order).
  QComboBox* cmbScope = nullptr;
  QLabel* lbStatus = nullptr;
  QTreeView* List = nullptr;

  // How long one step may test notes: short enough for typing to stay smooth.
  std::chrono::milliseconds StepTime{12};
  // The note selected in the notes tree, for the second scope; the program sets it.
  std::function<const TQVBaseData*()> SelectedNote;

  void Localize();
  // Lists the notes that hold Text, with the options shown; a pass running ends first.
  void Start(const QString& Text);
  // The find box's text changed: a pass running ends, and one for the new text starts once
  // the typing pauses.
  void QueryEdited(const QString& Text);
  // Ends the pass running; the rows found stay.
  void Cancel();
  // Ends the pass and forgets rows and kept texts: the document is about to go.
  void Reset();
  // A search is coming (a keystroke in the find box): the note texts not kept yet are read
  // ahead while the program is idle.
  void WantTexts();
  // How long the texts stay kept after the last search that used them.
  std::chrono::milliseconds KeepTextsFor;
  // The editor holds the note ID's text unstored, as Rtf; null when it holds none of it any
  // more. Its row follows.
  void NoteEdited(std::int32_t ID, const std::string* Rtf);
  bool Running() const { return FScan != nullptr; }
  // Note texts are being read ahead.
  bool ReadingAhead() const;
  // Whether the texts would be dropped once the time to keep them has passed.
  bool KeepingTexts() const;
  // The query of the rows shown; nullptr before the first.
  const TFindQuery* Query() const { return FQuery.get(); }
  TQVFindResults& Results() const { return *FResults; }
  const TFindTextCache& Cache() const { return FCache; }
  // Hands the row's note to the program (NoteChosen).
  void ActivateRow(int Row);
  // A change of the tree restarts a pass running, once the change is complete; a changed
  // note is tested again.
  void HandleEvent(TQVEvent& Event) override;

signals:
  void NoteChosen(int ID);
  // A pass has listed every hit.
  void Finished();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TFindTextCache FCache;
  std::unique_ptr<TFindTextReader> FReader;
  QTimer* FReadTimer = nullptr;
  // The tree changed: the reading ahead walks it again from the top.
  bool FReadAgain = false;
  // The texts are wanted: notes that come are read ahead too.
  bool FWanted = false;
  // Drops the texts once no search has used them for KeepTextsFor.
  QTimer* FDropTimer = nullptr;
  // Notes changed since the rows were found; tested again once no pass runs.
  std::unordered_set<int> FChanged;
  QTimer* FChangeTimer = nullptr;
  // Where the rows were looked for: the scope and, for a note with its sub-notes, the note.
  TFindScope FScope = TFindScope::All;
  int FTopID = 0;
  std::unique_ptr<TFindQuery> FQuery;
  std::unique_ptr<TFindScan> FScan;
  TQVFindResults* FResults = nullptr;
  QTimer* FStepTimer = nullptr;
  QTimer* FTypingTimer = nullptr;
  // Rows found but not yet in the list: the list takes them a few times a second, as every
  // insertion lays out the view again.
  std::vector<TFindResult> FPending;
  QElapsedTimer FSinceShown;
  QString FText;
  QString FPendingText;
  bool FRestart = false;
  bool FWholeDocument = false;
  // The caption path's width as the user left it; a narrow list gives it half of the room the
  // hits leave, so that the text and the hits stay in view.
  int FPathWidth = 220;
  bool FFittingColumns = false;
  QString FBadPatternText;

  void Begin();
  void Step();
  void ReadAhead();
  // The texts were used: they are kept for KeepTextsFor from now on.
  void TextsUsed();
  void DropTexts();
  void TestChanged();
  // The notes of the subtree (or of the block of items) Event names are tested again.
  void NotesChanged(const TQVEvent& Event);
  void DescribeRow(TFindResult& Row);
  const TQVBaseData* ScopeTop() const;
  void ShowStatus();
  void ShowPending();
  void FitColumns();
};

// The application's Find all panel; nullptr while there is none.
extern TffFindAll* ffFindAll;
