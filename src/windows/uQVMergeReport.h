// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report after a merge in the program: a small window, not modal, that lists the notes that
// came in, changed, moved and were kept in both versions, each group under its name with the
// notes' paths. A click on a note, or Enter, asks the program to select it in the notes tree
// (NoteChosen); the window stays open beside the document for the next one.

#include "merge/uQVMerge.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TQVAllData;

class TQVMergeReport : public QDialog {
  Q_OBJECT
public:
  explicit TQVMergeReport(QWidget* Parent = nullptr);
  // Shows what Result did to Doc, the merged document; Source names the file merged in.
  void Show(const TQVMergeResult& Result, const TQVAllData& Doc, const QString& Source);

  QLabel* Summary = nullptr;
  QTreeWidget* List = nullptr;
  // The notes listed, in the order shown, and the group each is in (0 came in, 1 changed,
  // 2 moved, 3 kept in both versions).
  struct TRow {
    int Group = 0;
    int ID = 0;
  };
  std::vector<TRow> Rows() const;

signals:
  void NoteChosen(int ID);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Choose(QTreeWidgetItem* Item);
};
