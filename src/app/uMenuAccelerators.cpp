// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uMenuAccelerators.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QVariant>
#include <QWidgetAction>

namespace {

const char* const ExactCaptions = "quilleryExactCaptions";

// A caption as it reads, and which of its characters is the accelerator (-1: none).
struct TCaption {
  QString Plain;
  qsizetype Mark = -1;
};

// "&&" is a literal '&'; so is a '&' before a blank or at the end, which marks nothing.
TCaption Parse(const QString& Text) {
  TCaption caption;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] != QLatin1Char('&')) {
      caption.Plain += Text[i];
    } else if (i + 1 < Text.size() && Text[i + 1] == QLatin1Char('&')) {
      caption.Plain += QLatin1Char('&');
      ++i;
    } else if (i + 1 == Text.size() || Text[i + 1].isSpace()) {
      caption.Plain += QLatin1Char('&');
    } else if (caption.Mark < 0) {
      caption.Mark = caption.Plain.size();
    }
  }
  return caption;
}

QString Compose(const TCaption& Caption) {
  QString text;
  for (qsizetype i = 0; i < Caption.Plain.size(); ++i) {
    if (i == Caption.Mark) text += QLatin1Char('&');
    if (Caption.Plain[i] == QLatin1Char('&'))
      text += QLatin1String("&&");
    else
      text += Caption.Plain[i];
  }
  return text;
}

QChar Key(QChar Character) {
  return Character.toCaseFolded();
}

// The characters that may carry the accelerator, best first: the first letters of the words,
// then the other letters and digits, those every keyboard has before the others. A caption
// without any ("?") offers its first visible character.
QList<qsizetype> Candidates(const QString& Plain) {
  QList<qsizetype> tiers[4];
  for (qsizetype i = 0; i < Plain.size(); ++i) {
    if (!Plain[i].isLetterOrNumber()) continue;
    const bool wordStart = i == 0 || !Plain[i - 1].isLetterOrNumber();
    const bool plainAscii = Plain[i].unicode() < 128;
    tiers[(plainAscii ? 0 : 2) + (wordStart ? 0 : 1)].append(i);
  }
  QList<qsizetype> all;
  for (const auto& tier : tiers)
    all += tier;
  if (all.isEmpty())
    for (qsizetype i = 0; i < Plain.size(); ++i)
      if (!Plain[i].isSpace() && Plain[i] != QLatin1Char('&')) {
        all.append(i);
        break;
      }
  return all;
}

using TGroups = QList<QList<QAction*>>;

QList<QAction*> Entries(const QList<QAction*>& Actions) {
  QList<QAction*> entries;
  for (QAction* action : Actions)
    if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action)) entries.append(action);
  return entries;
}

void Collect(QMenu* Menu, TGroups& Groups, QSet<QMenu*>& Seen) {
  if (!Menu || Seen.contains(Menu) || Menu->property(ExactCaptions).toBool()) return;
  Seen.insert(Menu);
  const QList<QAction*> entries = Entries(Menu->actions());
  Groups.append(entries);
  for (QAction* action : entries)
    Collect(action->menu(), Groups, Seen);
}

// Chooses the letters: within every group (menu) no two actions share one.
class TAssignment {
public:
  explicit TAssignment(const TGroups& Groups) : FOwners(Groups.size()) {
    for (qsizetype g = 0; g < Groups.size(); ++g)
      for (QAction* action : Groups[g]) {
        if (!FGroupsOf.contains(action)) {
          FOrder.append(action);
          FCaptions.insert(action, Parse(action->text()));
        }
        FGroupsOf[action].append(g);
      }
  }

  void Run() {
    // Letters already marked go first, so the rest cannot take them away.
    for (QAction* action : FOrder) {
      TCaption& caption = FCaptions[action];
      const qsizetype mark = caption.Mark;
      caption.Mark = -1;
      if (mark >= 0 && Holders(action, KeyAt(action, mark)).isEmpty()) {
        Take(action, mark);
        FFixed.insert(action);
      }
    }
    // Then each in menu order takes its best free letter; one left without moves others to
    // letters of theirs that are still free.
    for (QAction* action : FOrder)
      if (FCaptions[action].Mark < 0) Place(action, 0);
    for (QAction* action : FOrder)
      if (FCaptions[action].Mark < 0) {
        QSet<QAction*> visited{action};
        Place(action, MaxMoves, &visited);
      }
    for (QAction* action : FOrder) {
      const QString text = Compose(FCaptions[action]);
      if (text != action->text()) action->setText(text);
    }
  }

private:
  static constexpr int MaxMoves = 4;
  QList<QAction*> FOrder;
  QHash<QAction*, QList<qsizetype>> FGroupsOf;
  QHash<QAction*, TCaption> FCaptions;
  QList<QHash<QChar, QAction*>> FOwners;
  QSet<QAction*> FFixed;

  QChar KeyAt(QAction* Action, qsizetype Index) { return Key(FCaptions[Action].Plain[Index]); }

  // The actions that hold K in a menu of Action.
  QSet<QAction*> Holders(QAction* Action, QChar K) const {
    QSet<QAction*> holders;
    for (qsizetype g : FGroupsOf.value(Action))
      if (QAction* owner = FOwners[g].value(K)) holders.insert(owner);
    return holders;
  }

  void Take(QAction* Action, qsizetype Index) {
    FCaptions[Action].Mark = Index;
    const QChar k = KeyAt(Action, Index);
    for (qsizetype g : FGroupsOf.value(Action))
      FOwners[g].insert(k, Action);
  }

  void Release(QAction* Action) {
    TCaption& caption = FCaptions[Action];
    if (caption.Mark < 0) return;
    const QChar k = KeyAt(Action, caption.Mark);
    for (qsizetype g : FGroupsOf.value(Action))
      FOwners[g].remove(k);
    caption.Mark = -1;
  }

  bool Place(QAction* Action, int Moves, QSet<QAction*>* Visited = nullptr) {
    const QList<qsizetype> candidates = Candidates(FCaptions[Action].Plain);
    for (qsizetype i : candidates)
      if (Holders(Action, KeyAt(Action, i)).isEmpty()) {
        Take(Action, i);
        return true;
      }
    if (Moves == 0) return false;
    for (qsizetype i : candidates) {
      const QSet<QAction*> holders = Holders(Action, KeyAt(Action, i));
      bool movable = true;
      for (QAction* holder : holders)
        movable = movable && !FFixed.contains(holder) && !Visited->contains(holder);
      if (!movable) continue;
      // Tried on a copy: a failed try leaves every letter as it was (the copies are cheap
      // until written).
      const auto owners = FOwners;
      const auto captions = FCaptions;
      for (QAction* holder : holders) {
        Visited->insert(holder);
        Release(holder);
      }
      Take(Action, i);
      bool moved = true;
      for (QAction* holder : holders)
        moved = moved && Place(holder, Moves - 1, Visited);
      if (moved) return true;
      FOwners = owners;
      FCaptions = captions;
    }
    return false;
  }
};

void Assign(const TGroups& Groups) {
  TAssignment(Groups).Run();
}

} // namespace

void KeepCaptionsExact(QMenu* Menu) {
  if (Menu) Menu->setProperty(ExactCaptions, true);
}

void AssignAccelerators(QMenuBar* Bar, const QList<QMenu*>& Popups) {
  TGroups groups;
  QSet<QMenu*> seen;
  if (Bar) {
    const QList<QAction*> titles = Entries(Bar->actions());
    groups.append(titles);
    for (QAction* title : titles)
      Collect(title->menu(), groups, seen);
  }
  for (QMenu* popup : Popups)
    Collect(popup, groups, seen);
  Assign(groups);
}
