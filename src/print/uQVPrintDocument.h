// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print document: the notes to print copied one after the other into one rich-text
// document. Every note after the first is set apart by a paragraph break and either a page
// break or an empty paragraph; with titles, its caption comes first on a line of its own in the
// title font; then its own rich text with its own formatting.

#include <cstddef>
#include <functional>

class QTextDocument;
class TQVNotice;
class TXFont;

// Which notes: the values of the print dialog's choice.
enum TQVNoteSelection : int { nsCurrentNote = 0, nsWithSubnotes = 1, nsAllNotes = 2 };

struct TQVPrintDocumentOptions {
  int Selection = nsCurrentNote;
  bool WithTitle = false;
  bool NewPage = false;
  // Needed only with titles.
  const TXFont* TitleFont = nullptr;
};

// Told how many of Total notes are in the document so far; returning false stops the assembly.
using TQVPrintProgress = std::function<bool(std::size_t Done, std::size_t Total)>;

// Replaces Document's content with the notes Options selects: the current note alone, the
// current note and every note below it, or the root and every note (each note before the notes
// below it, in tree order). Without a current note the walk starts at the root. A selection
// outside the three prints the current note alone. Returns false when Progress stopped it.
// A note without a caption gains an empty "Caption" parameter when titles are printed; nothing
// else of the notes changes.
bool BuildPrintDocument(QTextDocument& Document, TQVNotice& Root, TQVNotice* Current,
                        const TQVPrintDocumentOptions& Options,
                        const TQVPrintProgress& Progress = {});

// The style of text between and around the notes: Arial 8, black, no style flags.
inline constexpr const char* PlainFontName = "Arial";
inline constexpr int PlainFontSize = 8;
