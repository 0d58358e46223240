// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/uQVPrintDocument.h"

#include "model/uQVNotData.h"
#include "model/uQVTrash.h"
#include "model/uXFont.h"
#include "print/uQVPrintFont.h"
#include "qtkit/uQVQt.h"
#include "richtext/uRtfDocumentSink.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace {

QTextCharFormat CharFormat(const QFont& Font, const QColor& Color) {
  QTextCharFormat format;
  // FontPropertiesAll sets every font property, so nothing of a format used earlier carries over
  // into titles or filler text.
  format.setFont(Font, QTextCharFormat::FontPropertiesAll);
  format.setForeground(Color);
  return format;
}

QTextCharFormat PlainFormat() {
  QFont font(PlainFontName);
  font.setPointSize(PlainFontSize);
  return CharFormat(font, Qt::black);
}

// The child list of a note without creating one where there is none.
const TQVItemList* FindChildList(const TQVNotice& Note) {
  // The cached child list comes first; otherwise the first child that is a list and not
  // parameter-like is used, and a leaf note gives nullptr.
  if (Note.ChildList) return Note.ChildList;
  for (const auto& child : Note.Children)
    if (child->IsList() && !child->IsParameterLike()) return static_cast<TQVItemList*>(child.get());
  return nullptr;
}

class TPrintDocumentBuilder {
public:
  TPrintDocumentBuilder(QTextDocument& Document, const TQVPrintDocumentOptions& Options)
      : FCursor(&Document), FOptions(Options), FPlain(PlainFormat()) {
    // With titles but no title font, the titles print in the plain format.
    if (Options.WithTitle && Options.TitleFont)
      FTitle = CharFormat(ToPrintFont(*Options.TitleFont), PrintColor(Options.TitleFont->Color));
    else
      FTitle = FPlain;
  }

  void InsertNote(TQVNotice& Note) {
    // Each note is appended after everything inserted so far.
    FCursor.movePosition(QTextCursor::End);
    const bool first = FFirstNote;
    if (FFirstNote) {
      FFirstNote = false;
    } else {
      // A fresh block format ends any list or paragraph formatting of the note before.
      FCursor.insertBlock(QTextBlockFormat(), FPlain);
      // Without NewPage, an empty paragraph separates the notes; with NewPage, a page break on the
      // note's first block does that job instead.
      if (!FOptions.NewPage) FCursor.insertBlock(QTextBlockFormat(), FPlain);
    }
    // This is the first block of this note, either its title or its text, where a page break may
    // be placed.
    const int start = FCursor.blockNumber();
    if (FOptions.WithTitle) {
      FCursor.insertText(QStr(Note.GetParameter("Caption")->Value), FTitle);
      FCursor.insertBlock(QTextBlockFormat(), FPlain);
    }
    // Text inserted next starts from the plain format unless the note's rich text sets its own.
    FCursor.setCharFormat(FPlain);
    if (const TQVParameter* text = Note.FindParameter("Note"); text && !text->Value.empty())
      InsertRtf(FCursor, text->Value);
    // Set last: reading the note's paragraphs gives the first block their own format.
    if (!first && FOptions.NewPage) {
      QTextCursor breakAt(FCursor.document()->findBlockByNumber(start));
      QTextBlockFormat format;
      format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      // Merging adds only the page break and keeps the block's own alignment and indents.
      breakAt.mergeBlockFormat(format);
    }
  }

private:
  QTextCursor FCursor;
  const TQVPrintDocumentOptions& FOptions;
  QTextCharFormat FPlain;
  QTextCharFormat FTitle;
  bool FFirstNote = true;
};

} // namespace

bool BuildPrintDocument(QTextDocument& Document, TQVNotice& Root, TQVNotice* Current,
                        const TQVPrintDocumentOptions& Options, const TQVPrintProgress& Progress) {
  // Any earlier build is dropped; text without a size of its own gets 10 point.
  Document.clear();
  QFont normal(PlainFontName);
  normal.setPointSize(10);
  Document.setDefaultFont(normal);

  // All notes start at the root; the other selections start at Current, and if Current is null
  // they fall back to the root.
  TQVNotice* start = Options.Selection == nsAllNotes ? &Root : Current;
  if (!start) start = &Root;
  const bool recursive = Options.Selection == nsWithSubnotes || Options.Selection == nsAllNotes;
  // The trash is no part of the printed document.
  const TQVNotice* trash = start == &Root ? FindTrash(Root) : nullptr;
  // The trash subtree's count is subtracted so that Done can reach Total; a single note counts as
  // 1.
  const std::size_t total =
      recursive ? CountNotices(*start) - (trash ? CountNotices(*trash) : 0) : 1;

  TPrintDocumentBuilder builder(Document, Options);
  // Depth first in tree order, without recursion: documents may be very deep.
  std::vector<TQVNotice*> pending{start};
  std::size_t done = 0;
  while (!pending.empty()) {
    TQVNotice* note = pending.back();
    pending.pop_back();
    builder.InsertNote(*note);
    ++done;
    // Progress is reported after each note; returning false leaves Document holding only the notes
    // built so far.
    if (Progress && !Progress(done, total)) return false;
    if (!recursive) break;
    // Children are pushed last-first, so the first child is popped next: for A, B, C the order is
    // C, B, A. A's whole subtree is then printed before B.
    if (const TQVItemList* children = FindChildList(*note))
      for (auto it = children->Children.Raw().rbegin(); it != children->Children.Raw().rend(); ++it)
        if (auto* child = dynamic_cast<TQVNotice*>(it->get()); child && child != trash)
          pending.push_back(child);
  }
  return true;
}
