#pragma once
// The walk of the note search: after the shown note's own text, note by note through the notes
// tree in tree order (collapsed parents included), wrapping around, until it comes back to where
// it began. Every press tests each note at most once and always ends.

#include <QString>

class TffTreeBase;

enum class TSearchStep {
  // The caption of a later note holds the text; that note is focused.
  CaptionHit,
  // The text of a later note holds it; that note is focused and the editor asked to select it.
  TextHit,
  // One full pass found nothing more; the user was told.
  NothingMore,
  // The walk was already running for this press (a nested request ends it).
  Ended,
};

// One walk over Tree from its focused node, for FindText.
TSearchStep SearchNextNote(TffTreeBase& Tree, const QString& FindText);

// Lets the note actions walk the notes tree with the find box's text on every evSearchNext.
void InstallNoteSearch();
