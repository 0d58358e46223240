// SPDX-License-Identifier: GPL-3.0-or-later
// Document objects: identifiers, parameters, lists and their announcements, change flags.

#include "core/uQVError.h"
#include "model/uController.h"
#include "program/uGlobalObjects.h"
#include "session/uQVDocumentSession.h"
#include "uTestGlobals.h"

#include <map>

TEST_F(TGlobalsTest, TemplateIdentifiersAndCounters) {
  OpenTemplate();
  EXPECT_EQ(AllData->ID, 0);
  EXPECT_EQ(Root()->ID, 2);
  EXPECT_EQ(Root()->GetChildList()->ID, -1);
  EXPECT_EQ(Welcome()->ID, 3);
  EXPECT_EQ(Welcome()->GetParameterList()->ID, -2);
  EXPECT_EQ(Welcome()->GetChildList()->ID, -5);
  EXPECT_EQ(Root()->GetParameterList()->ID, -6);
  EXPECT_EQ(Welcome()->GetParameter("Caption")->ID, 0);
  std::int32_t maxID = 0, minID = 0;
  AllData->CollectIdRange(maxID, minID);
  EXPECT_EQ(maxID, 3);
  EXPECT_EQ(minID, -6);
  EXPECT_EQ(Controller->Generator.NextPositive(), 4);
  EXPECT_EQ(Controller->Generator.NextNegative(), -7);
  EXPECT_EQ(AllData->FileName, "");
  EXPECT_FALSE(AllData->GetModified());
  EXPECT_EQ(Welcome()->Caption(), "Welcome");
}

// FindByID looks only below the object it is called on and returns null for parameter lists and
// parameters, even where their identifier exists in the tree.
TEST_F(TGlobalsTest, FindByIdSkipsParametersAndTheReceiver) {
  OpenTemplate();
  EXPECT_EQ(AllData->FindByID(3), Welcome());
  EXPECT_EQ(AllData->FindByID(-5), Welcome()->GetChildList());
  EXPECT_EQ(AllData->FindByID(-2), nullptr); // a parameter list
  EXPECT_EQ(AllData->FindByID(0), nullptr);  // the document object itself, and parameters
  // Welcome's own identifier is 3, yet the search from Welcome finds nothing: the receiver itself
  // is never compared, only what lies below it.
  EXPECT_EQ(Welcome()->FindByID(3), nullptr);
  EXPECT_EQ(AllData->FindByID(999), nullptr);
}

// GetParameter adds a missing parameter quietly, with no event and no modified flag; only a change
// of value through SetValue is announced and marks the document.
TEST_F(TGlobalsTest, GetParameterCreatesQuietlySetParameterAnnounces) {
  OpenTemplate();
  Listener.Events.clear();
  TQVNotice* note = Welcome();
  TQVParameter* task = note->GetParameter("Task");
  EXPECT_EQ(task->Value, "");
  EXPECT_EQ(note->GetParameter("Task"), task);
  EXPECT_EQ(note->GetParameter("task"), note->GetParameter("task")); // case-sensitive, new one
  EXPECT_NE(note->GetParameter("task"), task);
  // Creating the two parameters above left the document unmodified and produced no event.
  EXPECT_FALSE(AllData->GetModified());
  EXPECT_TRUE(Listener.Events.empty());

  // "-1" is the text stored for true, so this one change gives a single evParameterChanged whose
  // data is the parameter itself.
  task->SetValue("-1");
  ASSERT_EQ(Listener.Events.size(), 1u);
  EXPECT_EQ(Listener.Events[0].Kind, evParameterChanged);
  EXPECT_EQ(Listener.Events[0].Data, task);
  EXPECT_TRUE(task->GetAsBoolean());
  EXPECT_TRUE(AllData->GetModified());

  // SetParameter marks the subtree and announces twice when not busy, once when busy.
  Listener.Events.clear();
  note->SetParameter("Caption", "Hello");
  EXPECT_EQ(Listener.Count(evParameterChanged), 2u);
  EXPECT_TRUE(note->GetChildList()->Modified);
  Listener.Events.clear();
  // While Busy is set, SetParameter and the following SetValue together yield a single
  // evParameterChanged.
  Globals->Busy = true;
  note->SetParameter("Caption", "Quiet");
  note->GetParameter("Caption")->SetValue("Quieter");
  Globals->Busy = false;
  EXPECT_EQ(Listener.Count(evParameterChanged), 1u);
  // The parameter's own flag is still set although the announcements were held back.
  EXPECT_TRUE(note->GetParameter("Caption")->Modified);
}

// Any non-zero finite number reads as true ("2", "1.5"); "True" and "fALSE" are matched without
// regard to case; "yes", the empty text and the non-finite values nan and inf read as false.
TEST(Parameters, BooleanAndDateValues) {
  struct {
    const char* Text;
    bool Value;
  } cases[] = {{"", false},    {"-1", true},     {"0", false},    {"2", true},
               {"True", true}, {"fALSE", false}, {"yes", false},  {"1.5", true},
               {"nan", false}, {"inf", false},   {"-inf", false}, {"infinity", false}};
  for (const auto& c : cases) {
    TQVParameter p;
    p.Value = c.Text;
    EXPECT_EQ(p.GetAsBoolean(), c.Value) << c.Text;
  }
  TQVParameter p;
  p.SetAsBoolean(true);
  EXPECT_EQ(p.Value, "-1");
  p.SetAsBoolean(false);
  EXPECT_EQ(p.Value, "0");
  // The fraction .5 becomes 12:00:00 in the stored UTC text, and reading that text back gives
  // 40000.5 again.
  p.SetAsDateTime(40000.5);
  EXPECT_EQ(p.Value, "2009-07-06T12:00:00.000Z");
  EXPECT_DOUBLE_EQ(p.GetAsDateTime(), 40000.5);
  // Text that is no date reads as 0 rather than raising.
  p.Value = "garbage";
  EXPECT_EQ(p.GetAsDateTime(), 0);
}

TEST_F(TGlobalsTest, ListChangesAnnounceAndKeepOwners) {
  OpenTemplate();
  TQVNotice* parent = Welcome();
  TQVBaseItem* a = parent->CreateChild();
  TQVBaseItem* b = parent->CreateChild();
  EXPECT_EQ(a->Owner, parent);
  EXPECT_EQ(a->List, parent->GetChildList());
  // b is the last child, so it has no next sibling and NextSiblingID reports 0.
  EXPECT_EQ(a->NextSibling(), b);
  EXPECT_EQ(b->NextSiblingID(), 0);
  EXPECT_EQ(static_cast<TQVNotice*>(a)->Caption(), "New Notice");

  // Insert before an object that is not in the list appends.
  TQVNotice stranger;
  // stranger is in no list, so the insert falls back to appending: after a and b, c lands at index
  // 2.
  TQVBaseData* c = parent->GetChildList()->Insert(std::make_unique<TQVNotice>(), &stranger);
  EXPECT_EQ(c->IndexInList(), 2);
  // Inserting before a puts d first, leaving the list as d, a, b, c.
  TQVBaseData* d = parent->GetChildList()->Insert(std::make_unique<TQVNotice>(), a);
  EXPECT_EQ(d->IndexInList(), 0);

  // Removal is announced while the object is intact, then it is gone.
  struct TCheck : IEvent {
    std::string CaptionSeen;
    void HandleEvent(TQVEvent& e) override {
      if (e.Kind == evItemRemoved) CaptionSeen = static_cast<TQVNotice*>(e.Data)->Caption();
    }
  } check;
  Dispatcher.Register(&check);
  const std::int32_t bID = b->ID;
  parent->RemoveChild(b);
  EXPECT_EQ(check.CaptionSeen, "New Notice");
  // Once removed, b's identifier no longer resolves anywhere in the document.
  EXPECT_EQ(AllData->FindByID(bID), nullptr);
  Listener.Events.clear();
  parent->RemoveChild(&stranger); // not in the list: nothing
  EXPECT_TRUE(Listener.Events.empty());

  // Move within bounds announces; outside raises and changes nothing.
  parent->GetChildList()->Move(d, 1);
  EXPECT_EQ(d->IndexInList(), 1);
  EXPECT_EQ(Listener.Count(evItemMoved), 1u);
  // With three entries the valid indices are 0 to 2, so 5 and -1 both raise, and the order and the
  // move count stay as they were.
  EXPECT_THROW(parent->GetChildList()->Move(d, 5), EQVError);
  EXPECT_THROW(parent->GetChildList()->Move(a, -1), EQVError);
  EXPECT_EQ(d->IndexInList(), 1);
  EXPECT_EQ(Listener.Count(evItemMoved), 1u);
}

TEST_F(TGlobalsTest, DeliveryOrderReentrancyAndSuppression) {
  std::vector<std::string> heard;
  struct TNamed : IEvent {
    std::string Name;
    std::vector<std::string>* Log;
    bool Repost = false;
    void HandleEvent(TQVEvent& e) override {
      Log->push_back(Name + ":" + std::to_string(e.Kind));
      if (Repost && e.Kind == evSearchText) {
        TQVEvent next(evSearchNext, nullptr);
        EventFIFO->Post(next);
      }
    }
  } first, second;
  first.Name = "first";
  first.Log = &heard;
  first.Repost = true;
  second.Name = "second";
  second.Log = &heard;
  TEventFIFO fifo;
  EventFIFO = &fifo;
  // Register returns the listener's slot; registering first a second time returns its existing
  // slot 0 instead of adding another.
  EXPECT_EQ(fifo.Register(&first), 0);
  EXPECT_EQ(fifo.Register(&second), 1);
  EXPECT_EQ(fifo.Register(&first), 0);
  EXPECT_THROW(fifo.Register(nullptr), EQVError);
  TQVEventSearch search(evSearchText, "x");
  // first hears evSearchText (9) and posts evSearchNext (10); that nested event reaches both
  // listeners at once, before second hears the outer 9, giving first:9, first:10, second:10,
  // second:9.
  fifo.Post(search);
  EXPECT_EQ(heard, (std::vector<std::string>{"first:9", "first:10", "second:10", "second:9"}));
  heard.clear();
  {
    // While the suppression object lives, posted events reach no listener; once it is gone, both
    // listeners hear the next post.
    TEventSuppression quiet;
    fifo.Post(TQVEvent(evStoreNote, nullptr));
  }
  EXPECT_TRUE(heard.empty());
  fifo.Post(TQVEvent(evStoreNote, nullptr));
  EXPECT_EQ(heard.size(), 2u);
  // The global queue must point back at the fixture's dispatcher, because fifo is destroyed at the
  // end of this test.
  EventFIFO = &Dispatcher;
}

TEST_F(TGlobalsTest, InsertChildFromXmlAnnouncesOnlyTheTopItem) {
  OpenTemplate();
  TQVNotice* note = Welcome();
  TQVBaseItem* child = note->CreateChild();
  child->CreateChild();
  // With NoIDs set the saved XML carries no ID attributes, as the check below confirms.
  Globals->NoIDs = true;
  const std::string xml = child->SaveToXmlString();
  Globals->NoIDs = false;
  EXPECT_EQ(xml.find(" ID="), std::string::npos);
  Listener.Events.clear();
  // The pasted item and its child yield one evItemAdded, for the top item only; the copies get new
  // identifiers above the originals'.
  TQVBaseItem* pasted = Root()->InsertChildFromXml(xml, nullptr);
  ASSERT_EQ(Listener.Events.size(), 1u);
  EXPECT_EQ(Listener.Events[0].Kind, evItemAdded);
  EXPECT_EQ(Listener.Events[0].Data, pasted);
  EXPECT_GT(pasted->ID, child->ID); // fresh identifiers
  EXPECT_EQ(CountNotices(*pasted), 2u);
  // The insert leaves the dispatcher unsuppressed, both here and after each failing insert below.
  EXPECT_FALSE(Dispatcher.Suppressed);

  // Text that does not parse, or whose first object is no item, inserts nothing.
  const std::size_t before = CountNotices(*AllData);
  // Three failures: text cut short, a first object that is a list, and no object at all; each
  // raises and the notice count stays the same.
  EXPECT_THROW(Root()->InsertChildFromXml("<Quillery><Notice", nullptr), EQVError);
  EXPECT_THROW(Root()->InsertChildFromXml("<Quillery><NoticeList/></Quillery>", nullptr), EQVError);
  EXPECT_THROW(Root()->InsertChildFromXml("<Quillery/>", nullptr), EQVError);
  EXPECT_EQ(CountNotices(*AllData), before);
  EXPECT_FALSE(Dispatcher.Suppressed);
}

// Notices inside AddressList and Settings, and the Unknown element, are passed over, so the read
// notice has no children; its ID of 50 is taken from the text.
TEST_F(TGlobalsTest, ReadingSkipsUnknownAndSettingsElements) {
  OpenTemplate();
  const char* xml = R"(<Quillery><Notice ID="50"><AddressList><Notice ID="51"/></AddressList>
      <Settings><Notice ID="52"/></Settings><Unknown/><ParameterList>
      <Parameter Name="Caption"/></ParameterList></Notice></Quillery>)";
  Globals->Busy = true;
  TQVBaseItem* note = Root()->InsertChildFromXml(xml, nullptr);
  Globals->Busy = false;
  EXPECT_EQ(note->ID, 50);
  EXPECT_EQ(CountNotices(*note), 1u);
  EXPECT_EQ(note->FindParameter("Caption")->Value, "");
}

// GetCaptionPath joins the ancestors' captions only; Root has no Caption parameter, so Welcome's
// path is empty.
TEST_F(TGlobalsTest, CaptionPath) {
  OpenTemplate();
  TQVNotice* a = Welcome();
  a->GetParameter("Caption")->SetValue("A");
  auto* b = static_cast<TQVNotice*>(a->CreateChild());
  b->GetParameter("Caption")->SetValue("B");
  TQVBaseItem* c = b->CreateChild();
  // c's own caption is not part of its path, which stops at its parent B.
  EXPECT_EQ(GetCaptionPath(*c), "A/B");
  EXPECT_EQ(GetCaptionPath(*a), "");
  EXPECT_EQ(Root()->FindParameter("Caption"), nullptr);
}

TEST_F(TGlobalsTest, CaptionPathsOfADeepChainAndOfEmptyCaptions) {
  OpenTemplate();
  // A chain far deeper than any tree is wide, with an empty caption in two places.
  std::vector<std::string> captions;
  std::vector<TQVBaseItem*> notes;
  TQVBaseItem* parent = Root();
  for (int i = 0; i < 3000; ++i) {
    // Empty captions sit at index 1, near the top, and at 2998, next to the bottom.
    captions.push_back(i == 1 || i == 2998 ? "" : "c" + std::to_string(i));
    parent = parent->CreateChild();
    parent->SetParameter("Caption", captions.back());
    notes.push_back(parent);
  }
  std::vector<std::string> expected; // each note's path, the note's own caption last
  // Each walked path is its parent's plus "/" and the note's caption, so empty captions keep their
  // slash: entry 1 is "c0/" and entry 2 is "c0//c2".
  for (const std::string& caption : captions)
    expected.push_back(expected.empty() ? caption : expected.back() + "/" + caption);
  std::vector<std::string> paths;
  ForEachNoticePath(*AllData, [&](const TQVNotice& Note, std::string_view Path) {
    // Welcome is a separate branch beside the chain, so it is left out of the comparison.
    if (&Note != Welcome()) paths.emplace_back(Path);
  });
  EXPECT_TRUE(paths == expected);
  // The ancestors' path: empty captions next to the note add nothing, not even the "/".
  const struct {
    std::size_t Note;
    std::string Path;
  } cases[] = {
      {0, ""}, {1, "c0"}, {2, "c0"}, {3, "c0//c2"}, {2998, expected[2997]}, {2999, expected[2997]}};
  for (const auto& c : cases)
    EXPECT_EQ(GetCaptionPath(*notes[c.Note]), c.Path) << c.Note;
}

// Paths for people name a note without a caption, at any step, and leave the captions as
// they are.
TEST_F(TGlobalsTest, ShownPathsNameNotesWithoutCaption) {
  OpenTemplate();
  Welcome()->SetParameter("Caption", "Garden");
  TQVBaseItem* empty = Welcome()->CreateChild();
  empty->SetParameter("Caption", "");
  TQVBaseItem* beans = empty->CreateChild();
  beans->SetParameter("Caption", "Beans");
  TQVBaseItem* blank = beans->CreateChild();
  // A caption made only of blanks counts as missing and is shown as the placeholder.
  blank->SetParameter("Caption", " \t");
  TQVBaseItem* none = Root()->CreateChild(); // at the top
  none->SetParameter("Caption", "");
  TQVBaseItem* peas = none->CreateChild();
  peas->SetParameter("Caption", "Peas");
  const struct {
    TQVBaseItem* Note;
    std::string Path;
  } cases[] = {
      {Welcome(), "Garden"},       {empty, "Garden/-"}, {beans, "Garden/-/Beans"},
      {blank, "Garden/-/Beans/-"}, {none, "-"},         {peas, "-/Peas"},
  };
  std::map<const TQVBaseData*, std::string> walked;
  // The third argument is the placeholder text that both the walk and GetShownPath put in place of
  // a missing caption.
  ForEachNoticePath(
      *AllData, [&](const TQVNotice& Note, std::string_view Path) { walked[&Note] = Path; }, "-");
  for (const auto& c : cases) {
    EXPECT_EQ(GetShownPath(*c.Note, "-"), c.Path);
    EXPECT_EQ(walked[c.Note], c.Path);
  }
  // Only the shown paths change; the stored captions keep their empty or blank values.
  EXPECT_EQ(empty->FindParameter("Caption")->Value, "");
  EXPECT_EQ(blank->FindParameter("Caption")->Value, " \t");
  EXPECT_EQ(none->FindParameter("Caption")->Value, "");
}

TEST_F(TGlobalsTest, ModifiedFlagsCoverLayoutsAndSubtrees) {
  OpenTemplate();
  EXPECT_FALSE(AllData->GetModified());
  // A changed layout alone makes the document report modified, and SetModified(false) clears the
  // layout flag too.
  Welcome()->Layout.Modified = true;
  EXPECT_TRUE(AllData->GetModified());
  AllData->SetModified(false);
  EXPECT_FALSE(Welcome()->Layout.Modified);
  EXPECT_FALSE(AllData->GetModified());
}

TEST_F(TGlobalsTest, NewDocumentAnnouncesNothing) {
  OpenTemplate();
  Welcome()->CreateChild();
  Listener.Events.clear();
  // NewDocument empties the document without any event, leaving no notice root.
  NewDocument();
  EXPECT_TRUE(Listener.Events.empty());
  EXPECT_EQ(AllData->GetNoticeRoot(), nullptr);
}

TEST(Globals, TheSessionsDocumentIsEmptyUntilTheFirstIsRead) {
  CreateGlobals();
  // The names stand for the current session's document and undo.
  ASSERT_NE(AllData, nullptr);
  EXPECT_EQ(AllData, &Session().Data());
  EXPECT_EQ(Commander, &Session().Commands());
  // Before any file is read, the session's document has no notice root.
  EXPECT_EQ(AllData->GetNoticeRoot(), nullptr);
  EXPECT_NE(Controller, nullptr);
  EXPECT_NE(Globals, nullptr);
  FreeGlobals();
  // FreeGlobals resets all three global pointers to null.
  EXPECT_EQ(Controller, nullptr);
  EXPECT_EQ(AllData, nullptr);
  EXPECT_EQ(Commander, nullptr);
}
