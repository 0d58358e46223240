// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editing/uRvListChoice.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr int MaxLevel = 9;

bool IsBullet(QTextListFormat::Style Style) {
  return Style == QTextListFormat::ListDisc || Style == QTextListFormat::ListCircle ||
         Style == QTextListFormat::ListSquare;
}

bool IsNumber(QTextListFormat::Style Style) {
  return Style == QTextListFormat::ListDecimal || Style == QTextListFormat::ListLowerAlpha ||
         Style == QTextListFormat::ListUpperAlpha || Style == QTextListFormat::ListLowerRoman ||
         Style == QTextListFormat::ListUpperRoman;
}

int LevelOf(const QTextListFormat& Format) {
  // A list's indent is its level; for example 0 reads as 1 and 12 reads as 9.
  return std::clamp(Format.indent(), 1, MaxLevel);
}

QString SuffixOf(const QTextListFormat& Format) {
  // Qt draws "." when a list has no suffix of its own.
  return Format.hasProperty(QTextFormat::ListNumberSuffix) ? Format.numberSuffix()
                                                           : QStringLiteral(".");
}

QTextListFormat Wanted(const TRvListChoice& Choice) {
  QTextListFormat format;
  if (Choice.Kind == TRvListChoice::TKind::Numbered) {
    // A style of the wrong kind for the choice falls back to that kind's first style.
    format.setStyle(IsNumber(Choice.Style) ? Choice.Style : QTextListFormat::ListDecimal);
    format.setNumberPrefix(Choice.Prefix);
    format.setNumberSuffix(Choice.Suffix);
  } else {
    format.setStyle(IsBullet(Choice.Style) ? Choice.Style : QTextListFormat::ListDisc);
  }
  format.setIndent(std::clamp(Choice.Level, 1, MaxLevel));
  return format;
}

// Two lists look alike when a reader could not tell their items apart.
bool SameLook(const QTextListFormat& A, const QTextListFormat& B) {
  // Bullet lists look alike on style and level alone; numbered lists also compare prefix and
  // suffix, with a missing suffix counted as ".".
  if (A.style() != B.style() || LevelOf(A) != LevelOf(B)) return false;
  if (IsBullet(A.style())) return true;
  return A.numberPrefix() == B.numberPrefix() && SuffixOf(A) == SuffixOf(B);
}

// The list that numbering at Level goes on from before Block: the nearest list at that level,
// looking past deeper lists and plain paragraphs, but not past a shallower level.
QTextList* PreviousList(const QTextBlock& Block, int Level) {
  for (QTextBlock block = Block.previous(); block.isValid(); block = block.previous()) {
    QTextList* list = block.textList();
    if (!list) continue;
    const int level = LevelOf(list->format());
    // Searching from a level-2 paragraph, a level-3 list is skipped, a level-2 list is returned,
    // and a level-1 list stops the search with nullptr.
    if (level > Level) continue;
    return level == Level ? list : nullptr;
  }
  return nullptr;
}

void AddBlocks(std::set<int>& Numbers, const QTextDocument& Document, int From, int To) {
  // To is inclusive: any block that starts at or before To is counted.
  for (QTextBlock block = Document.findBlock(From); block.isValid() && block.position() <= To;
       block = block.next())
    Numbers.insert(block.blockNumber());
}

// The paragraphs of the selection in document order: a selection of table cells gives the
// paragraphs of those cells; a selection that ends at the start of a paragraph leaves it out.
std::vector<QTextBlock> SelectedBlocks(const QTextCursor& Cursor) {
  const QTextDocument& document = *Cursor.document();
  // A set both removes repeated block numbers and sorts them into document order.
  std::set<int> numbers;
  QTextTable* table = Cursor.currentTable();
  // A complex selection is a rectangle of table cells; the paragraphs of each cell are collected.
  if (Cursor.hasComplexSelection() && table) {
    int firstRow = 0, rows = 0, firstColumn = 0, columns = 0;
    Cursor.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    for (int r = firstRow; r < firstRow + rows; ++r)
      for (int c = firstColumn; c < firstColumn + columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.isValid()) AddBlocks(numbers, document, cell.firstPosition(), cell.lastPosition());
      }
  } else {
    const int start = Cursor.selectionStart();
    int end = Cursor.selectionEnd();
    const QTextBlock last = document.findBlock(end);
    // A selection from inside block 2 to position 0 of block 4 ends one character earlier, so
    // block 4 is left out; a selection within a single block is not shortened.
    if (end > start && last.isValid() && last.position() == end &&
        document.findBlock(start) != last)
      end = end - 1;
    AddBlocks(numbers, document, start, end);
  }
  std::vector<QTextBlock> blocks;
  blocks.reserve(numbers.size());
  for (const int number : numbers) {
    const QTextBlock block = document.findBlockByNumber(number);
    if (block.isValid()) blocks.push_back(block);
  }
  return blocks;
}

qreal IndentWidth(const QTextDocument& Document) {
  const qreal width = Document.indentWidth();
  // An indent width that is not finite or not positive is replaced by 40.
  return std::isfinite(width) && width > 0 ? width : 40;
}

void TakeOutOfList(const QTextBlock& Block, qreal IndentWidth) {
  QTextBlockFormat format = Block.blockFormat();
  // An object index of -1 detaches the paragraph from its list.
  format.setObjectIndex(-1);
  // The text goes back to the paragraph's own indent; a first line may not start left of the
  // page edge.
  const qreal left = format.leftMargin() + format.indent() * IndentWidth;
  // With a left edge of 0 and a text indent of -20, the text indent becomes 0.
  if (left + format.textIndent() < 0) format.setTextIndent(-left);
  QTextCursor(Block).setBlockFormat(format);
}

} // namespace

TRvListChoice ReadListChoice(const QTextCursor& Cursor) {
  TRvListChoice choice;
  // A default cursor has no document to ask for.
  if (Cursor.isNull()) return choice;
  const QTextDocument* document = Cursor.document();
  const QTextBlock block = document->findBlock(Cursor.selectionStart());
  if (!block.isValid()) return choice;
  const QTextBlockFormat blockFormat = block.blockFormat();
  const qreal width = IndentWidth(*document);
  // The text position counts the paragraph's own indent plus its list's level indent.
  qreal indent = blockFormat.indent();
  if (const QTextList* list = block.textList()) {
    const QTextListFormat format = list->format();
    choice.Level = LevelOf(format);
    indent += format.indent();
    if (IsNumber(format.style())) {
      choice.Kind = TRvListChoice::TKind::Numbered;
      choice.Style = format.style();
      choice.Prefix = format.numberPrefix();
      choice.Suffix = SuffixOf(format);
      // Restart can only be true for the first item: it is set when an alike list at the same
      // level comes before, so numbering could have continued there but does not.
      if (list->itemNumber(block) == 0) {
        const QTextList* before = PreviousList(block, choice.Level);
        choice.Restart = before && SameLook(before->format(), format);
      }
    } else {
      choice.Kind = TRvListChoice::TKind::Bulleted;
      choice.Style = IsBullet(format.style()) ? format.style() : QTextListFormat::ListDisc;
    }
  } else {
    // Outside lists: where the text would start as a first-level item.
    indent += 1;
  }
  // A left margin of 10, a paragraph indent of 0, list level 2 and width 40 give 10 + 2 × 40 = 90;
  // a result that is not finite gives -1.
  const qreal position = blockFormat.leftMargin() + indent * width;
  choice.TextPosition = std::isfinite(position) ? std::max<qreal>(0, position) : -1;
  return choice;
}

void ApplyListChoice(QTextCursor& Cursor, const TRvListChoice& Choice) {
  if (Cursor.isNull()) return;
  QTextDocument* document = Cursor.document();
  const std::vector<QTextBlock> blocks = SelectedBlocks(Cursor);
  if (blocks.empty()) return;
  const qreal width = IndentWidth(*document);
  Cursor.beginEditBlock();
  if (Choice.Kind == TRvListChoice::TKind::None) {
    for (const QTextBlock& block : blocks)
      if (block.textList()) TakeOutOfList(block, width);
    Cursor.endEditBlock();
    return;
  }

  const QTextListFormat wanted = Wanted(Choice);
  const bool numbered = Choice.Kind == TRvListChoice::TKind::Numbered;
  const QTextBlock& first = blocks.front();
  QTextList* current = first.textList();
  // heads is true when the first selected paragraph is the first item of its list.
  const bool heads = current && current->itemNumber(first) == 0;
  const bool currentAlike = current && SameLook(current->format(), wanted);
  // allSelected is true when every item of List is one of the selected paragraphs.
  auto allSelected = [&](const QTextList* List) {
    for (int i = 0; i < List->count(); ++i) {
      const int number = List->item(i).blockNumber();
      if (!std::any_of(blocks.begin(), blocks.end(),
                       [number](const QTextBlock& B) { return B.blockNumber() == number; }))
        return false;
    }
    return true;
  };

  QTextList* target = nullptr;
  std::vector<QTextBlock> members = blocks;
  if (numbered && !Choice.Restart) {
    QTextList* before = PreviousList(first, wanted.indent());
    // A paragraph in the middle of an alike list stays in that list, which already continues its
    // numbering.
    if (currentAlike && !heads) {
      target = current;
    } else if (before && before != current && SameLook(before->format(), wanted)) {
      target = before;
      // Going on from the list before takes the rest of this list along.
      if (currentAlike)
        for (int i = 0; i < current->count(); ++i)
          members.push_back(current->item(i));
    }
  } else if (numbered && current && !heads && currentAlike) {
    // Numbering starts again here, and the items after the selection follow.
    const int last = blocks.back().blockNumber();
    for (int i = 0; i < current->count(); ++i)
      if (current->item(i).blockNumber() > last) members.push_back(current->item(i));
  }
  // The current list is reused when it is alike and either the selection heads it or the choice is
  // bullets, or when the selection heads it and covers all of it, in which case it is restyled.
  if (!target && current && (currentAlike ? heads || !numbered : heads && allSelected(current)))
    target = current;
  if (!target) {
    QTextCursor head(first);
    target = head.createList(wanted);
  } else if (target->format() != wanted && !SameLook(target->format(), wanted)) {
    target->setFormat(wanted);
  }
  for (const QTextBlock& block : members)
    if (block.isValid() && block.textList() != target) target->add(block);

  if (Choice.TextPosition >= 0 && std::isfinite(Choice.TextPosition)) {
    QTextBlockFormat margins;
    margins.setIndent(0);
    // A TextPosition of 100 at level 2 with width 40 gives a left margin of 20 and paragraph
    // indent 0; the max with 0 means the text never sits left of where the level alone puts it.
    margins.setLeftMargin(std::max<qreal>(0, Choice.TextPosition - wanted.indent() * width));
    for (const QTextBlock& block : blocks)
      QTextCursor(block).mergeBlockFormat(margins);
  }
  Cursor.endEditBlock();
}
