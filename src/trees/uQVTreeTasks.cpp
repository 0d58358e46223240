// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTreeTasks.h"

#include "core/uGlobals.h"
#include "model/uQVNotData.h"
#include "model/uQVTrash.h"
#include "qtkit/uQVColorScheme.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVLanguage.h"
#include "trees/myCommons.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVNoticeWalk.h"
#include "trees/uQVTreeView.h"

#include <QBrush>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_set>

TffTreeTasks* ffTreeTasks = nullptr;

namespace {

// Dated groups from the earliest to the latest, the group without date last.
double SortKey(TDateTime Date) {
  return Date == 0 ? std::numeric_limits<double>::infinity() : Date;
}

bool GroupBefore(const TQVNode& A, const TQVNode& B) {
  if (!A.Data.IsGroup || !B.Data.IsGroup) return false; // only groups are ordered
  return SortKey(A.Data.TaskCaption->Date) < SortKey(B.Data.TaskCaption->Date);
}

} // namespace

TffTreeTasks::TffTreeTasks(QWidget* Parent) : TffTreeBase(Parent) {
  setObjectName(QStringLiteral("ffTreeTasks"));
  Tree->setObjectName(QStringLiteral("TasksTree"));
  Tree->setRootIsDecorated(false); // no lines and no buttons at the groups
  if (ffDMNote) Tree->SetPopupMenu(ffDMNote->TaskTreePopup);
  ffTreeTasks = this;
}

TffTreeTasks::~TffTreeTasks() {
  if (ffTreeTasks == this) ffTreeTasks = nullptr;
}

TDateTime TffTreeTasks::TaskDate(const TQVBaseData& Notice) {
  const TQVParameter* parameter = Notice.FindParameter("TaskDT");
  const TDateTime date = parameter ? parameter->GetAsDateTime() : 0;
  // One key for "no date": unreadable, infinite and negative-zero values all read as 0.
  return std::isfinite(date) && date != 0 ? date : 0.0;
}

bool TffTreeTasks::IsTask(const TQVBaseData& Notice) {
  const TQVParameter* parameter = Notice.FindParameter("Task");
  return parameter && parameter->GetAsBoolean();
}

void TffTreeTasks::LoadTasks(TQVBaseItem* NewRoot) {
  SetRoot(NewRoot);
  Model().BeginBatch();
  ClearTree();
  FGroups.clear();
  if (Root) FillTasks(Root);
  // Sorted once, not once per task.
  Model().SortTopLevel(GroupBefore);
  Model().EndBatch();
  for (TQVNode* group = FirstNode(); group; group = group->NextSibling())
    ExpandGroup(group);
}

void TffTreeTasks::FillTasks(TQVBaseItem* Item) {
  if (!Item) return;
  // By date, in tree order: the groups are built whole and join the tree as one change.
  std::map<TDateTime, std::vector<TQVNotice*>> tasks;
  ForEachLiveNotice(*Item, [&](TQVNotice* Notice) {
    if (IsTask(*Notice)) tasks[TaskDate(*Notice)].push_back(Notice);
  });
  AddTasks(tasks);
}

TQVNode* TffTreeTasks::GroupOf(TDateTime Date) const {
  const auto found = FGroups.find(Date == 0 ? 0.0 : Date);
  return found == FGroups.end() ? nullptr : found->second;
}

int TffTreeTasks::SortedRow(TDateTime Date) const {
  const TQVNode* root = Model().RootNode();
  int low = 0, high = root->ChildCount();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    const TQVNode* group = root->Child(middle);
    if (group->Data.IsGroup && SortKey(group->Data.TaskCaption->Date) < SortKey(Date))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

TQVNode* TffTreeTasks::FindOrAddGroup(TQVNotice* Notice) {
  const TDateTime date = TaskDate(*Notice);
  if (TQVNode* group = GroupOf(date)) return group;
  return AddGroup(date, std::make_unique<TQVNode>(std::make_unique<TQVTaskCaption>(date)));
}

TQVNode* TffTreeTasks::AddGroup(TDateTime Date, std::unique_ptr<TQVNode> Group) {
  // Groups are kept in order as they come; a batch sorts once at its end instead.
  const int row = Model().InBatch() ? -1 : SortedRow(Date);
  TQVNode* added = Model().InsertNode(nullptr, row, std::move(Group));
  FGroups[Date] = added;
  return added;
}

TQVNode* TffTreeTasks::TaskNodeOf(const TQVBaseData* Notice) const {
  for (TQVNode* node : Model().NodesOf(Notice))
    if (node->Parent() && node->Parent()->Data.IsGroup) return node;
  return nullptr;
}

TQVNode* TffTreeTasks::CreateTaskNode(TQVNotice* Notice) {
  if (!Notice) return nullptr;
  if (TQVNode* listed = TaskNodeOf(Notice)) {
    RegroupTaskNode(Notice);
    return listed;
  }
  TQVNode* group = FindOrAddGroup(Notice);
  TQVNode* node = CreateNode(Notice, group);
  ExpandGroup(group);
  return node;
}

void TffTreeTasks::RemoveTaskNode(TQVNotice* Notice) {
  TQVNode* node = TaskNodeOf(Notice);
  if (!node) return;
  // Only the task's own entry goes: the note stays shown below the tasks it belongs to.
  TQVNode* group = node->Parent();
  WithFocusSuccessor([&] { DeleteNode(node); });
  DeleteGroupIfEmpty(group);
}

void TffTreeTasks::RegroupTaskNode(TQVNotice* Notice) {
  TQVNode* node = TaskNodeOf(Notice);
  if (!node) return;
  TQVNode* former = node->Parent();
  TQVNode* group = FindOrAddGroup(Notice);
  if (group != former) {
    Model().MoveNode(node, group, -1);
    DeleteGroupIfEmpty(former);
  }
  ExpandGroup(group);
}

void TffTreeTasks::ExpandGroup(TQVNode* Group) {
  if (Group && !Model().InBatch()) Tree->expand(Model().IndexOf(Group));
}

void TffTreeTasks::DeleteGroupIfEmpty(TQVNode* Group) {
  if (!Group || !Group->Data.IsGroup || Group->ChildCount() > 0) return;
  FGroups.erase(Group->Data.TaskCaption->Date);
  DeleteNode(Group);
}

bool TffTreeTasks::Shows(const TQVBaseData* Notice) const {
  if (!Root || !Notice) return false;
  for (const TQVBaseData* p = Notice; p; p = p->Owner) {
    if (p == Root) return true;
    if (IsTrashNote(*p)) return false; // trashed notes are no tasks to do
  }
  return false;
}

void TffTreeTasks::NodesGoing(std::unordered_set<TQVNode*>& Doomed) {
  // A group goes with its last task, in the same change: the views pay for every change with a
  // pass over all their persistent indexes, one for each group shown.
  std::unordered_map<TQVNode*, int> going;
  for (TQVNode* node : Doomed)
    if (TQVNode* group = node->Parent(); group && group->Data.IsGroup) ++going[group];
  for (const auto& [group, count] : going)
    if (count == group->ChildCount()) {
      FGroups.erase(group->Data.TaskCaption->Date);
      Doomed.insert(group);
    }
}

void TffTreeTasks::RemoveNotice(TQVNotice* Notice) {
  // The note's nodes below the tasks it belongs to, its task node and its descendants'.
  RemoveItemNodes(Notice);
}

void TffTreeTasks::AddNotice(TQVNotice* Notice) {
  if (!Shows(Notice)) return;
  // Below every node of the parent: the subtree of a listed task shows all its descendants.
  if (Notice->Owner)
    for (TQVNode* parent : Model().NodesOf(Notice->Owner))
      CreateNode(Notice, parent);
  std::map<TDateTime, std::vector<TQVNotice*>> tasks;
  const auto collect = [&](TQVNotice* Task) {
    if (IsTask(*Task)) tasks[TaskDate(*Task)].push_back(Task);
  };
  collect(Notice);
  ForEachDescendantNotice(*Notice, collect);
  AddTasks(tasks);
}

void TffTreeTasks::AddTasks(const std::map<TDateTime, std::vector<TQVNotice*>>& Tasks) {
  // Each group changes once; the new groups come with their tasks, at the end as one change,
  // and take their places in one reordering: every change of the top level costs the views a
  // pass over the persistent indexes of all groups.
  std::vector<std::pair<TDateTime, std::unique_ptr<TQVNode>>> added;
  for (const auto& [date, notices] : Tasks) {
    std::vector<std::unique_ptr<TQVNode>> nodes;
    nodes.reserve(notices.size());
    for (TQVNotice* notice : notices)
      if (TaskNodeOf(notice))
        RegroupTaskNode(notice);
      else
        nodes.push_back(BuildSubtree(notice));
    if (nodes.empty()) continue;
    if (TQVNode* group = GroupOf(date)) {
      Model().InsertNodes(group, -1, std::move(nodes));
      ExpandGroup(group);
      continue;
    }
    auto group = std::make_unique<TQVNode>(std::make_unique<TQVTaskCaption>(date));
    for (auto& node : nodes)
      group->AppendChild(std::move(node));
    added.emplace_back(date, std::move(group));
  }
  if (added.size() == 1) {
    ExpandGroup(AddGroup(added.front().first, std::move(added.front().second)));
    return;
  }
  if (added.empty()) return;
  const std::size_t sorted = static_cast<std::size_t>(Model().RootNode()->ChildCount());
  std::vector<TQVNode*> groups;
  std::vector<std::unique_ptr<TQVNode>> nodes;
  for (auto& [date, group] : added) {
    FGroups[date] = group.get();
    groups.push_back(group.get());
    nodes.push_back(std::move(group));
  }
  Model().InsertNodes(nullptr, -1, std::move(nodes));
  Model().MergeTopLevel(sorted, GroupBefore);
  for (TQVNode* group : groups)
    ExpandGroup(group);
}

void TffTreeTasks::AddBlock(TQVBaseItem* Parent, std::size_t First, std::size_t Count) {
  if (!Shows(Parent)) return;
  const TQVBaseData* list = ChildNoticeList(*Parent);
  if (!list || First >= list->Children.Count()) return;
  Count = std::min(Count, list->Children.Count() - First);
  for (TQVNode* parent : Model().NodesOf(Parent))
    CreateNodes(*Parent, First, Count, parent);
  // The new tasks by their date, in tree order.
  std::map<TDateTime, std::vector<TQVNotice*>> tasks;
  const auto collect = [&](TQVNotice* Notice) {
    if (IsTask(*Notice)) tasks[TaskDate(*Notice)].push_back(Notice);
  };
  for (std::size_t i = First; i < First + Count; ++i) {
    if (!list->Children[i]->IsNotice()) continue;
    auto* notice = static_cast<TQVNotice*>(list->Children[i]);
    collect(notice);
    ForEachDescendantNotice(*notice, collect);
  }
  AddTasks(tasks);
}

void TffTreeTasks::RemoveBlock(TQVBaseItem* Parent, std::size_t First, std::size_t Count) {
  // The groups that empty go with their tasks (NodesGoing).
  RemoveItemBlock(*Parent, First, Count);
}

void TffTreeTasks::NoticeMoved(TQVNotice* Notice) {
  const std::ptrdiff_t index = Notice->IndexInList();
  for (TQVNode* node : Model().NodesOf(Notice))
    if (node->Parent() && !node->Parent()->Data.IsGroup) ReorderNodeTo(node, index);
}

void TffTreeTasks::HandleEvent(TQVEvent& Event) {
  const TQVNodeModel::TWork work(Model());
  TQVBaseData* data = Event.Data;
  if (!data) return;
  if (Event.Kind == evParameterChanged && data->IsParameterLike() && !data->IsList()) {
    auto* parameter = static_cast<TQVParameter*>(data);
    TQVBaseData* owner = parameter->Owner;
    if (!owner || !owner->IsNotice() || !Shows(owner)) return;
    auto* notice = static_cast<TQVNotice*>(owner);
    if (parameter->Name == "Task") {
      if (parameter->GetAsBoolean())
        CreateTaskNode(notice);
      else
        RemoveTaskNode(notice);
    } else if (parameter->Name == "TaskDT") {
      RegroupTaskNode(notice);
    } else if (parameter->Name == "Caption") {
      Tree->viewport()->update(); // captions and the paths below them
    }
    return;
  }
  if ((Event.Kind == evItemsAdded || Event.Kind == evItemsRemoved) && data->IsItem()) {
    const auto& block = static_cast<const TQVEventBlock&>(Event);
    auto* parent = static_cast<TQVBaseItem*>(data);
    if (Event.Kind == evItemsAdded)
      AddBlock(parent, block.First, block.Count);
    else
      RemoveBlock(parent, block.First, block.Count);
    return;
  }
  if (!data->IsNotice()) return;
  auto* notice = static_cast<TQVNotice*>(data);
  switch (Event.Kind) {
  case evItemRemoved:
    RemoveNotice(notice);
    break;
  case evItemAdded:
    AddNotice(notice);
    break;
  case evItemMoved:
    NoticeMoved(notice);
    break;
  default:
    break;
  }
}

void TffTreeTasks::Localize() {
  if (!Language) return;
  TasksOnText = QStr(Language->GetMessageText("Tree", "N10"));
  TasksWithoutDateText = QStr(Language->GetMessageText("Tree", "N20"));
  TasksTodayText = QStr(Language->GetMessageText("Tree", "N30"));
  Tree->setAccessibleName(QStr(Language->GetDialogText("TreeSite", "N15")));
  setAccessibleName(Tree->accessibleName()); // the window, which holds the context menu
  Tree->viewport()->update();
}

TDateTime TffTreeTasks::Today() const {
  return std::floor(FClock ? FClock() : NowDateTime());
}

QString TffTreeTasks::GroupText(TDateTime Date) const {
  if (Date == 0) return TasksWithoutDateText;
  if (Date == Today()) return TasksTodayText;
  return TasksOnText + DateTimeText(Date);
}

QColor TffTreeTasks::GroupColor(TDateTime Date) const {
  const TDateTime today = Today();
  if (Date == 0) return SchemeColor(TQVSchemeColor::TaskLater);
  if (today > Date) return SchemeColor(TQVSchemeColor::TaskOverdue);
  if (today == Date) return SchemeColor(TQVSchemeColor::TaskToday);
  return SchemeColor(TQVSchemeColor::TaskLater);
}

QString TffTreeTasks::TreeGetText(const TQVNode& Node) const {
  if (Node.Data.IsGroup) return GroupText(Node.Data.TaskCaption->Date);
  if (!Node.Data.Item) return {};
  return QStr(GetCaptionPath(*Node.Data.Item) + "/" + NodeCaption(&Node));
}

QString TffTreeTasks::TreeGetHint(const TQVNode& Node) const {
  if (!Node.Data.Item) return {};
  std::vector<std::string> captions;
  for (const TQVBaseData* p = Node.Data.Item; p && p->IsNotice() && !(p->Kind & kfRoot);
       p = p->Owner)
    captions.push_back(static_cast<const TQVNotice*>(p)->Caption());
  // Each level is indented one step further, which costs the depth squared: a path deeper than
  // a tooltip can show keeps its first and last levels around an ellipsis, and the indent
  // stops growing where no screen has room for it.
  constexpr std::size_t Head = 10, Tail = 20;
  constexpr std::size_t MaxIndent = 3 * 30;
  const std::size_t depth = captions.size();
  QString hint;
  for (std::size_t level = 0; level < depth; ++level) {
    if (depth > Head + Tail && level == Head) {
      hint += QChar(13) +
              QString(static_cast<qsizetype>(std::min(3 * level, MaxIndent)), QChar(' ')) +
              QChar(0x2026);
      level = depth - Tail - 1;
      continue;
    }
    if (level > 0) hint += QChar(13);
    hint += QString(static_cast<qsizetype>(std::min(3 * level, MaxIndent)), QChar(' ')) +
            QStr(captions[depth - 1 - level]);
  }
  return hint;
}

QVariant TffTreeTasks::TreeBeforeCellPaint(const TQVNode& Node) const {
  if (!Node.Data.IsGroup) return {};
  return QBrush(GroupColor(Node.Data.TaskCaption->Date));
}
