// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bullets and numbering of paragraphs: what the list dialog chooses, how the paragraphs at a
// cursor read as such a choice, and how a choice is applied to them.

#include <QString>
#include <QTextListFormat>

class QTextCursor;

struct TRvListChoice {
  enum class TKind { None, Bulleted, Numbered };
  TKind Kind = TKind::None;
  // Bullets: ListDisc, ListCircle, ListSquare. Numbers: ListDecimal, ListLowerAlpha,
  // ListUpperAlpha, ListLowerRoman, ListUpperRoman. A style of the other kind gives the
  // kind's first one.
  QTextListFormat::Style Style = QTextListFormat::ListDisc;
  // Numbers only: the text before and after each number.
  QString Prefix;
  QString Suffix = QStringLiteral(".");
  // Numbers only: start again at 1 instead of going on from the list before at this level.
  bool Restart = false;
  // 1 to 9; deeper levels sit further right and number on their own.
  int Level = 1;
  // Where the text starts, in pixels from the left edge of the text; never left of what the
  // level alone gives. Negative leaves the paragraphs' margins as they are.
  qreal TextPosition = -1;

  bool operator==(const TRvListChoice&) const = default;
};

// The list of the first paragraph of the cursor's selection as a choice (Kind None outside
// lists), with its text position and whether it starts numbering afresh.
TRvListChoice ReadListChoice(const QTextCursor& Cursor);
// Puts the paragraphs of the selection (or the cursor's paragraph) into a list as chosen, or
// takes them out of their lists (None), as one undo step. Lists that reach beyond the
// selection keep their look; numbering continues or restarts as chosen.
void ApplyListChoice(QTextCursor& Cursor, const TRvListChoice& Choice);
