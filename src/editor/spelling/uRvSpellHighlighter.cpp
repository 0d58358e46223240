// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/spelling/uRvSpellHighlighter.h"

#include "spell/uQVSpellChecker.h"
#include "spell/uQVSpellWords.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// The mark of a paragraph that has been checked since its text last changed.
class TCheckedMark : public QTextBlockUserData {};

// Views the string's UTF-16 storage in place, without copying, so the view holds only while Text
// lives unchanged, as it does through ForEachMisspelt.
std::u16string_view View(const QString& Text) {
  return {reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<size_t>(Text.size())};
}

// The links of a paragraph, as start and end in its text.
QList<QPair<int, int>> LinksOf(const QTextBlock& Block) {
  // Each anchor fragment gives one pair relative to the block. A link fragment at document
  // position 120, in a block starting at 100, with length 6, gives {20, 26}.
  QList<QPair<int, int>> links;
  for (auto it = Block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.charFormat().isAnchor()) continue;
    const int start = fragment.position() - Block.position();
    links.append({start, start + fragment.length()});
  }
  return links;
}

// This is a half-open overlap test. With a link {4, 10}, a word at 8 of length 5 touches it (8 <
// 10 and 13 > 4), while a word starting at 10 does not.
bool InLink(const QList<QPair<int, int>>& Links, const TQVWordSpan& Word) {
  for (const auto& [start, end] : Links)
    if (Word.Start < end && Word.Start + Word.Length > start) return true;
  return false;
}

template <typename F>
void ForEachMisspelt(TQVSpellChecker& Checker, const QTextBlock& Block, const QString& Text,
                     F&& Found) {
  const std::u16string_view text = View(Text);
  const std::vector<TQVWordSpan> words = SpellWords(text);
  if (words.empty()) return;
  const QList<QPair<int, int>> links = LinksOf(Block);
  for (const TQVWordSpan& word : words) {
    if (InLink(links, word)) continue;
    // Words touching a link are skipped. Each other word is turned to UTF-8 and put to the
    // checker, and Found runs on the misspelt ones in text order.
    if (!Checker.IsCorrect(Utf16ToUtf8(text.substr(word.Start, word.Length)))) Found(word);
  }
}

} // namespace

TRvSpellHighlighter::TRvSpellHighlighter(QTextDocument* Document) : QSyntaxHighlighter(Document) {
  setObjectName("SpellHighlighter");
}

void TRvSpellHighlighter::SetChecker(TQVSpellChecker* Checker) {
  if (Checker == FChecker) return;
  FChecker = Checker;
  Recheck();
}

void TRvSpellHighlighter::ForgetChecked() {
  // An empty range (last below first) makes highlightBlock leave every paragraph unchecked until
  // CheckBlocks names the ones in view.
  FFirst = 0;
  FLast = -1;
  if (!document()) return;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    block.setUserData(nullptr);
}

void TRvSpellHighlighter::Recheck() {
  if (!document()) return;
  // Only what was checked (and so underlined) is checked again: the rest waits to be seen.
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    if (IsChecked(block)) rehighlightBlock(block);
}

// The range is kept even without a checker, so that later highlighting of edited paragraphs knows
// what is in view.
void TRvSpellHighlighter::CheckBlocks(int First, int Last) {
  FFirst = First;
  FLast = Last;
  if (!FChecker || !document()) return;
  // A block number past the document's end stops the loop. Marked blocks are skipped, so scrolling
  // back over them checks nothing again.
  for (QTextBlock block = document()->findBlockByNumber(First);
       block.isValid() && block.blockNumber() <= Last; block = block.next())
    if (!IsChecked(block)) rehighlightBlock(block);
}

bool TRvSpellHighlighter::IsChecked(const QTextBlock& Block) {
  // Only a TCheckedMark counts, so other user data on a block reads as unchecked.
  return dynamic_cast<TCheckedMark*>(Block.userData()) != nullptr;
}

void TRvSpellHighlighter::highlightBlock(const QString& Text) {
  const QTextBlock block = currentBlock();
  const int number = block.blockNumber();
  // QSyntaxHighlighter starts each block without formats, so returning here leaves it with no
  // underline. The mark is taken away so that the block is checked once it comes into view.
  if (!FChecker || number < FFirst || number > FLast) {
    setCurrentBlockUserData(nullptr);
    return;
  }
  QTextCharFormat wave;
  wave.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  wave.setUnderlineColor(Qt::red);
  ForEachMisspelt(*FChecker, block, Text,
                  [&](const TQVWordSpan& Word) { setFormat(Word.Start, Word.Length, wave); });
  // An edited block in view comes through here again and is checked anew; a block already marked
  // keeps its mark.
  if (!IsChecked(block)) setCurrentBlockUserData(new TCheckedMark);
}

TRvMisspelt RvMisspeltAt(TQVSpellChecker& Checker, const QTextBlock& Block, int Position) {
  TRvMisspelt found;
  // The end is inclusive, so the caret just after a word still finds it. A word at 3 of length 4
  // matches positions 3 to 7, and only the first match is kept.
  ForEachMisspelt(Checker, Block, Block.text(), [&](const TQVWordSpan& Word) {
    if (found.Start < 0 && Position >= Word.Start && Position <= Word.Start + Word.Length)
      found = {Word.Start, Word.Length};
  });
  return found;
}
