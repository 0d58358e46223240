// SPDX-License-Identifier: GPL-3.0-or-later
// Links between notes: the target's grammar, the links found in a body, their remapping when
// notes are pasted, and the notes that link to a note.

#include "commands/uQVCommander.h"
#include "commands/uQVNoticeClipboard.h"
#include "commands/uQVTreeCommands.h"
#include "model/uController.h"
#include "model/uQVNoteLinks.h"
#include "program/uGlobalObjects.h"
#include "uTestGlobals.h"

#include <functional>

namespace {

// Builds a minimal RTF body with one HYPERLINK field per target, in the given order. A repeated ID
// gives a second field, so the tests can check that duplicates are reported each time they occur.
std::string Body(std::initializer_list<std::int32_t> Targets) {
  std::string body = "{\\rtf1 ";
  for (const std::int32_t id : Targets)
    body += "{\\field{\\*\\fldinst{HYPERLINK \"" + NoteLinkTarget(id) + "\"}}{\\fldrslt{x}}} ";
  return body + "}";
}

// Returns the IDs that ForEachNoteLink reports, in callback order. The callback's other two
// arguments are ignored here.
std::vector<std::int32_t> Links(std::string_view Body) {
  std::vector<std::int32_t> ids;
  ForEachNoteLink(Body, [&](std::int32_t ID, std::size_t, std::size_t) { ids.push_back(ID); });
  return ids;
}

// The cases pin the grammar. The scheme is matched without regard to case, but "note" is not. The
// ID must fit in int32, be above zero and have no leading zero or sign, and nothing may follow it.
// A case with ID 0 means ParseNoteLink returns no value.
TEST(NoteLinks, TargetsReadAsWritten) {
  const struct {
    const char* Target;
    std::int32_t ID; // 0: not a note link
  } cases[] = {
      {"quillery://note/1", 1},
      {"quillery://note/2147483647", 2147483647},
      {"QUILLERY://note/42", 42},
      {"quillery://note/2147483648", 0},
      {"quillery://note/0", 0},
      {"quillery://note/007", 0},
      {"quillery://note/-3", 0},
      {"quillery://note/", 0},
      {"quillery://note/12x", 0},
      {"quillery://note/12/", 0},
      {"quillery://NOTE/12", 0},
      {"quillery:/note/12", 0},
      {"https://example.com/quillery://note/12", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    const std::optional<std::int32_t> id = ParseNoteLink(c.Target);
    EXPECT_EQ(id.value_or(0), c.ID) << c.Target;
    if (c.ID) {
      // Round trip: whatever NoteLinkTarget writes for a valid ID, ParseNoteLink must read back as
      // that ID.
      EXPECT_EQ(ParseNoteLink(NoteLinkTarget(c.ID)), c.ID);
    }
  }
}

TEST(NoteLinks, BodiesAreScannedAndRemapped) {
  // Three field links, then three bare targets. In a body scan, "9x" still yields 9, because the
  // digits end at the x, unlike ParseNoteLink, which rejects "12x". "0" and the target with no
  // digits yield nothing.
  const std::string body =
      Body({5, 17, 5}) + " quillery://note/9x quillery://note/0 quillery://note/";
  EXPECT_EQ(Links(body), (std::vector<std::int32_t>{5, 17, 5, 9}));
  const std::string remapped = RemapNoteLinks(body, {{5, 1005}, {9, 90}});
  EXPECT_EQ(Links(remapped), (std::vector<std::int32_t>{1005, 17, 1005, 90}));
  // Only the digits change.
  EXPECT_EQ(remapped.size(), body.size() + 2 * 3 + 1);
  // With an empty map the body comes back unchanged.
  EXPECT_EQ(RemapNoteLinks(body, {}), body);
}

class TNoteLinksTest : public TGlobalsTest {
protected:
  // OpenTemplate runs before each test, so Root() has a tree to build under.
  void SetUp() override {
    TGlobalsTest::SetUp();
    OpenTemplate();
  }
  TQVBaseItem* Make(TQVBaseItem* Parent, const std::string& Caption) {
    TQVBaseItem* note = Parent->CreateChild();
    note->SetParameter("Caption", Caption);
    return note;
  }
  static std::vector<std::string> Captions(const std::vector<const TQVNotice*>& Notes) {
    std::vector<std::string> out;
    for (const TQVNotice* note : Notes)
      out.push_back(note->Caption());
    return out;
  }
};

// A links to B and to B's child; C links to A; B's child links to B (inside the subtree).
TEST_F(TNoteLinksTest, BacklinksNameTheNotesOutsideThatLinkIn) {
  TQVBaseItem* a = Make(Root(), "A");
  TQVBaseItem* b = Make(Root(), "B");
  TQVBaseItem* bChild = Make(b, "B.1");
  TQVBaseItem* c = Make(Root(), "C");
  a->SetParameter("Note", Body({b->ID, bChild->ID}));
  bChild->SetParameter("Note", Body({b->ID}));
  c->SetParameter("Note", Body({a->ID, a->ID}));
  // Given a note, FindBacklinks leaves out links from inside that note's own subtree, so B.1's
  // link to B is not counted for B.
  EXPECT_EQ(Captions(FindBacklinks(*AllData, *b)), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Captions(FindBacklinks(*AllData, *bChild)), (std::vector<std::string>{"A"}));
  // Given only an ID, there is no subtree to exclude, so B.1 is listed beside A.
  EXPECT_EQ(Captions(FindBacklinks(*AllData, b->ID)), (std::vector<std::string>{"A", "B.1"}));
  // C links to A twice but is named once.
  EXPECT_EQ(Captions(FindBacklinks(*AllData, *a)), (std::vector<std::string>{"C"}));
  EXPECT_TRUE(FindBacklinks(*AllData, *c).empty());
}

// A link names its note by identifier: after each step it still finds the note it was made to.
TEST_F(TNoteLinksTest, LinksFollowTheirNoteThroughMovesRenamesUndoAndReload) {
  TQVBaseItem* a = Make(Root(), "A");
  TQVBaseItem* b = Make(Root(), "B");
  TQVBaseItem* c = Make(Root(), "C");
  a->SetParameter("Note", Body({b->ID}));
  // The IDs are captured now because the save-and-reload step replaces every object, and the old
  // pointers would go stale.
  const std::int32_t aID = a->ID, bID = b->ID, cID = c->ID;
  TTempFolder folder;
  // Finds the note that A's single link resolves to. It returns null if A's body does not hold
  // exactly one link, or if the linked ID resolves to nothing.
  const auto target = [&] {
    const std::vector<std::int32_t> links = Links(NoticeBody(*AllData->FindByID(aID)));
    return links.size() == 1 ? AllData->FindByID(links[0]) : nullptr;
  };
  // The steps run in order and each builds on the one before. The rename bypasses the Commander,
  // so the undo that follows reverts the move, not the rename. Redo then puts B back under C,
  // which the check after the loop relies on.
  const struct {
    const char* Step;
    std::function<void()> Run;
    const char* Caption; // of the note the link finds
  } steps[] = {
      {"move under C",
       [&] {
         Commander->Execute(
             std::make_unique<TQVTreeMoveCmd>(*static_cast<TQVBaseItem*>(AllData->FindByID(bID)),
                                              *static_cast<TQVBaseItem*>(AllData->FindByID(cID))));
       },
       "B"},
      {"rename", [&] { AllData->FindByID(bID)->SetParameter("Caption", "B renamed"); },
       "B renamed"},
      {"undo the move", [&] { Commander->Undo(); }, "B renamed"},
      {"redo the move", [&] { Commander->Redo(); }, "B renamed"},
      {"delete", [&] { Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(bID)); }, nullptr},
      {"undo the delete", [&] { Commander->Undo(); }, "B renamed"},
      {"save and reload",
       [&] {
         AllData->SaveToFile(folder.File("moved.qvx"), true, false);
         LoadDocument(folder.File("moved.qvx"));
       },
       "B renamed"},
  };
  for (const auto& step : steps) {
    step.Run();
    const TQVBaseData* found = target();
    if (!step.Caption) {
      EXPECT_EQ(found, nullptr) << step.Step;
      continue;
    }
    ASSERT_NE(found, nullptr) << step.Step;
    EXPECT_EQ(found->ID, bID) << step.Step;
    EXPECT_EQ(static_cast<const TQVNotice*>(found)->Caption(), step.Caption) << step.Step;
  }
  // After the redo and the undone delete, B sits under C again.
  EXPECT_EQ(AllData->FindByID(bID)->Owner->ID, cID);
}

// A copied note A with child B, A linking to B and to an outside note, B linking to A: the
// pasted copies link to each other, the outside link stays, and undo and redo, a save and a
// reload keep it so.
TEST_F(TNoteLinksTest, PastedNotesLinkToEachOther) {
  TQVBaseItem* outside = Make(Root(), "Outside");
  TQVBaseItem* a = Make(Root(), "A");
  TQVBaseItem* b = Make(a, "B");
  a->SetParameter("Note", Body({b->ID, outside->ID}));
  b->SetParameter("Note", Body({a->ID}));
  const std::string block = a->SaveToXmlString();

  // Given the generator, CleanPastedNotice gives the copies fresh IDs. It points links between
  // notes in the block at their copies and leaves the link to Outside unchanged.
  const std::string clean = CleanPastedNotice(block, &Controller->Generator);
  Commander->Execute(std::make_unique<TQVTreeAddXmlCmd>(outside->ID, clean));
  // The paste lands as Outside's first child, with the copy of B as its only child.
  auto* copyA = static_cast<TQVBaseItem*>(outside->GetChildList()->Children[0]);
  auto* copyB = static_cast<TQVBaseItem*>(copyA->GetChildList()->Children[0]);
  const auto check = [&](const char* When) {
    EXPECT_NE(copyA->ID, a->ID) << When;
    EXPECT_EQ(Links(NoticeBody(*copyA)), (std::vector<std::int32_t>{copyB->ID, outside->ID}))
        << When;
    EXPECT_EQ(Links(NoticeBody(*copyB)), (std::vector<std::int32_t>{copyA->ID})) << When;
    EXPECT_EQ(AllData->FindByID(copyB->ID), copyB) << When;
  };
  check("pasted");
  const std::int32_t pastedA = copyA->ID;
  Commander->Undo();
  EXPECT_EQ(AllData->FindByID(pastedA), nullptr);
  Commander->Redo();
  // The copy is looked up again by the ID the paste gave it; the test requires redo to restore
  // that same ID.
  copyA = static_cast<TQVBaseItem*>(AllData->FindByID(pastedA));
  ASSERT_NE(copyA, nullptr);
  copyB = static_cast<TQVBaseItem*>(copyA->GetChildList()->Children[0]);
  check("redone");

  TTempFolder folder;
  // a and outside go stale on reload, so their IDs are kept here for lookup afterwards.
  const std::pair ids{a->ID, outside->ID};
  AllData->SaveToFile(folder.File("links.qvx"), true, false);
  LoadDocument(folder.File("links.qvx"));
  copyA = static_cast<TQVBaseItem*>(AllData->FindByID(pastedA));
  ASSERT_NE(copyA, nullptr);
  copyB = static_cast<TQVBaseItem*>(copyA->GetChildList()->Children[0]);
  a = static_cast<TQVBaseItem*>(AllData->FindByID(ids.first));
  outside = static_cast<TQVBaseItem*>(AllData->FindByID(ids.second));
  check("reloaded");
  // A second paste of the same block makes copies of their own.
  const std::string again = CleanPastedNotice(block, &Controller->Generator);
  // The block holds three links: to B, to Outside and to A. The generator has moved past pastedA,
  // so each internal link gets a new, higher ID, and only the link to Outside keeps its value.
  EXPECT_EQ(Links(again).size(), 3u);
  for (const std::int32_t id : Links(again))
    EXPECT_TRUE(id == outside->ID || id > pastedA) << id;
}

} // namespace
