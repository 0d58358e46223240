// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Underlines misspelt words with a red wave. The underline is drawn over the text, not written
// into it: it is no edit, it is not saved and not printed. Only paragraphs in view are checked
// (the editor says which ones as it scrolls), so a long text costs nothing until it is read,
// and a keystroke checks the one paragraph it changed. Links are not checked.

#include <QSyntaxHighlighter>

class TQVSpellChecker;

class TRvSpellHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
public:
  explicit TRvSpellHighlighter(QTextDocument* Document);

  // Null takes every underline away. The checker must outlive its use here.
  void SetChecker(TQVSpellChecker* Checker);
  TQVSpellChecker* Checker() const { return FChecker; }
  // Paragraphs First..Last (block numbers) are in view: those not checked yet are checked.
  void CheckBlocks(int First, int Last);
  // The text is new: nothing in it has been checked, nothing is in view.
  void ForgetChecked();
  // Checks every checked paragraph again (a word was added to the dictionary).
  void Recheck();
  // Whether a paragraph has been checked since it last changed.
  static bool IsChecked(const QTextBlock& Block);

protected:
  void highlightBlock(const QString& Text) override;

private:
  TQVSpellChecker* FChecker = nullptr;
  int FFirst = 0, FLast = -1;
};

// The misspelt word at a position of Block's text (the word the caret is in or just after),
// as start and length in the block; {-1, 0} when the word there is spelt right, is a link or a
// name, or when there is no word.
struct TRvMisspelt {
  int Start = -1;
  int Length = 0;
};
TRvMisspelt RvMisspeltAt(TQVSpellChecker& Checker, const QTextBlock& Block, int Position);
