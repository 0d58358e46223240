// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVMergeReport.h"

#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "settings/uQVLanguage.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <unordered_set>

namespace {

constexpr TQVTexts Text = DialogTexts("MergeWindows");
constexpr int IdRole = Qt::UserRole;

// The group a kind of entry is listed in; -1 for what the report leaves out (a note removed is
// no longer there to select; a renumbered one is listed as what came in).
int GroupOf(TQVMergeKind Kind) {
  switch (Kind) {
  case TQVMergeKind::Added:
  case TQVMergeKind::KeptDeleted:
    return 0;
  case TQVMergeKind::Changed:
    return 1;
  case TQVMergeKind::Moved:
  case TQVMergeKind::MovedTwice:
    return 2;
  case TQVMergeKind::BothVersions:
    return 3;
  default:
    return -1;
  }
}

} // namespace

TQVMergeReport::TQVMergeReport(QWidget* Parent) : QDialog(Parent) {
  setObjectName("MergeReport");
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(Text("N10"));
  auto* layout = new QVBoxLayout(this);
  Summary = new QLabel(this);
  Summary->setWordWrap(true);
  layout->addWidget(Summary);
  List = new QTreeWidget(this);
  List->setObjectName("MergeReportList");
  List->setAccessibleName(Text("N34"));
  List->setHeaderHidden(true);
  List->setRootIsDecorated(true);
  List->setMinimumSize(420, 220);
  layout->addWidget(List);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setText(Text("N110"));
  // Enter on a note selects it and leaves the window open for the next.
  close->setAutoDefault(false);
  close->setDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
  // A click selects, and Enter on the current row (the list keeps the key: the window stays).
  connect(List, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item) { Choose(Item); });
  List->installEventFilter(this);
}

bool TQVMergeReport::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == List && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Choose(List->currentItem());
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TQVMergeReport::Choose(QTreeWidgetItem* Item) {
  if (!Item) return;
  const int id = Item->data(0, IdRole).toInt();
  if (id != 0) emit NoteChosen(id);
}

void TQVMergeReport::Show(const TQVMergeResult& Result, const TQVAllData& Doc,
                          const QString& Source) {
  List->clear();
  const std::string noCaption = Language ? GetNoCaptionText(*Language) : std::string();
  std::array<QTreeWidgetItem*, 4> groups{};
  std::array<int, 4> counts{};
  const char* names[4] = {"N30", "N31", "N32", "N33"};
  for (int g = 0; g < 4; ++g) {
    groups[g] = new QTreeWidgetItem(List);
    groups[g]->setFlags(Qt::ItemIsEnabled);
  }
  // Each note once per group (a note may be listed as moved twice and changed).
  std::unordered_set<std::int64_t> listed;
  const auto add = [&](int Group, std::int32_t ID) {
    const TQVBaseData* note = Doc.FindByID(ID);
    if (!note || !note->IsNotice()) return;
    if (!listed.insert((static_cast<std::int64_t>(Group) << 32) | static_cast<std::uint32_t>(ID))
             .second)
      return;
    auto* row = new QTreeWidgetItem(groups[Group]);
    row->setText(0, QStr(GetShownPath(*note, noCaption)));
    row->setData(0, IdRole, ID);
    ++counts[Group];
  };
  for (const TQVMergeEntry& entry : Result.Entries) {
    const int group = GroupOf(entry.Kind);
    if (group < 0) continue;
    add(group, entry.ID);
    // Both versions: the note in place and the other one beside it.
    if (entry.Kind == TQVMergeKind::BothVersions) add(group, entry.Other);
  }
  for (int g = 0; g < 4; ++g) {
    groups[g]->setText(0, Text(names[g]) + QStringLiteral(" (%1)").arg(counts[g]));
    groups[g]->setHidden(counts[g] == 0);
    groups[g]->setExpanded(true);
  }
  // Notes kept in both versions count as pairs, as the merge counts them.
  Summary->setText(Text("N20")
                       .arg(counts[0])
                       .arg(counts[1])
                       .arg(counts[2])
                       .arg(static_cast<qulonglong>(Result.Count(TQVMergeKind::BothVersions)))
                       .arg(Source));
  for (int g = 0; g < 4; ++g)
    if (counts[g] > 0) {
      List->setCurrentItem(groups[g]->child(0));
      break;
    }
  show();
  raise();
  activateWindow();
}

std::vector<TQVMergeReport::TRow> TQVMergeReport::Rows() const {
  std::vector<TRow> rows;
  for (int g = 0; g < List->topLevelItemCount(); ++g) {
    const QTreeWidgetItem* group = List->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i)
      rows.push_back({g, group->child(i)->data(0, IdRole).toInt()});
  }
  return rows;
}
