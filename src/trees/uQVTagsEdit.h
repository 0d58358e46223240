// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tags field of the properties panel: tags separated by commas, the one being typed
// completed from the document's tags (the tag index of the tags page).

#include <QLineEdit>
#include <QStringList>

class QCompleter;
class QStringListModel;
class TQVTagIndex;

class TQVTagsEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TQVTagsEdit(QWidget* Parent = nullptr);
  // The index the completion offers from; nullptr: the tags page's.
  const TQVTagIndex* Index = nullptr;
  QCompleter* Completer = nullptr;
  // The tag under the cursor: the text between the commas around it, blanks at its start
  // left out.
  QString CurrentPart() const;
  // Puts Tag in place of the tag under the cursor, followed by ", ".
  void InsertCompletion(const QString& Tag);
  // Offers the document's tags that begin with the tag under the cursor (none already in the
  // field); the popup shows when there are some.
  void UpdateCompletion();

protected:
  void keyPressEvent(QKeyEvent* Event) override;

private:
  QStringListModel* FModel = nullptr;
  // Where the tag under the cursor begins and ends.
  std::pair<int, int> PartRange() const;
};
