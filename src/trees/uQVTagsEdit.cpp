// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTagsEdit.h"

#include "model/uQVTagIndex.h"
#include "model/uQVTags.h"
#include "qtkit/uQVQt.h"
#include "trees/uQVTreeTags.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QStringListModel>
#include <unordered_set>

// A chosen popup entry goes to InsertCompletion. The offer is refreshed only on textEdited, which
// Qt emits for typing but not for setText, so the text InsertCompletion sets does not reopen the
// popup.
TQVTagsEdit::TQVTagsEdit(QWidget* Parent) : QLineEdit(Parent) {
  FModel = new QStringListModel(this);
  Completer = new QCompleter(FModel, this);
  Completer->setWidget(this);
  Completer->setCaseSensitivity(Qt::CaseInsensitive);
  Completer->setCompletionMode(QCompleter::PopupCompletion);
  connect(Completer, qOverload<const QString&>(&QCompleter::activated), this,
          &TQVTagsEdit::InsertCompletion);
  connect(this, &QLineEdit::textEdited, this, [this] { UpdateCompletion(); });
}

std::pair<int, int> TQVTagsEdit::PartRange() const {
  const QString value = text();
  const int cursor = cursorPosition();
  // The search runs back from the character before the cursor to the comma that ends the previous
  // tag. In "a, bc" with the cursor at the end, the comma at 1 gives begin 2, the blank moves it
  // to 3, and with no comma after it end is 5: the part is "bc". Blanks before the next comma stay
  // in the part.
  int begin = value.lastIndexOf(QLatin1Char(','), cursor - 1) + 1;
  int end = value.indexOf(QLatin1Char(','), cursor);
  if (end < 0) end = static_cast<int>(value.size());
  while (begin < end && value[begin].isSpace())
    ++begin;
  return {begin, end};
}

QString TQVTagsEdit::CurrentPart() const {
  const auto [begin, end] = PartRange();
  return text().mid(begin, end - begin);
}

void TQVTagsEdit::UpdateCompletion() {
  const QString part = CurrentPart();
  // The field's own index wins; without it the tags page's is used, when that page exists.
  const TQVTagIndex* index = Index ? Index : ffTreeTags ? &ffTreeTags->Watch.Index : nullptr;
  if (!index || part.trimmed().isEmpty()) {
    Completer->popup()->hide();
    return;
  }
  // The tags the field holds already are not offered again.
  std::unordered_set<std::string> held;
  for (const std::string& tag : ParseTags(StdStr(text())))
    held.insert(TagKey(tag));
  // The typed part's own key is taken out again, so a tag whose key matches what has been typed so
  // far is still offered.
  held.erase(TagKey(StdStr(part)));
  QStringList names;
  for (const TQVTagEntry* tag : index->Tags())
    if (!held.count(tag->Key)) names.append(QStr(tag->Name));
  FModel->setStringList(names);
  // The prefix is matched case-insensitively, as set in the constructor; with no match the popup
  // is hidden instead of shown empty.
  Completer->setCompletionPrefix(part);
  if (Completer->completionCount() == 0) {
    Completer->popup()->hide();
    return;
  }
  Completer->complete();
}

// The text from the part's start up to the next comma is replaced, and the tail keeps that comma.
// In "a, b, c" with the cursor after "b", choosing "bee" gives "a, bee, c" with the cursor after
// "bee"; at the end of the field ", " is added instead.
void TQVTagsEdit::InsertCompletion(const QString& Tag) {
  const auto [begin, end] = PartRange();
  QString value = text();
  QString tail = value.mid(end);
  value = value.left(begin) + Tag;
  // The next tag can be typed at once.
  if (tail.isEmpty()) {
    value += QStringLiteral(", ");
    setText(value);
    setCursorPosition(static_cast<int>(value.size()));
  } else {
    setText(value + tail);
    setCursorPosition(static_cast<int>(value.size()));
  }
}

void TQVTagsEdit::keyPressEvent(QKeyEvent* Event) {
  // While the popup is open, its keys choose; Enter takes the highlighted tag.
  if (Completer->popup()->isVisible()) {
    switch (Event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      Event->ignore();
      return;
    default:
      break;
    }
  }
  QLineEdit::keyPressEvent(Event);
}
