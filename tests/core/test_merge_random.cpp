// SPDX-License-Identifier: GPL-3.0-or-later
// The merge against a model, on random documents: a random base, random edits on two sides
// (the same edits, conflicting ones, deletes against edits, moves, new notes under identifiers
// both sides counted up to, links), and what must hold of the result whatever they were.
// Every note carries a "Tag" no edit touches, so that it is known across renumbering.

#include "merge/uQVMerge.h"
#include "model/uQVNoteLinks.h"
#include "uMergeTestSupport.h"
#include "uTestGlobals.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

using TNotes = std::map<std::int32_t, TMergedNote>;

constexpr std::string_view OtherVersion = " (other version, ";

std::string TagOf(const TQVAllData& Doc, std::int32_t ID) {
  const TQVNotice* note = NoteOf(Doc, ID);
  const TQVParameter* tag = note ? note->FindParameter("Tag") : nullptr;
  return tag ? tag->Value : std::string();
}

// A body with its links' identifiers left out: what the text says, wherever its links point.
std::string Text(std::string_view Body) {
  std::string text(Body);
  std::vector<std::pair<std::size_t, std::size_t>> digits;
  ForEachNoteLink(Body, [&](std::int32_t, std::size_t At, std::size_t Length) {
    digits.emplace_back(At, Length);
  });
  for (auto it = digits.rbegin(); it != digits.rend(); ++it)
    text.replace(it->first, it->second, "#");
  return text;
}

std::vector<std::int32_t> LinksIn(std::string_view Body) {
  std::vector<std::int32_t> ids;
  ForEachNoteLink(Body, [&](std::int32_t ID, std::size_t, std::size_t) { ids.push_back(ID); });
  return ids;
}

std::string StripOtherVersion(const std::string& Caption) {
  const std::size_t at = Caption.rfind(OtherVersion);
  return at == std::string::npos ? Caption : Caption.substr(0, at);
}

class TRandomMergeTest : public TGlobalsTest {
protected:
  std::mt19937 Random{20261214};
  int Tags = 0, Texts = 0;

  int Pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(Random); }
  bool Chance(int Percent) { return Pick(100) < Percent; }

  TQVNotice* Add(TQVAllData& Doc, std::int32_t Parent, std::int32_t ID, int Position = -1) {
    const std::string n = std::to_string(++Texts);
    TQVNotice* note = AddNote(Doc, Parent, ID, "caption " + n, "{\\rtf1 body " + n + "}", Position);
    note->GetParameter("Tag")->SetValue("t" + std::to_string(++Tags));
    return note;
  }

  std::unique_ptr<TQVAllData> RandomBase(std::int32_t& NextID) {
    auto doc = EmptyDocument();
    const int count = 5 + Pick(25);
    std::vector<std::int32_t> ids{0};
    for (int i = 0; i < count; ++i) {
      const std::int32_t id = NextID++;
      Add(*doc, ids[static_cast<std::size_t>(Pick(static_cast<int>(ids.size())))], id);
      ids.push_back(id);
    }
    doc->SetModified(false);
    return doc;
  }

  std::vector<std::int32_t> Ids(const TQVAllData& Doc) {
    std::vector<std::int32_t> ids;
    for (const auto& [id, note] : DescribeNotes(Doc))
      ids.push_back(id);
    return ids;
  }
  bool Below(const TQVAllData& Doc, std::int32_t ID, std::int32_t Top) {
    const TNotes notes = DescribeNotes(Doc);
    for (std::int32_t up = ID; up != 0; up = notes.at(up).Parent)
      if (up == Top) return true;
    return false;
  }

  // One random edit of Doc; NextID counts up from the base's last identifier, on each side.
  void Edit(TQVAllData& Doc, std::int32_t& NextID) {
    const std::vector<std::int32_t> ids = Ids(Doc);
    const std::int32_t some =
        ids.empty() ? 0 : ids[static_cast<std::size_t>(Pick(static_cast<int>(ids.size())))];
    // New notes and links to them come often: they make the identifiers both sides gave.
    static constexpr int Kinds[] = {0, 1, 2, 3, 4, 4, 5, 5, 6, 7};
    const int what = ids.empty() ? 5 : Kinds[Pick(10)];
    const std::string n = std::to_string(++Texts);
    switch (what) {
    case 0:
      SetValue(Doc, some, "Caption", "caption " + n);
      break;
    case 1:
      SetValue(Doc, some, "Note", "{\\rtf1 body " + n + "}");
      break;
    case 2:
      DeleteNote(Doc, some);
      break;
    case 3: {
      const std::int32_t parent =
          Chance(30) ? 0 : ids[static_cast<std::size_t>(Pick(static_cast<int>(ids.size())))];
      if (parent == 0 || !Below(Doc, parent, some)) MoveNote(Doc, some, parent, Pick(4) - 1);
      break;
    }
    case 4: {
      // Half of the links go to the newest note.
      const std::int32_t target =
          Chance(50) ? *std::max_element(ids.begin(), ids.end())
                     : ids[static_cast<std::size_t>(Pick(static_cast<int>(ids.size())))];
      SetValue(Doc, some, "Note",
               "{\\rtf1 link " + n + " {\\field{\\*\\fldinst{HYPERLINK \"" +
                   NoteLinkTarget(target) + "\"}}{\\fldrslt{x}}}}");
      break;
    }
    case 5:
      Add(Doc, Chance(30) ? 0 : some, NextID++, Pick(4) - 1);
      break;
    case 6:
      SetValue(Doc, some, "Task", Chance(50) ? "1" : "0");
      break;
    case 7:
      NoteOf(Doc, some)->Layout.IconIndex = 1 + Pick(5);
      break;
    }
  }

  // The same edits on both sides: a value set to the same text, a note deleted on both.
  void SameEdit(TQVAllData& A, TQVAllData& B) {
    const std::vector<std::int32_t> ids = Ids(A);
    if (ids.empty()) return;
    const std::int32_t some = ids[static_cast<std::size_t>(Pick(static_cast<int>(ids.size())))];
    if (!NoteOf(B, some)) return;
    const std::string n = std::to_string(++Texts);
    if (Chance(70)) {
      SetValue(A, some, "Note", "{\\rtf1 same " + n + "}");
      SetValue(B, some, "Note", "{\\rtf1 same " + n + "}");
    } else {
      DeleteNote(A, some);
      DeleteNote(B, some);
    }
  }
};

// Whether Side changed note ID of the base (its content or its parent); false when it lacks it.
bool Changed(const TNotes& Base, const TNotes& Side, std::int32_t ID) {
  if (!Side.count(ID)) return false;
  const TMergedNote& b = Base.at(ID);
  const TMergedNote& s = Side.at(ID);
  return b.Caption != s.Caption || b.Body != s.Body || b.Task != s.Task || b.Icon != s.Icon ||
         b.Parent != s.Parent;
}

struct TRun {
  TQVMergeResult Result;
  std::unique_ptr<TQVAllData> Merged;
  std::set<std::int32_t> Listed(TQVMergeKind Kind) const {
    std::set<std::int32_t> ids;
    for (const TQVMergeEntry& e : Result.Entries)
      if (e.Kind == Kind) ids.insert(e.ID);
    return ids;
  }
};

// Per tag, what the merged document holds: content and the parent's tag, sorted.
std::map<std::string, std::vector<std::string>> ByTag(const TQVAllData& Doc, bool WithParents,
                                                      const std::set<std::string>& ContentFree) {
  std::map<std::string, std::vector<std::string>> tags;
  for (const auto& [id, note] : DescribeNotes(Doc)) {
    const std::string tag = TagOf(Doc, id);
    std::string entry = ContentFree.count(tag)
                            ? std::string("-")
                            : StripOtherVersion(note.Caption) + "|" + Text(note.Body) + "|" +
                                  note.Task + "|" + std::to_string(note.Icon);
    if (WithParents) entry += "|" + (note.Parent ? TagOf(Doc, note.Parent) : std::string("root"));
    tags[tag].push_back(entry);
  }
  for (auto& [tag, entries] : tags)
    std::sort(entries.begin(), entries.end());
  return tags;
}

TEST_F(TRandomMergeTest, MergesAgreeWithTheModel) {
  int edits = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::int32_t nextID = 10;
    auto base = RandomBase(nextID);
    auto ours = CopyDocument(*base);
    auto theirs = CopyDocument(*base);
    const bool withBase = round % 8 != 0;
    std::int32_t oursNext = nextID, theirsNext = nextID;
    for (int i = Pick(3); i > 0; --i)
      SameEdit(*ours, *theirs);
    for (int i = 1 + Pick(8); i > 0; --i, ++edits)
      Edit(*ours, oursNext);
    for (int i = 1 + Pick(8); i > 0; --i, ++edits)
      Edit(*theirs, theirsNext);
    // Each side as it loads from its file, its change dates written.
    ours = CopyDocument(*ours);
    theirs = CopyDocument(*theirs);
    const TNotes b = DescribeNotes(*base), o = DescribeNotes(*ours), t = DescribeNotes(*theirs);

    TRun runs[2];
    for (int side = 0; side < 2; ++side) {
      runs[side].Merged = CopyDocument(side == 0 ? *ours : *theirs);
      runs[side].Result = MergeDocuments(withBase ? base.get() : nullptr, *runs[side].Merged,
                                         side == 0 ? *theirs : *ours, {"other"});
    }
    const TQVAllData& merged = *runs[0].Merged;
    const TNotes m = DescribeNotes(merged);
    // It saves and loads back as it is.
    ASSERT_EQ(DescribeNotes(*CopyDocument(merged)), m);

    // Tags to the notes of each document.
    std::map<std::string, std::vector<std::int32_t>> inMerged;
    for (const auto& [id, note] : m)
      inMerged[TagOf(merged, id)].push_back(id);
    const auto has = [&](const TQVAllData& Doc, std::int32_t ID) {
      return inMerged.count(TagOf(Doc, ID)) > 0;
    };
    const std::set<std::int32_t> bothVersions = runs[0].Listed(TQVMergeKind::BothVersions);
    const std::set<std::int32_t> movedTwice = runs[0].Listed(TQVMergeKind::MovedTwice);

    // Nothing is lost: every note either side made or changed, and every note neither deleted.
    for (const auto* side : {&o, &t}) {
      const TQVAllData& doc = side == &o ? *ours : *theirs;
      for (const auto& [id, note] : *side) {
        const bool isNew = !b.count(id) || TagOf(doc, id) != TagOf(*base, id);
        if (isNew || Changed(b, *side, id) || (o.count(id) && t.count(id)) || !withBase) {
          EXPECT_TRUE(has(doc, id)) << "note " << id << " lost";
        }
      }
    }
    // A deletion holds unless the other side changed the note, or kept a note below it.
    if (withBase)
      for (const auto& [id, note] : b) {
        const bool oursKept = o.count(id), theirsKept = t.count(id);
        if (oursKept == theirsKept) {
          EXPECT_EQ(has(*base, id), oursKept) << "note " << id;
          continue;
        }
        const TNotes& other = oursKept ? o : t;
        if (Changed(b, other, id) || !m.count(id)) continue;
        EXPECT_FALSE(ChildrenOf(merged, id).empty())
            << "note " << id << " deleted on one side and unchanged on the other came back";
      }

    // Every edit of a base note that the other side did not contradict is there.
    for (const auto& [id, note] : m) {
      if (!b.count(id) || TagOf(merged, id) != TagOf(*base, id)) continue;
      const TMergedNote& base0 = b.at(id);
      const TMergedNote* mine = o.count(id) ? &o.at(id) : nullptr;
      const TMergedNote* other = t.count(id) ? &t.at(id) : nullptr;
      const auto expect = [&](auto Field, const char* Name) {
        const auto baseValue = Field(base0);
        const bool mineChanged = mine && Field(*mine) != baseValue;
        const bool otherChanged = other && Field(*other) != baseValue;
        const auto got = Field(note);
        if (mineChanged && otherChanged && Field(*mine) != Field(*other)) {
          EXPECT_TRUE(got == Field(*mine) || got == Field(*other)) << Name << " of " << id;
        } else if (!withBase && mine && other && Field(*mine) != Field(*other)) {
          EXPECT_TRUE(got == Field(*mine) || got == Field(*other)) << Name << " of " << id;
        } else if (mineChanged) {
          EXPECT_EQ(got, Field(*mine)) << Name << " of " << id;
        } else if (otherChanged) {
          EXPECT_EQ(got, Field(*other)) << Name << " of " << id;
        } else if (withBase) {
          EXPECT_EQ(got, baseValue) << Name << " of " << id;
        }
      };
      expect([](const TMergedNote& n) { return n.Caption; }, "caption");
      expect([](const TMergedNote& n) { return Text(n.Body); }, "body");
      expect([](const TMergedNote& n) { return n.Task; }, "task");
      expect([](const TMergedNote& n) { return n.Icon; }, "icon");
      if (withBase && !movedTwice.count(id)) {
        const bool mineMoved = mine && mine->Parent != base0.Parent;
        const bool otherMoved = other && other->Parent != base0.Parent;
        const auto tagOfParent = [&](const TQVAllData& Doc, std::int32_t Parent) {
          return Parent ? TagOf(Doc, Parent) : std::string("root");
        };
        const std::string got = tagOfParent(merged, note.Parent);
        if (mineMoved && !otherMoved) {
          EXPECT_EQ(got, tagOfParent(*ours, mine->Parent)) << id;
        }
        if (otherMoved && !mineMoved) {
          EXPECT_EQ(got, tagOfParent(*theirs, other->Parent)) << id;
        }
      }
      // Both changed caption or body differently: the other version stands beside it.
      const bool captionClash =
          mine && other && mine->Caption != other->Caption &&
          (!withBase || (mine->Caption != base0.Caption && other->Caption != base0.Caption));
      const bool bodyClash = mine && other && Text(mine->Body) != Text(other->Body) &&
                             (!withBase || (Text(mine->Body) != Text(base0.Body) &&
                                            Text(other->Body) != Text(base0.Body)));
      if (captionClash || bodyClash) {
        EXPECT_TRUE(bothVersions.count(id)) << id;
        EXPECT_EQ(inMerged[TagOf(merged, id)].size(), 2u) << id;
      }
    }

    // Links lead where they did: a link in a body taken from one side names the note it named
    // there, or a note the merge dropped.
    for (const auto& [id, note] : m)
      for (const TQVAllData* side : {ours.get(), theirs.get()}) {
        const TQVNotice* source = nullptr;
        for (const auto& [sideID, sideNote] : side == ours.get() ? o : t)
          if (TagOf(*side, sideID) == TagOf(merged, id) && sideNote.Body == note.Body) {
            (void)sideNote;
            source = NoteOf(*side, sideID);
          }
        if (!source) continue;
        const std::vector<std::int32_t> there = LinksIn(NoticeBody(*source));
        const std::vector<std::int32_t> here = LinksIn(note.Body);
        ASSERT_EQ(there.size(), here.size());
        for (std::size_t i = 0; i < here.size(); ++i) {
          if (m.count(here[i]) && NoteOf(*side, there[i])) {
            EXPECT_EQ(TagOf(merged, here[i]), TagOf(*side, there[i])) << "link in " << id;
          }
        }
      }
    // The same for bodies whose links the merge renumbered: the side whose text the body holds
    // names, at each link, the note the merged link names (or one that is not there, on either
    // side: a link to a deleted note names nothing, and the identifier may be taken again).
    for (const auto& [id, note] : m) {
      const std::vector<std::int32_t> here = LinksIn(note.Body);
      if (here.empty()) continue;
      bool matches = false;
      for (const TQVAllData* side : {ours.get(), theirs.get()})
        for (const auto& [sideID, sideNote] : side == ours.get() ? o : t) {
          if (Text(sideNote.Body) != Text(note.Body)) continue;
          const std::vector<std::int32_t> there = LinksIn(sideNote.Body);
          bool all = there.size() == here.size();
          // A link to a note its side deleted names nothing, or the base's note when the
          // other side kept it.
          for (std::size_t i = 0; all && i < here.size(); ++i) {
            const TQVAllData& source = NoteOf(*side, there[i]) ? *side : *base;
            all = !m.count(here[i]) ||
                  (NoteOf(source, there[i]) && TagOf(merged, here[i]) == TagOf(source, there[i]));
          }
          matches = matches || all;
        }
      EXPECT_TRUE(matches) << "a link in " << id << " leads elsewhere";
    }

    // The same whichever side is ours, up to the notes kept in both versions (their content)
    // and the notes moved to two places (their parent).
    std::set<std::string> contentFree, parentFree;
    for (const TRun& run : runs) {
      for (std::int32_t id : run.Listed(TQVMergeKind::BothVersions))
        contentFree.insert(TagOf(*run.Merged, id));
      for (std::int32_t id : run.Listed(TQVMergeKind::MovedTwice))
        parentFree.insert(TagOf(*run.Merged, id));
    }
    const auto first = ByTag(*runs[0].Merged, false, contentFree);
    EXPECT_EQ(first, ByTag(*runs[1].Merged, false, contentFree));
    if (parentFree.empty()) {
      EXPECT_EQ(ByTag(*runs[0].Merged, true, contentFree),
                ByTag(*runs[1].Merged, true, contentFree));
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(edits, 2000);
}

} // namespace
