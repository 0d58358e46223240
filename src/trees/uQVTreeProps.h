// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note properties panel under the trees: task flag and due date, the tags, caption colour
// and styles, the tree icon, and the dates of the note selected in the active tree. Changes go
// straight into the note and are not commands, except the tags: one step of undo each.

#include "core/uQVEventFIFO.h"

#include <QFrame>
#include <QWidget>
#include <cstdint>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QToolButton;
class TQVBaseItem;
class TQVIconGrid;
class TQVTagsEdit;
class TmyColorSelector;
class TmyDateTimePicker;

// The panel's caption bar: a click shows or hides the pages.
class TQVCaptionBar : public QFrame {
  Q_OBJECT
public:
  explicit TQVCaptionBar(QWidget* Parent = nullptr);
  QLabel* Label = nullptr;

signals:
  void Clicked();

protected:
  void mousePressEvent(QMouseEvent* Event) override;
};

class TffTreeProps : public QWidget, public IEvent {
  Q_OBJECT
public:
  explicit TffTreeProps(QWidget* Parent = nullptr);
  ~TffTreeProps() override;

  // The note shown; never owned.
  TQVBaseItem* Item = nullptr;
  // Set while RefreshPanel copies values into the controls.
  bool Updating = false;

  TQVCaptionBar* pnlNoteProps = nullptr;
  QTabWidget* PagesNoteProps = nullptr;
  QWidget* TabTask = nullptr;
  QWidget* TabProperties = nullptr;
  QWidget* TabIcons = nullptr;
  QWidget* TabInfo = nullptr;
  TmyDateTimePicker* dtDate = nullptr;
  QToolButton* btnResetDate = nullptr;
  // The note's tags, separated by commas; taken on Enter or when the field is left.
  QLabel* lbTags = nullptr;
  TQVTagsEdit* edTags = nullptr;
  QGroupBox* gbFont = nullptr;
  QLabel* Label1 = nullptr;
  TmyColorSelector* AdvColorSelector1 = nullptr;
  QCheckBox* cbBold = nullptr;
  QCheckBox* cbItalic = nullptr;
  QCheckBox* cbUnderline = nullptr;
  QCheckBox* cbStrikeOut = nullptr;
  TQVIconGrid* IconGrid = nullptr;
  QLabel* lbCCreateDate = nullptr;
  QLabel* lblCreateDate = nullptr;
  QLabel* lbCChangeDate = nullptr;
  QLabel* lblChangeDate = nullptr;
  // On the information page: the notes that link to the shown note or a note below it, by
  // caption path; a row goes to its note. Filled while the page is shown, as it reads every
  // note's text.
  QLabel* lbCBacklinks = nullptr;
  QListWidget* lwBacklinks = nullptr;

  // Once at start: the shared note icons into the grid, the panel a listener.
  void InitPanel();
  void Localize();
  void HandleEvent(TQVEvent& Event) override;
  void RefreshPanel();
  void RefreshBacklinks();
  void ApplyLayout();
  void TaskChange();
  // The field's tags into the note, one step of undo; nothing when they are the note's.
  void TagsChange();
  void btnResetDateClick();
  void pnlNotePropsClick();
  // With several notes selected in the notes tree the panel speaks for all of them: it shows
  // what they share (a mixed style as a partly checked box, mixed tasks likewise, mixed dates
  // as an empty field, mixed icons as no icon chosen), and a change sets that one value on
  // every one of them as one step of undo. The selected notes, when there are several.
  std::vector<TQVBaseItem*> ManyNotes() const;
  // Takes the notes tree's selection again (the tree tells the panel when it changes).
  void RefreshSelection();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // The notes the panel speaks for when several are selected (identifiers: a note may go
  // before the panel hears of the new selection).
  std::vector<std::int32_t> FMany;
  bool FRefreshQueued = false;
  // What the task page showed for several notes: the task box's state, the date (-1 mixed).
  int FShownTask = 0;
  double FShownDate = 0;
  void ShowMany(const std::vector<TQVBaseItem*>& Notes);
  // Sets Part to Value on every note of Notes, one step of undo.
  void ApplyToMany(int Part, std::int32_t Value);
  void TaskChangeMany(const std::vector<TQVBaseItem*>& Notes);
  // Whether the grid's current cell is the shown note's icon (or the user's pick for it).
  bool FIconOfItem = false;
  // The four style boxes stand in two columns, or in one where two would cut a caption.
  int FStyleColumns = 2;

  void ArrangeFontStyles();
  QWidget* MakeTaskTab();
  QWidget* MakeFontTab();
  QWidget* MakeIconsTab();
  QWidget* MakeInfoTab();
  void BacklinkActivated(QListWidgetItem* Row);
};

// The application's properties panel; nullptr while there is none.
extern TffTreeProps* ffTreeProps;
