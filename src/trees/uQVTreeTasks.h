// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tasks tree: every note marked as a task, under one group node per due date. Groups are
// sorted by date with the tasks without date last, and coloured by urgency; the tree follows
// the parameter changes and the additions, removals and moves of notes.

#include "core/uQVEventFIFO.h"
#include "trees/uQVTreeBase.h"

#include <QColor>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TffTreeTasks : public TffTreeBase, public IEvent {
  Q_OBJECT
public:
  explicit TffTreeTasks(QWidget* Parent = nullptr);
  ~TffTreeTasks() override;

  // Stores NewRoot and rebuilds the tree from it.
  virtual void LoadTasks(TQVBaseItem* NewRoot);
  // Adds a task node for every task among Item's descendants, parents before children.
  void FillTasks(TQVBaseItem* Item);
  // The group of the note's due date, made when there is none.
  TQVNode* FindOrAddGroup(TQVNotice* Notice);
  // The group of Date, or nullptr.
  TQVNode* GroupOf(TDateTime Date) const;
  // Lists a task under its group; a task listed already keeps its one node.
  TQVNode* CreateTaskNode(TQVNotice* Notice);
  // Takes a note that is no longer a task out of its group (and the group when it empties).
  void RemoveTaskNode(TQVNotice* Notice);
  // Moves a task to the group of its new date.
  void RegroupTaskNode(TQVNotice* Notice);
  // The node of a listed task in its group, or nullptr.
  TQVNode* TaskNodeOf(const TQVBaseData* Notice) const;
  void HandleEvent(TQVEvent& Event) override;
  void Localize();

  QString TasksOnText = QStringLiteral("Tasks on ");
  QString TasksWithoutDateText = QStringLiteral("Tasks without date");
  QString TasksTodayText = QStringLiteral("Tasks today");

  // The clock the group texts and colours are computed from (the system clock by default).
  void SetClock(std::function<TDateTime()> Clock) { FClock = std::move(Clock); }
  // Today at 00:00.
  TDateTime Today() const;
  QString GroupText(TDateTime Date) const;
  QColor GroupColor(TDateTime Date) const;

  // A task's due date ("TaskDT"; 0 when missing or unreadable) and task flag, read without
  // creating parameters.
  static TDateTime TaskDate(const TQVBaseData& Notice);
  static bool IsTask(const TQVBaseData& Notice);

protected:
  QString TreeGetText(const TQVNode& Node) const override;
  QString TreeGetHint(const TQVNode& Node) const override;
  QVariant TreeBeforeCellPaint(const TQVNode& Node) const override;
  void NodesGoing(std::unordered_set<TQVNode*>& Doomed) override;

private:
  std::unordered_map<TDateTime, TQVNode*> FGroups;
  std::function<TDateTime()> FClock;

  bool Shows(const TQVBaseData* Notice) const;
  int SortedRow(TDateTime Date) const;
  void ExpandGroup(TQVNode* Group);
  void DeleteGroupIfEmpty(TQVNode* Group);
  void RemoveNotice(TQVNotice* Notice);
  void AddNotice(TQVNotice* Notice);
  // Adds task nodes for the notes not listed yet, by their date.
  void AddTasks(const std::map<TDateTime, std::vector<TQVNotice*>>& Tasks);
  // Adds Group, the new group of Date, at its place.
  TQVNode* AddGroup(TDateTime Date, std::unique_ptr<TQVNode> Group);
  // A block of notes joined or leaves Parent's list: each parent node and each group changes
  // once.
  void AddBlock(TQVBaseItem* Parent, std::size_t First, std::size_t Count);
  void RemoveBlock(TQVBaseItem* Parent, std::size_t First, std::size_t Count);
  void NoticeMoved(TQVNotice* Notice);
};

// The application's tasks tree; nullptr while there is none.
extern TffTreeTasks* ffTreeTasks;
