// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Formatting operations of the editor on its selection, each one undo step: character formats
// that change run by run (growing and shrinking keep every run's own size), paragraph formats,
// indents, lists and page breaks. Without a selection character formats apply to the text typed
// next and paragraph formats to the caret's paragraph.

#include <QTextFormat>
#include <functional>

class QTextCursor;
class QTextEdit;

enum class TRvSizeStep { Grow, Shrink, GrowOnePoint, ShrinkOnePoint };

// The sizes the font size box offers and growing and shrinking step through.
const QList<int>& RvStandardSizes();
// The point size after one step from Size (never below 1 nor above 1638).
qreal RvStepSize(qreal Size, TRvSizeStep Step);

// The character format the formatting buttons and boxes show: without a selection, that of the
// text typed next; with one, that of its last character, whichever way it was made (a cursor's
// own format is the one before its position, which for a selection made backwards lies outside
// it).
QTextCharFormat RvSelectionCharFormat(const QTextCursor& Cursor);

// Calls Change for every run of equal format in the selection and merges what it returns into
// that run; without a selection, into the format of the text typed next.
void RvChangeRuns(QTextEdit* Edit,
                  const std::function<QTextCharFormat(const QTextCharFormat&)>& Change);
// The same for the runs of Range, as one undo step.
void RvChangeRunsIn(QTextCursor& Range,
                    const std::function<QTextCharFormat(const QTextCharFormat&)>& Change);
void RvMergeCharFormat(QTextEdit* Edit, const QTextCharFormat& Format);
void RvStepFontSize(QTextEdit* Edit, TRvSizeStep Step);

// Merges Format into every paragraph of the selection.
void RvMergeBlockFormat(QTextEdit* Edit, const QTextBlockFormat& Format);
// Calls Change for every paragraph of the selection and sets what it returns.
void RvChangeBlocks(QTextEdit* Edit, const std::function<void(QTextBlockFormat&)>& Change);
// Format with its margins as people see them: without the room of its borders.
QTextBlockFormat RvVisibleMargins(const QTextBlockFormat& Format);
// Merges Changed into every selected paragraph, its margins taken as seen (the room of each
// paragraph's borders is kept).
void RvMergeParagraphFormat(QTextEdit* Edit, const QTextBlockFormat& Changed);
// Moves the left indent of the selected paragraphs by Pixels (not below zero).
void RvIndent(QTextEdit* Edit, qreal Pixels);
inline constexpr qreal RvIndentStep = 48; // half an inch

// Makes the selected paragraphs a list of Style, or takes them out of their list when they all
// are in a list of that style already.
void RvToggleList(QTextEdit* Edit, int Style);
// The list style of the caret's paragraph, or 0 (QTextListFormat::ListStyleUndefined).
int RvCurrentListStyle(const QTextCursor& Cursor);

// Enter: a new paragraph at the caret (over the selection) in the caret paragraph's format, its
// text in the format of the text typed next; an empty list item leaves its list instead. Either
// way the text typed next keeps its format.
void RvNewParagraph(QTextEdit* Edit);

// Starts a new page at the caret: the paragraph is split there and its second part starts on a
// new page (at the start of a paragraph, that paragraph does).
void RvInsertPageBreak(QTextEdit* Edit);
bool RvHasPageBreak(const QTextCursor& Cursor);
void RvRemovePageBreak(QTextEdit* Edit);
