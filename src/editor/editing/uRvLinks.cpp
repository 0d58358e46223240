// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editing/uRvLinks.h"

#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVNoteLinks.h"
#include "model/uQVTrash.h"
#include "qtkit/uRvTexts.h"
#include "settings/uQVLanguage.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

QString RvEncodeTarget(const QString& Target) {
  QString target = Target;
  // Carriage returns and line feeds are removed wherever they occur in the target, and blanks only
  // at its ends.
  target.remove(QLatin1Char('\r'));
  target.remove(QLatin1Char('\n'));
  return target.trimmed();
}

QTextCharFormat RvLinkFormat(const QTextCharFormat& Base, const QString& Target) {
  QTextCharFormat format = Base;
  format.setAnchor(true);
  format.setAnchorHref(RvEncodeTarget(Target));
  format.setForeground(RvLinkColor);
  format.setFontUnderline(true);
  return format;
}

QTextCharFormat RvPlainFormat(const QTextCharFormat& Base) {
  QTextCharFormat format = Base;
  format.setAnchor(false);
  format.clearProperty(QTextFormat::AnchorHref);
  format.clearProperty(QTextFormat::AnchorName);
  // Clearing the foreground rather than setting a colour gives back the automatic colour.
  format.clearForeground();
  format.setFontUnderline(false);
  return format;
}

TRvLinkRange RvLinkAt(const QTextDocument& Document, int Position) {
  // A link is looked for only within the block that holds Position.
  const QTextBlock block = Document.findBlock(Position);
  if (!block.isValid()) return {};
  // The fragments of the block, and the one that holds Position.
  QList<QTextFragment> fragments;
  int hit = -1;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.isValid()) continue;
    // hit is the index, within fragments, of the fragment that holds Position; it stays -1 when
    // none does.
    if (Position >= fragment.position() && Position < fragment.position() + fragment.length())
      hit = static_cast<int>(fragments.size());
    fragments << fragment;
  }
  if (hit < 0) return {};
  // Only anchors have a target; any other fragment yields an empty href, which ends the run.
  const auto target = [](const QTextFragment& F) {
    const QTextCharFormat format = F.charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
  };
  const QString href = target(fragments[hit]);
  if (href.isEmpty()) return {};
  int first = hit, last = hit;
  // The range grows over neighbouring fragments with the same href: link fragments A and B, B
  // bold, followed by plain C, give A's start to B's end for a position in B.
  while (first > 0 && target(fragments[first - 1]) == href)
    --first;
  while (last + 1 < fragments.size() && target(fragments[last + 1]) == href)
    ++last;
  return {fragments[first].position(), fragments[last].position() + fragments[last].length(), href};
}

QUrl RvTargetUrl(const QString& Target) {
  const QString target = Target.trimmed();
  if (target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
    return QUrl(QStringLiteral("http://") + target);
  // A scheme of one letter is a drive letter, not a scheme.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  if (scheme.match(target).hasMatch()) return QUrl(target);
  return QUrl::fromLocalFile(target);
}

bool RvLinkTypedUrl(QTextCursor& Cursor) {
  if (Cursor.hasSelection()) return false;
  const QTextBlock block = Cursor.block();
  const int caret = Cursor.position() - block.position();
  // Only the block's text up to the caret is examined.
  const QString text = block.text().left(caret);
  // The word before the caret.
  int start = caret;
  // The word before the caret is bounded by a space, a no-break space, or an embedded object.
  while (start > 0 && !text.at(start - 1).isSpace() && text.at(start - 1) != QChar::Nbsp &&
         text.at(start - 1) != QChar::ObjectReplacementCharacter)
    --start;
  QString word = text.mid(start);
  static const QRegularExpression url(
      QStringLiteral("^(?:(?:https?|ftp|file|mailto|news):[^\\s]+|www\\.[^\\s.]+\\.[^\\s]+)$"),
      QRegularExpression::CaseInsensitiveOption);
  // Punctuation that ends a sentence is not part of the address.
  while (!word.isEmpty() && QStringLiteral(".,;:!?)]}'\"").contains(word.back()))
    word.chop(1);
  if (word.isEmpty() || !url.match(word).hasMatch()) return false;
  const int from = block.position() + start;
  const int to = from + static_cast<int>(word.size());
  // A word whose first character already lies in a link is left unchanged.
  if (!RvLinkAt(*Cursor.document(), from).IsEmpty()) return false;
  QTextCursor range(Cursor.document());
  range.setPosition(from);
  range.setPosition(to, QTextCursor::KeepAnchor);
  range.beginEditBlock();
  // Each run keeps its own font; only the link look is added.
  for (int position = from; position < to;) {
    QTextCursor run(Cursor.document());
    run.setPosition(position);
    run.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat own = run.charFormat();
    int end = position + 1;
    while (end < to) {
      QTextCursor next(Cursor.document());
      next.setPosition(end);
      next.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
      if (next.charFormat() != own) break;
      ++end;
    }
    run.setPosition(position);
    run.setPosition(end, QTextCursor::KeepAnchor);
    // Every run gets the same target: the word with its punctuation already removed.
    run.setCharFormat(RvLinkFormat(own, word));
    position = end;
  }
  range.endEditBlock();
  return true;
}

void RvEndLink(QTextCursor& Cursor) {
  const QTextCharFormat format = Cursor.charFormat();
  if (!format.isAnchor()) return;
  Cursor.setCharFormat(RvPlainFormat(format));
}

std::int32_t RvNoteLinkID(const QString& Target) {
  // When the target does not parse as a note link, the result is 0.
  return ParseNoteLink(Target.trimmed().toStdString()).value_or(0);
}

bool RvNoteExists(std::int32_t ID) {
  // A lookup happens only when data is loaded and the ID is not 0.
  const TQVBaseData* found = AllData && ID ? AllData->FindByID(ID) : nullptr;
  // Only notes count as existing; the root is excluded.
  return found && found->IsNotice() && !(found->Kind & kfRoot);
}

QString RvLinkToolTip(const QString& Target) {
  const std::int32_t id = RvNoteLinkID(Target);
  // A target that is not a note link is shown as it stands.
  if (!id) return Target;
  if (!RvNoteExists(id)) return RvText("NoteLinks", "N50");
  if (IsInTrash(*AllData->FindByID(id)))
    return Language ? QString::fromStdString(Language->GetDialogText("Trash", "N95"))
                    : QStringLiteral("This note is in the trash.");
  const auto* note = static_cast<const TQVNotice*>(AllData->FindByID(id));
  return QString::fromStdString(GetShownPath(*note, RvNoCaption()));
}
