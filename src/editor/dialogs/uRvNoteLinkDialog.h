// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picker of Insert, "Link to note...": every note of the document by its caption path,
// narrowed to those that hold the typed text (in any case) as one types. Enter or a double
// click takes the current row.

#include <QDialog>
#include <cstdint>
#include <vector>

class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStringListModel;
class TQVBaseData;
class TRvDialogButtons;

class TRvNoteLinkDialog : public QDialog {
  Q_OBJECT
public:
  // Lists the notes below Top in tree order.
  TRvNoteLinkDialog(const TQVBaseData& Top, QWidget* Parent);

  QLineEdit* edFilter;
  QListView* lvNotes;

  // The identifier of the note of the current row, 0 for none.
  std::int32_t ChosenID() const;
  // The caption path of that note.
  QString ChosenPath() const;
  void Localize();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QStringListModel* FPaths;
  QSortFilterProxyModel* FFilter;
  std::vector<std::int32_t> FIDs;
  TRvDialogButtons* FButtons;
  int ChosenRow() const;
  void FilterChanged(const QString& Text);
};
