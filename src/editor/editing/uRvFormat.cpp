// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editing/uRvFormat.h"

#include "richtext/uRvParagraphBorders.h"
#include "rtf/uRtfFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <algorithm>
#include <vector>

namespace {

struct TRun {
  int Start;
  int End;
  QTextCharFormat Format;
};

// The runs of equal format that the selection covers, cut to the selection.
std::vector<TRun> SelectedRuns(const QTextCursor& Cursor) {
  std::vector<TRun> runs;
  const int from = Cursor.selectionStart();
  const int to = Cursor.selectionEnd();
  QTextDocument* document = Cursor.document();
  // The loop visits every block from the one holding the selection start while the block begins
  // before the selection end, so a selection ending exactly at a block's start leaves that block
  // out.
  for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
       block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      // Each fragment is clipped to the selection; a fragment at 5..15 with a selection of 8..12
      // gives the run 8..12, and fragments wholly outside give start >= end and are dropped.
      const int start = std::max(from, fragment.position());
      const int end = std::min(to, fragment.position() + fragment.length());
      if (start < end) runs.push_back({start, end, fragment.charFormat()});
    }
  }
  return runs;
}

} // namespace

// The sizes are in ascending order, which the binary searches in RvStepSize rely on.
const QList<int>& RvStandardSizes() {
  static const QList<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  return sizes;
}

qreal RvStepSize(qreal Size, TRvSizeStep Step) {
  const QList<int>& sizes = RvStandardSizes();
  // A size that is zero or negative (unset) is stepped as if it were 10.
  qreal size = Size > 0 ? Size : 10;
  switch (Step) {
  case TRvSizeStep::GrowOnePoint:
    // Floor first, so a fractional size lands on the next whole point: 10.5 and 10 both become 11.
    size = std::floor(size) + 1;
    break;
  case TRvSizeStep::ShrinkOnePoint:
    // Ceil first: 10.5 becomes 10 and 10 becomes 9.
    size = std::ceil(size) - 1;
    break;
  case TRvSizeStep::Grow: {
    // upper_bound finds the first standard size strictly greater, so 12 gives 14 and 13 gives 14;
    // beyond 72 the size grows by 12 from its floor, so 80 gives 92.
    const auto next = std::upper_bound(sizes.begin(), sizes.end(), size);
    size = next != sizes.end() ? *next : std::floor(size) + 12;
    break;
  }
  case TRvSizeStep::Shrink: {
    // lower_bound finds the first size not below Size, and the one before it is the largest
    // strictly smaller, so 14 gives 12 and 13 gives 12; at or below 8 it drops one point, so 8
    // gives 7.
    const auto next = std::lower_bound(sizes.begin(), sizes.end(), size);
    size = next != sizes.begin() ? *(next - 1) : std::ceil(size) - 1;
    break;
  }
  }
  // The clamp keeps every step within 1 to 1638, so shrinking never reaches zero.
  return std::clamp<qreal>(size, 1, 1638);
}

QTextCharFormat RvSelectionCharFormat(const QTextCursor& Cursor) {
  // Without a selection, or when the selection was made forwards, the cursor's own format already
  // belongs to the last selected character.
  if (!Cursor.hasSelection() || Cursor.position() > Cursor.anchor()) return Cursor.charFormat();
  // A copy anchored at the start and moved to the end turns a backwards selection forwards, so its
  // format is that of the last selected character.
  QTextCursor forwards = Cursor;
  forwards.setPosition(Cursor.selectionStart());
  forwards.setPosition(Cursor.selectionEnd(), QTextCursor::KeepAnchor);
  return forwards.charFormat();
}

void RvChangeRunsIn(QTextCursor& Range,
                    const std::function<QTextCharFormat(const QTextCharFormat&)>& Change) {
  // All runs are collected before anything changes, so Change always sees each run's original
  // format even though setting formats splits and merges fragments.
  const std::vector<TRun> runs = SelectedRuns(Range);
  Range.beginEditBlock();
  for (const TRun& run : runs) {
    // Each run gets its own cursor so the selection of Range is left as it was.
    QTextCursor part(Range.document());
    part.setPosition(run.Start);
    part.setPosition(run.End, QTextCursor::KeepAnchor);
    part.setCharFormat(Change(run.Format));
  }
  Range.endEditBlock();
}

void RvChangeRuns(QTextEdit* Edit,
                  const std::function<QTextCharFormat(const QTextCharFormat&)>& Change) {
  QTextCursor cursor = Edit->textCursor();
  if (!cursor.hasSelection()) {
    // Change receives the cursor's current format, and its result is merged into the format of the
    // text typed next.
    Edit->mergeCurrentCharFormat(Change(cursor.charFormat()));
    return;
  }
  // Each run keeps what the change does not name.
  RvChangeRunsIn(cursor, [&Change](const QTextCharFormat& Own) {
    QTextCharFormat merged = Own;
    merged.merge(Change(Own));
    return merged;
  });
}

void RvMergeCharFormat(QTextEdit* Edit, const QTextCharFormat& Format) {
  Edit->mergeCurrentCharFormat(Format);
}

void RvStepFontSize(QTextEdit* Edit, TRvSizeStep Step) {
  // Runs with no point size of their own step from the document's default font size.
  const qreal fallback = Edit->document()->defaultFont().pointSizeF();
  RvChangeRuns(Edit, [Step, fallback](const QTextCharFormat& Own) {
    QTextCharFormat change;
    // A run of 12 points stepped with Grow becomes 14, while a run without a size uses the
    // fallback instead.
    const qreal size = Own.fontPointSize() > 0 ? Own.fontPointSize() : fallback;
    change.setFontPointSize(RvStepSize(size, Step));
    return change;
  });
}

void RvMergeBlockFormat(QTextEdit* Edit, const QTextBlockFormat& Format) {
  QTextCursor cursor = Edit->textCursor();
  cursor.mergeBlockFormat(Format);
}

void RvChangeBlocks(QTextEdit* Edit, const std::function<void(QTextBlockFormat&)>& Change) {
  QTextCursor cursor = Edit->textCursor();
  QTextDocument* document = Edit->document();
  // With no selection, first and last are both the caret's block, so only that block changes.
  const QTextBlock first = document->findBlock(cursor.selectionStart());
  const QTextBlock last = document->findBlock(cursor.selectionEnd());
  cursor.beginEditBlock();
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    Change(format);
    // Each paragraph is set through a cursor at its own start, so the format it receives replaces
    // only that block's format.
    QTextCursor at(block);
    at.setBlockFormat(format);
    // The check comes after the change so the last paragraph is included.
    if (block == last) break;
  }
  cursor.endEditBlock();
}

namespace {
// Each margin property is paired with its side for the border helpers, which work per side.
const std::pair<QTextFormat::Property, int> MarginSides[] = {
    {QTextFormat::BlockTopMargin, rsTop},
    {QTextFormat::BlockLeftMargin, rsLeft},
    {QTextFormat::BlockBottomMargin, rsBottom},
    {QTextFormat::BlockRightMargin, rsRight}};
} // namespace

QTextBlockFormat RvVisibleMargins(const QTextBlockFormat& Format) {
  QTextBlockFormat visible = Format;
  // A margin is rewritten only when it is set or the paragraph has borders, so a borderless
  // paragraph's unset margins stay unset.
  for (const auto& [property, side] : MarginSides)
    if (Format.hasProperty(property) || HasBorders(Format))
      visible.setProperty(property, VisibleMargin(Format, side));
  return visible;
}

void RvMergeParagraphFormat(QTextEdit* Edit, const QTextBlockFormat& Changed) {
  RvChangeBlocks(Edit, [&Changed](QTextBlockFormat& Format) {
    // The margins are taken out of a copy and set through SetVisibleMargin so each paragraph keeps
    // its border room; merging them directly would overwrite that room.
    QTextBlockFormat rest = Changed;
    for (const auto& [property, side] : MarginSides)
      if (rest.hasProperty(property)) {
        SetVisibleMargin(Format, side, rest.doubleProperty(property));
        rest.clearProperty(property);
      }
    Format.merge(rest);
  });
}

void RvIndent(QTextEdit* Edit, qreal Pixels) {
  RvChangeBlocks(Edit, [Pixels](QTextBlockFormat& Format) {
    // The border's room stays; the indent people see moves.
    SetVisibleMargin(Format, rsLeft, std::max<qreal>(0, VisibleMargin(Format, rsLeft) + Pixels));
  });
}

int RvCurrentListStyle(const QTextCursor& Cursor) {
  const QTextList* list = Cursor.currentList();
  return list ? list->format().style() : QTextListFormat::ListStyleUndefined;
}

void RvToggleList(QTextEdit* Edit, int Style) {
  QTextCursor cursor = Edit->textCursor();
  QTextDocument* document = Edit->document();
  const QTextBlock first = document->findBlock(cursor.selectionStart());
  const QTextBlock last = document->findBlock(cursor.selectionEnd());
  // all stays true only if every selected paragraph is already in a list of exactly this Style,
  // which decides between removing and applying.
  bool all = true;
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    if (!block.textList() || block.textList()->format().style() != Style) all = false;
    if (block == last) break;
  }
  cursor.beginEditBlock();
  if (all) {
    for (QTextBlock block = first; block.isValid();) {
      // The next block is read before anything changes, because removing a paragraph from its list
      // alters the block.
      const QTextBlock next = block.next();
      const bool end = block == last;
      if (QTextList* list = block.textList()) list->remove(block);
      QTextCursor at(block);
      QTextBlockFormat format = block.blockFormat();
      // The paragraph's own indent is reset to 0 as it leaves the list.
      format.setIndent(0);
      at.setBlockFormat(format);
      if (end) break;
      block = next;
    }
  } else {
    QTextListFormat format;
    format.setStyle(static_cast<QTextListFormat::Style>(Style));
    // A new list starts at level 1 unless the first paragraph is already in a list.
    format.setIndent(1);
    if (QTextList* current = first.textList()) {
      // A list that changes its style keeps its level.
      format.setIndent(current->format().indent());
    }
    QTextList* list = nullptr;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
      // Each paragraph leaves its old list first; the first one creates the new list and the rest
      // are added to it, so all end up in one list.
      if (QTextList* old = block.textList()) old->remove(block);
      if (!list)
        list = QTextCursor(block).createList(format);
      else
        list->add(block);
      if (block == last) break;
    }
  }
  cursor.endEditBlock();
}

void RvNewParagraph(QTextEdit* Edit) {
  QTextCursor cursor = Edit->textCursor();
  // The format of the text typed next is read before any edit, because removing text and inserting
  // a block move the caret and change that format.
  const QTextCharFormat typing = Edit->currentCharFormat();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  const QTextBlock block = cursor.block();
  // A block length of 1 means the list item holds only its block separator, so Enter takes it out
  // of the list instead of adding an item.
  if (QTextList* list = block.textList(); list && block.length() == 1) {
    list->remove(block);
    QTextBlockFormat format = cursor.blockFormat();
    format.setIndent(0);
    cursor.setBlockFormat(format);
  } else {
    QTextBlockFormat format = cursor.blockFormat();
    // A horizontal line and the start of a page stay with their own paragraph.
    format.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(format, typing);
  }
  cursor.endEditBlock();
  // The local cursor is a copy, so it is set back on the editor to move the caret into the new
  // paragraph.
  Edit->setTextCursor(cursor);
  Edit->ensureCursorVisible();
}

bool RvHasPageBreak(const QTextCursor& Cursor) {
  return Cursor.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

void RvInsertPageBreak(QTextEdit* Edit) {
  QTextCursor cursor = Edit->textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  // A split happens only inside a paragraph; at its start, the current paragraph itself takes the
  // page break.
  if (cursor.positionInBlock() > 0) cursor.insertBlock();
  QTextBlockFormat format = cursor.blockFormat();
  format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
  cursor.setBlockFormat(format);
  cursor.endEditBlock();
  Edit->setTextCursor(cursor);
}

void RvRemovePageBreak(QTextEdit* Edit) {
  RvChangeBlocks(Edit, [](QTextBlockFormat& Format) {
    // Only the always-before bit is cleared; the other page-break policy bits stay.
    Format.setPageBreakPolicy(Format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
  });
}
