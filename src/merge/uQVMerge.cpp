// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/uQVMerge.h"

#include "core/uGlobals.h"
#include "merge/uQVMergeNotes.h"
#include "merge/uQVMergeTexts.h"
#include "model/uController.h"
#include "model/uQVAllData.h"
#include "model/uQVIdIndex.h"
#include "model/uQVNoteLinks.h"
#include "model/uQVOtherVersion.h"
#include "model/uQVTrash.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The notes' root stands for itself in every document, whatever identifier it holds.
constexpr std::int32_t RootKey = 0;
constexpr std::string_view CaptionName = "Caption";
constexpr std::string_view BodyName = "Note";

using TRemap = std::unordered_map<std::int32_t, std::int32_t>;
using TIdSet = std::unordered_set<std::int32_t>;

// One side's notes: where each stands, and each parent's children in order.
struct TSide {
  struct TPlace {
    const TQVNotice* Note = nullptr;
    std::int32_t Parent = RootKey;
  };
  std::unordered_map<std::int32_t, TPlace> Notes;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> Kids;
  // Document order.
  std::vector<std::int32_t> Order;
  const TPlace* Find(std::int32_t ID) const {
    const auto it = Notes.find(ID);
    return it == Notes.end() ? nullptr : &it->second;
  }
  const std::vector<std::int32_t>& KidsOf(std::int32_t Parent) const {
    static const std::vector<std::int32_t> none;
    const auto it = Kids.find(Parent);
    return it == Kids.end() ? none : it->second;
  }
};

TQVBaseList* NoteListOf(const TQVBaseData& Note) {
  for (const auto& child : Note.Children)
    if (child->IsList() && !child->IsParameterLike()) return static_cast<TQVBaseList*>(child.get());
  return nullptr;
}

// The notes below Doc's root, walked with a stack of its own (trees may be deep).
void Collect(const TQVAllData& Doc, TSide& Side) {
  const TQVNoticeRoot* root = Doc.GetNoticeRoot();
  if (!root) return;
  std::vector<std::pair<const TQVBaseData*, std::int32_t>> pending{{root, RootKey}};
  while (!pending.empty()) {
    const auto [note, key] = pending.back();
    pending.pop_back();
    const TQVBaseList* list = NoteListOf(*note);
    if (!list) continue;
    std::vector<std::int32_t>& kids = Side.Kids[key];
    for (const auto& child : list->Children) {
      if (!child->IsNotice()) continue;
      const std::int32_t id = child->ID;
      // A document holds each identifier once (the load gives repeated ones fresh numbers);
      // should one still repeat, the first keeps it and the rest is left as it is.
      if (!Side.Notes.emplace(id, TSide::TPlace{static_cast<const TQVNotice*>(child.get()), key})
               .second)
        continue;
      kids.push_back(id);
    }
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (Side.Notes[*it].Parent == key) pending.push_back({Side.Notes[*it].Note, *it});
  }
  // Document order: the parents first, each one's children after it in their order.
  std::vector<std::int32_t> stack{RootKey};
  while (!stack.empty()) {
    const std::int32_t key = stack.back();
    stack.pop_back();
    if (key != RootKey) Side.Order.push_back(key);
    const std::vector<std::int32_t>& kids = Side.KidsOf(key);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      stack.push_back(*it);
  }
}

// Theirs with the identifiers in Map replaced, in its places and its lists.
void Renumber(TSide& Side, const TRemap& Map) {
  if (Map.empty()) return;
  const auto map = [&](std::int32_t ID) {
    const auto it = Map.find(ID);
    return it == Map.end() ? ID : it->second;
  };
  TSide renamed;
  for (const auto& [id, place] : Side.Notes)
    renamed.Notes.emplace(map(id), TSide::TPlace{place.Note, map(place.Parent)});
  for (auto& [parent, kids] : Side.Kids) {
    for (std::int32_t& kid : kids)
      kid = map(kid);
    renamed.Kids.emplace(map(parent), std::move(kids));
  }
  for (std::int32_t id : Side.Order)
    renamed.Order.push_back(map(id));
  Side = std::move(renamed);
}

std::optional<std::string_view> ParameterValue(const TQVNotice& Note, std::string_view Name) {
  if (const TQVParameter* parameter = Note.FindParameter(Name)) return parameter->Value;
  return std::nullopt;
}

std::vector<std::string_view> ParameterNames(const TQVNotice& Note) {
  std::vector<std::string_view> names;
  if (const TQVBaseList* list = ParametersOf(Note))
    for (const auto& child : list->Children)
      if (const auto* parameter = dynamic_cast<const TQVParameter*>(child.get()))
        names.push_back(parameter->Name);
  return names;
}

bool SameFont(const TXFont& A, const TXFont& B) {
  return A.Name == B.Name && A.Size == B.Size && A.Color == B.Color && A.Style == B.Style;
}

// Whether two notes hold the same content: every parameter, the icon and the caption font.
// Most notes of two documents are the same, so this allocates nothing and walks both lists of
// parameters side by side; the same parameters in another order count as a difference, which
// the merge then looks at parameter by parameter.
bool SameContent(const TQVNotice& A, const TQVNotice& B) {
  return A.Layout.IconIndex == B.Layout.IconIndex && SameFont(A.Layout.Font, B.Layout.Font) &&
         SameParameters(A, B);
}

// Two new notes under one identifier are one note when they hold the same caption and body,
// or were made at the same moment (one note copied to both sides).
bool SameNewNote(const TQVNotice& A, const TQVNotice& B) {
  if (A.CreateDate != 0 && A.CreateDate == B.CreateDate) return true;
  return ParameterValue(A, CaptionName) == ParameterValue(B, CaptionName) &&
         ParameterValue(A, BodyName) == ParameterValue(B, BodyName);
}

// The side a choice falls to when both changed something the merge does not keep twice: the
// later change, else the greater value; the same whichever side is ours.
template <typename T>
bool TheirsWins(const TQVNotice& Ours, const TQVNotice& Theirs, const T& OurValue,
                const T& TheirValue) {
  if (Ours.ChangeDate != Theirs.ChangeDate) return Theirs.ChangeDate > Ours.ChangeDate;
  return TheirValue > OurValue;
}

// The notes of Side's list Ordered that changed their order against Base's: those outside a
// longest run kept in base order (patience sorting, n log n).
TIdSet Reordered(const std::vector<std::int32_t>& Base, const std::vector<std::int32_t>& Ordered) {
  TIdSet moved;
  if (Base.size() < 2 || Ordered.size() < 2) return moved;
  std::unordered_map<std::int32_t, std::size_t> position;
  for (std::size_t i = 0; i < Base.size(); ++i)
    position.emplace(Base[i], i);
  std::vector<std::int32_t> common;
  std::vector<std::size_t> seq;
  for (std::int32_t id : Ordered)
    if (const auto it = position.find(id); it != position.end()) {
      common.push_back(id);
      seq.push_back(it->second);
    }
  std::vector<std::size_t> tails, tailAt, previous(seq.size(), SIZE_MAX);
  for (std::size_t i = 0; i < seq.size(); ++i) {
    const auto slot = static_cast<std::size_t>(
        std::lower_bound(tails.begin(), tails.end(), seq[i]) - tails.begin());
    if (slot == tails.size()) {
      tails.push_back(seq[i]);
      tailAt.push_back(i);
    } else {
      tails[slot] = seq[i];
      tailAt[slot] = i;
    }
    if (slot > 0) previous[i] = tailAt[slot - 1];
  }
  std::vector<bool> inRun(seq.size(), false);
  for (std::size_t i = tailAt.empty() ? SIZE_MAX : tailAt.back(); i != SIZE_MAX; i = previous[i])
    inRun[i] = true;
  for (std::size_t i = 0; i < common.size(); ++i)
    if (!inRun[i]) moved.insert(common[i]);
  return moved;
}

std::string ShortDate(TDateTime When) {
  if (When == 0) return {};
  const TDateTimeParts parts = DecodeDateTime(When);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", parts.Year, parts.Month, parts.Day,
                parts.Hour, parts.Minute);
  return text;
}

// What the merge decides for one note.
struct TDecision {
  const TQVNotice* Ours = nullptr;
  const TQVNotice* Theirs = nullptr;
  const TQVNotice* Base = nullptr;
  std::int32_t Parent = RootKey;
  bool Keep = false;
  bool MovedTwice = false;
  // Set by the parents' cycle check: tries left before the note goes to the root.
  int Retries = 0;
};

class TMerger {
public:
  TMerger(const TQVAllData* Base, TQVAllData& Ours, const TQVAllData& Theirs,
          const TQVMergeOptions& Options)
      : FHasBase(Base != nullptr), FOursDoc(Ours), FTheirsDoc(Theirs), FOptions(Options) {
    if (Base) Collect(*Base, FBase);
    Collect(Ours, FOurs);
    Collect(Theirs, FTheirs);
    std::int32_t maxID = 0, minID = 0;
    for (const TQVAllData* doc : {Base, static_cast<const TQVAllData*>(&Ours), &Theirs})
      if (doc) doc->CollectIdRange(maxID, minID);
    FNext = maxID;
    FMinID = minID;
  }

  TQVMergeResult Run();

private:
  const bool FHasBase;
  TQVAllData& FOursDoc;
  const TQVAllData& FTheirsDoc;
  const TQVMergeOptions& FOptions;
  TSide FBase, FOurs, FTheirs;
  TRemap FTheirsMap;
  std::int32_t FNext = 0, FMinID = 0;
  std::unordered_map<std::int32_t, TDecision> FDecisions;
  // The notes in the order the merge meets them: ours' document order, then theirs' others.
  std::vector<std::int32_t> FUnion;
  TQVMergeResult FResult;
  // Notes made for the merged document, by identifier, until they are placed.
  std::unordered_map<std::int32_t, std::unique_ptr<TQVBaseData>> FMade;
  // The same notes, still known once they are placed.
  std::unordered_map<std::int32_t, TQVBaseItem*> FMadeObjects;
  void Make(std::unique_ptr<TQVNotice> Note) {
    FMadeObjects[Note->ID] = Note.get();
    FMade[Note->ID] = std::move(Note);
  }
  // The sibling with theirs' version of a note kept in both versions.
  std::unordered_map<std::int32_t, std::int32_t> FSiblingOf;

  void Add(TQVMergeKind Kind, std::int32_t ID, std::int32_t Other = 0) {
    FResult.Entries.push_back({Kind, ID, Other});
  }
  void TellApartNewNotes();
  void Decide();
  void BreakCycles();
  void KeepAncestors();
  bool ChangedFromBase(const TQVNotice* Note, std::int32_t Parent, std::int32_t ID) const;
  void MergeContent(std::int32_t ID, TDecision& D);
  std::unique_ptr<TQVNotice> CopyOfTheirs(const TQVNotice& Theirs, std::int32_t ID) const;
  std::string TheirBody(std::string_view Body) const {
    return FTheirsMap.empty() ? std::string(Body) : RemapNoteLinks(Body, FTheirsMap);
  }
  std::vector<std::int32_t> OrderChildren(std::int32_t Parent,
                                          const std::vector<std::int32_t>& Merged) const;
  void Rebuild(const std::unordered_map<std::int32_t, std::vector<std::int32_t>>& Orders);
  void JoinTrashes();
};

void TMerger::TellApartNewNotes() {
  // Both computers count up from the same number: one identifier new on both sides may name two
  // different notes. Theirs then takes a fresh one.
  for (std::int32_t id : FTheirs.Order) {
    if (FBase.Find(id)) continue;
    const TSide::TPlace* ours = FOurs.Find(id);
    if (!ours) continue;
    const TQVNotice& theirs = *FTheirs.Find(id)->Note;
    if (SameNewNote(*ours->Note, theirs)) continue;
    FTheirsMap.emplace(id, ++FNext);
  }
  // A link to a note its side deleted names nothing, and must not come to name a note the
  // other side made under that identifier: theirs' note takes a fresh one, or theirs' link
  // does (to an identifier no note has).
  TIdSet oursOnly, theirsOnly;
  for (std::int32_t id : FOurs.Order)
    if (!FBase.Find(id) && !FTheirs.Find(id)) oursOnly.insert(id);
  for (std::int32_t id : FTheirs.Order)
    if (!FBase.Find(id) && !FOurs.Find(id)) theirsOnly.insert(id);
  const auto unlink = [&](const TSide& Side, const TIdSet& Others) {
    if (Others.empty()) return;
    for (std::int32_t id : Side.Order)
      ForEachNoteLink(NoticeBody(*Side.Find(id)->Note),
                      [&](std::int32_t Target, std::size_t, std::size_t) {
                        if (Others.count(Target) && !FTheirsMap.count(Target))
                          FTheirsMap.emplace(Target, ++FNext);
                      });
  };
  unlink(FOurs, theirsOnly);
  unlink(FTheirs, oursOnly);
  for (const auto& [old, fresh] : FTheirsMap)
    if (FTheirs.Find(old)) Add(TQVMergeKind::Renumbered, fresh, old);
  Renumber(FTheirs, FTheirsMap);
}

bool TMerger::ChangedFromBase(const TQVNotice* Note, std::int32_t Parent, std::int32_t ID) const {
  const TSide::TPlace* base = FBase.Find(ID);
  return !base || base->Parent != Parent || !SameContent(*base->Note, *Note);
}

void TMerger::Decide() {
  FUnion = FOurs.Order;
  for (std::int32_t id : FTheirs.Order)
    if (!FOurs.Find(id)) FUnion.push_back(id);
  FDecisions.reserve(FUnion.size());
  for (std::int32_t id : FUnion) {
    TDecision& d = FDecisions[id];
    const TSide::TPlace* ours = FOurs.Find(id);
    const TSide::TPlace* theirs = FTheirs.Find(id);
    const TSide::TPlace* base = FBase.Find(id);
    d.Ours = ours ? ours->Note : nullptr;
    d.Theirs = theirs ? theirs->Note : nullptr;
    d.Base = base ? base->Note : nullptr;
    if (ours && theirs) {
      d.Keep = true;
      if (ours->Parent == theirs->Parent || (base && theirs->Parent == base->Parent))
        d.Parent = ours->Parent;
      else if (base && ours->Parent == base->Parent)
        d.Parent = theirs->Parent;
      else {
        d.MovedTwice = true;
        d.Parent = TheirsWins(*d.Ours, *d.Theirs, ours->Parent, theirs->Parent) ? theirs->Parent
                                                                                : ours->Parent;
      }
    } else {
      const TSide::TPlace* only = ours ? ours : theirs;
      d.Parent = only->Parent;
      // A note one side deleted goes when the other left it as the base had it; without a base
      // nothing goes.
      d.Keep = !FHasBase || !base || ChangedFromBase(only->Note, only->Parent, id);
    }
  }
}

void TMerger::BreakCycles() {
  // Moves on two sides can put two notes below each other. A note found on a cycle goes back
  // below its parent in ours, and when that does not end it, to the top level.
  std::unordered_map<std::int32_t, char> state; // 1 on the path walked, 2 done
  state.reserve(FDecisions.size());
  std::vector<std::int32_t> path;
  for (std::int32_t start : FUnion) {
    if (state[start] == 2) continue;
    path.clear();
    std::int32_t id = start;
    while (id != RootKey && state[id] != 2) {
      if (state[id] == 1) {
        // A cycle closes at id: cut it there and walk again from the start.
        TDecision& d = FDecisions[id];
        const TSide::TPlace* ours = FOurs.Find(id);
        if (d.Retries == 0 && ours && ours->Parent != d.Parent) {
          d.Parent = ours->Parent;
          d.Retries = 1;
        } else {
          d.Parent = RootKey;
          d.Retries = 2;
        }
        d.MovedTwice = true;
        for (std::int32_t walked : path)
          state[walked] = 0;
        path.clear();
        id = start;
        continue;
      }
      state[id] = 1;
      path.push_back(id);
      id = FDecisions[id].Parent;
    }
    for (std::int32_t walked : path)
      state[walked] = 2;
  }
}

void TMerger::KeepAncestors() {
  // A note kept keeps the notes above it, whatever happened to them: nothing is lost.
  for (std::int32_t id : FUnion) {
    if (!FDecisions[id].Keep) continue;
    for (std::int32_t up = FDecisions[id].Parent; up != RootKey;) {
      TDecision& d = FDecisions[up];
      if (d.Keep) break;
      d.Keep = true;
      up = d.Parent;
    }
  }
}

std::unique_ptr<TQVNotice> TMerger::CopyOfTheirs(const TQVNotice& Theirs, std::int32_t ID) const {
  auto note = std::make_unique<TQVNotice>();
  note->ID = ID;
  if (const TQVBaseList* list = ParametersOf(Theirs))
    for (const auto& child : list->Children)
      if (const auto* parameter = dynamic_cast<const TQVParameter*>(child.get()))
        note->GetParameter(parameter->Name)
            ->SetValue(parameter->Name == BodyName ? TheirBody(parameter->Value)
                                                   : parameter->Value);
  note->Layout.IconIndex = Theirs.Layout.IconIndex;
  note->Layout.Font.Assign(Theirs.Layout.Font);
  note->Layout.Modified = true;
  note->CreateDate = Theirs.CreateDate;
  note->ChangeDate = Theirs.ChangeDate;
  note->Modified = true;
  return note;
}

void TMerger::MergeContent(std::int32_t ID, TDecision& D) {
  auto& ours = const_cast<TQVNotice&>(*D.Ours);
  const TQVNotice& theirs = *D.Theirs;
  if (SameContent(ours, theirs)) {
    if (theirs.CreateDate != 0 && (ours.CreateDate == 0 || theirs.CreateDate < ours.CreateDate))
      ours.CreateDate = theirs.CreateDate;
    return;
  }
  // A note new on both sides (one note copied to both) has no base to tell who changed what.
  const TQVNotice* base = D.Base;
  bool tookTheirs = false, bothVersions = false;

  std::vector<std::string> names;
  for (std::string_view name : ParameterNames(ours))
    names.emplace_back(name);
  for (std::string_view name : ParameterNames(theirs))
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  for (const std::string& name : names) {
    const std::optional<std::string_view> o = ParameterValue(ours, name);
    const std::optional<std::string_view> t = ParameterValue(theirs, name);
    if (o == t) continue;
    const std::optional<std::string_view> b =
        base ? ParameterValue(*base, name) : std::optional<std::string_view>();
    bool take;
    if (base && o == b)
      take = true;
    else if (base && t == b)
      take = false;
    else if (name == CaptionName || name == BodyName) {
      bothVersions = true;
      take = false;
    } else
      take =
          TheirsWins(ours, theirs, o.value_or(std::string_view()), t.value_or(std::string_view()));
    if (!take) continue;
    tookTheirs = true;
    if (t) {
      ours.GetParameter(name)->SetValue(name == BodyName ? TheirBody(*t) : std::string(*t));
    } else if (TQVParameterList* list = ours.GetParameterList()) {
      // Theirs removed the parameter: so does the merge.
      for (std::size_t i = 0; i < list->Children.Count(); ++i)
        if (auto* parameter = dynamic_cast<TQVParameter*>(list->Children[i]);
            parameter && parameter->Name == name) {
          list->Children.Delete(i);
          list->Modified = true;
          break;
        }
    }
  }

  const auto mergeValue = [&](auto OurValue, auto TheirValue, auto BaseValue) {
    if (OurValue == TheirValue) return false;
    if (base && OurValue == BaseValue) return true;
    if (base && TheirValue == BaseValue) return false;
    return TheirsWins(ours, theirs, OurValue, TheirValue);
  };
  if (mergeValue(ours.Layout.IconIndex, theirs.Layout.IconIndex,
                 base ? base->Layout.IconIndex : 0)) {
    ours.Layout.IconIndex = theirs.Layout.IconIndex;
    ours.Layout.Modified = tookTheirs = true;
  }
  if (!SameFont(ours.Layout.Font, theirs.Layout.Font)) {
    bool take;
    if (base && SameFont(ours.Layout.Font, base->Layout.Font))
      take = true;
    else if (base && SameFont(theirs.Layout.Font, base->Layout.Font))
      take = false;
    else
      take = TheirsWins(ours, theirs, ours.Layout.Font.Name + std::to_string(ours.Layout.Font.Size),
                        theirs.Layout.Font.Name + std::to_string(theirs.Layout.Font.Size));
    if (take) {
      ours.Layout.Font.Assign(theirs.Layout.Font);
      ours.Layout.Modified = tookTheirs = true;
    }
  }
  if (theirs.CreateDate != 0 && (ours.CreateDate == 0 || theirs.CreateDate < ours.CreateDate))
    ours.CreateDate = theirs.CreateDate;
  if (tookTheirs) {
    ours.ChangeDate = std::max(ours.ChangeDate, theirs.ChangeDate);
    ours.Modified = true;
  }

  if (bothVersions) {
    auto sibling = CopyOfTheirs(theirs, ++FNext);
    const std::string caption(ParameterValue(theirs, CaptionName).value_or(std::string_view()));
    const std::string computer =
        FOptions.OtherComputer.empty() ? MergeText("N70") : FOptions.OtherComputer;
    sibling->GetParameter(CaptionName)
        ->SetValue(MergeOtherVersionCaption(caption, computer, ShortDate(theirs.ChangeDate)));
    sibling->GetParameter(OtherVersionParameter)->SetValue(std::to_string(ID));
    FSiblingOf[ID] = sibling->ID;
    Add(TQVMergeKind::BothVersions, ID, sibling->ID);
    Make(std::move(sibling));
  } else if (tookTheirs)
    Add(TQVMergeKind::Changed, ID);
}

std::vector<std::int32_t> TMerger::OrderChildren(std::int32_t Parent,
                                                 const std::vector<std::int32_t>& Merged) const {
  // Ours' order, with theirs' notes put after the note that stands before them in theirs, and
  // the notes only theirs moved among their siblings put where theirs has them.
  const std::vector<std::int32_t>& ours = FOurs.KidsOf(Parent);
  const std::vector<std::int32_t>& theirs = FTheirs.KidsOf(Parent);
  // Most lists are the same on both sides and keep their notes.
  if (Merged == ours && theirs == ours &&
      std::none_of(Merged.begin(), Merged.end(),
                   [&](std::int32_t ID) { return FSiblingOf.count(ID) > 0; }))
    return Merged;
  const TIdSet wanted(Merged.begin(), Merged.end());
  TIdSet movedByTheirs, movedByOurs;
  if (FHasBase && !theirs.empty()) {
    const std::vector<std::int32_t>& base = FBase.KidsOf(Parent);
    movedByTheirs = Reordered(base, theirs);
    if (!movedByTheirs.empty()) movedByOurs = Reordered(base, ours);
  }
  TIdSet placed;
  std::vector<std::int32_t> line;
  for (std::int32_t id : ours)
    if (wanted.count(id) && !(movedByTheirs.count(id) && !movedByOurs.count(id))) {
      line.push_back(id);
      placed.insert(id);
    }
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> after;
  std::vector<std::int32_t> head;
  std::optional<std::int32_t> anchor;
  for (std::int32_t id : theirs) {
    if (!wanted.count(id)) continue;
    if (!placed.count(id)) {
      (anchor ? after[*anchor] : head).push_back(id);
      placed.insert(id);
    }
    anchor = id;
  }
  std::vector<std::int32_t> tail;
  for (std::int32_t id : Merged)
    if (!placed.count(id)) tail.push_back(id);

  std::vector<std::int32_t> order;
  order.reserve(Merged.size() + 1);
  std::vector<std::int32_t> stack;
  const auto visit = [&](std::int32_t first) {
    stack.push_back(first);
    while (!stack.empty()) {
      const std::int32_t id = stack.back();
      stack.pop_back();
      order.push_back(id);
      if (const auto it = after.find(id); it != after.end())
        for (auto kid = it->second.rbegin(); kid != it->second.rend(); ++kid)
          stack.push_back(*kid);
      // The other version of a note stands right after it.
      if (const auto it = FSiblingOf.find(id); it != FSiblingOf.end()) stack.push_back(it->second);
    }
  };
  for (const std::vector<std::int32_t>* part : {&head, &line, &tail})
    for (std::int32_t id : *part)
      visit(id);
  return order;
}

void TMerger::Rebuild(const std::unordered_map<std::int32_t, std::vector<std::int32_t>>& Orders) {
  TQVNoticeRoot* root = FOursDoc.GetNoticeRoot();
  const auto object = [&](std::int32_t Key) -> TQVBaseItem* {
    if (Key == RootKey) return root;
    const TDecision& d = FDecisions.at(Key);
    return const_cast<TQVNotice*>(d.Ours);
  };
  // The lists whose notes change: every note taken out first, so that a note can move into a
  // list that is filled before the one it leaves.
  std::vector<std::int32_t> touched;
  for (const auto& [parent, order] : Orders)
    if (order != FOurs.KidsOf(parent)) touched.push_back(parent);
  for (const auto& [parent, kids] : FOurs.Kids)
    if (!kids.empty() && !Orders.count(parent)) touched.push_back(parent);
  std::unordered_map<const TQVBaseData*, std::unique_ptr<TQVBaseData>> pool;
  for (std::int32_t parent : touched) {
    if (parent != RootKey && !FOurs.Find(parent)) continue; // a note made here: still empty
    TQVBaseList* list = NoteListOf(*object(parent));
    if (!list) continue;
    auto& raw = list->Children.Raw();
    std::vector<std::unique_ptr<TQVBaseData>> others;
    for (auto& child : raw)
      if (child->IsNotice()) {
        const TQVBaseData* key = child.get();
        pool.emplace(key, std::move(child));
      } else
        others.push_back(std::move(child));
    raw = std::move(others);
    list->Modified = true;
  }
  for (std::int32_t parent : touched) {
    const auto order = Orders.find(parent);
    if (order == Orders.end()) continue;
    TQVBaseItem* owner = nullptr;
    if (parent == RootKey || FDecisions.at(parent).Ours)
      owner = object(parent);
    else
      owner = FMadeObjects.at(parent);
    TQVBaseList* list = owner->GetChildList();
    for (std::int32_t id : order->second) {
      std::unique_ptr<TQVBaseData> note;
      if (const auto made = FMade.find(id); made != FMade.end() && made->second) {
        note = std::move(made->second);
      } else {
        const TQVNotice* ours = FDecisions.count(id) ? FDecisions.at(id).Ours : nullptr;
        const auto it = pool.find(ours);
        if (it == pool.end()) continue; // cannot happen: every note kept is ours or made
        note = std::move(it->second);
        pool.erase(it);
      }
      TQVBaseData* added = list->Children.Add(std::move(note));
      added->Owner = list->Owner;
      added->List = list;
    }
    list->Modified = true;
  }
  // What is left in the pool is what the merge removed; made notes are all placed.
}

// Each computer makes its trash when it first deletes a note: two sides that both deleted since
// the base bring two. A document has one trash, else the notes of the others would be hidden
// from the trash page: ours (or the first) takes the notes of the others, in their order, and
// stays last at the top level; the emptied ones go, and with them their lines in the report.
void TMerger::JoinTrashes() {
  TQVNoticeRoot* root = FOursDoc.GetNoticeRoot();
  TQVBaseList* tops = root ? NoteListOf(*root) : nullptr;
  if (!tops) return;
  auto& raw = tops->Children.Raw();
  std::vector<std::size_t> trashes;
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (IsTrashNote(*raw[i])) trashes.push_back(i);
  if (trashes.empty()) return;
  std::size_t keep = trashes.front();
  for (std::size_t i : trashes)
    if (FOurs.Find(raw[i]->ID)) {
      keep = i;
      break;
    }
  auto* keeper = static_cast<TQVBaseItem*>(raw[keep].get());
  std::unordered_set<std::int32_t> gone;
  for (std::size_t i : trashes) {
    if (i == keep) continue;
    gone.insert(raw[i]->ID);
    TQVBaseList* from = NoteListOf(*raw[i]);
    if (!from) continue;
    TQVBaseList* into = keeper->GetChildList();
    for (auto& child : from->Children.Raw()) {
      if (!child->IsNotice()) continue;
      TQVBaseData* added = into->Children.Add(std::move(child));
      added->Owner = keeper;
      added->List = into;
    }
    from->Children.Raw().clear();
    into->Modified = true;
  }
  // The kept trash goes last; the others leave the list.
  std::unique_ptr<TQVBaseData> kept = std::move(raw[keep]);
  std::vector<std::unique_ptr<TQVBaseData>> rest;
  for (auto& child : raw)
    if (child && !gone.count(child->ID)) rest.push_back(std::move(child));
  rest.push_back(std::move(kept));
  raw = std::move(rest);
  tops->Modified = true;
  std::erase_if(FResult.Entries, [&](const TQVMergeEntry& E) { return gone.count(E.ID) != 0; });
  for (std::int32_t id : gone)
    FMadeObjects.erase(id);
}

TQVMergeResult TMerger::Run() {
  TBusyScope busy;
  TellApartNewNotes();
  Decide();
  BreakCycles();
  KeepAncestors();

  std::unordered_map<std::int32_t, std::vector<std::int32_t>> merged;
  for (std::int32_t id : FUnion) {
    TDecision& d = FDecisions[id];
    if (!d.Keep) {
      if (d.Ours) Add(TQVMergeKind::Removed, id);
      continue;
    }
    merged[d.Parent].push_back(id);
    if (d.Ours && d.Theirs) {
      MergeContent(id, d);
    } else if (d.Theirs) {
      Make(CopyOfTheirs(*d.Theirs, id));
      Add(d.Base ? TQVMergeKind::KeptDeleted : TQVMergeKind::Added, id);
    } else if (d.Base) {
      Add(TQVMergeKind::KeptDeleted, id);
    }
    if (d.MovedTwice)
      Add(TQVMergeKind::MovedTwice, id);
    else if (d.Ours && d.Parent != FOurs.Find(id)->Parent)
      Add(TQVMergeKind::Moved, id);
  }
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> orders;
  orders.reserve(merged.size());
  for (const auto& [parent, kids] : merged)
    orders.emplace(parent, OrderChildren(parent, kids));
  Rebuild(orders);
  JoinTrashes();

  if (!FOursDoc.Protection && FTheirsDoc.Protection) FOursDoc.Protection = FTheirsDoc.Protection;
  if (Controller) {
    Controller->Generator.SetCounters(std::max(FNext, Controller->Generator.LastPositive),
                                      std::min(FMinID, Controller->Generator.LastNegative));
  }
  // The lists of the notes made here get identifiers of their own, and the index, which the
  // moves above went around, is made again once.
  if (Controller)
    for (const auto& [id, note] : FMadeObjects)
      for (const auto& child : note->Children)
        if (child->IsList() && child->ID == 0) child->ID = Controller->Generator.NextNegative();
  FOursDoc.IdIndex()->Rebuild(FOursDoc);
  return std::move(FResult);
}

} // namespace

std::size_t TQVMergeResult::Count(TQVMergeKind Kind) const {
  return static_cast<std::size_t>(
      std::count_if(Entries.begin(), Entries.end(), [&](const auto& e) { return e.Kind == Kind; }));
}

TQVMergeResult MergeDocuments(const TQVAllData* Base, TQVAllData& Ours, const TQVAllData& Theirs,
                              const TQVMergeOptions& Options) {
  return TMerger(Base, Ours, Theirs, Options).Run();
}
