// SPDX-License-Identifier: GPL-3.0-or-later
// The identifier index of the document against a walk of the whole tree: random tree commands
// with undo and redo, pastes, reloads and clears, checked after every step. Best run in the
// sanitizer build, where a stale entry of a freed note shows at once.
// QUILLERY_INDEX_STEPS sets the number of steps, QUILLERY_INDEX_SEED repeats one run.

#include "commands/uQVCommander.h"
#include "commands/uQVNoticeClipboard.h"
#include "commands/uQVTreeCommands.h"
#include "core/uQVError.h"
#include "model/uQVIdIndex.h"
#include "program/uGlobalObjects.h"
#include "uTestGlobals.h"

#include <random>

namespace {

std::uint64_t EnvNumber(const char* Name, std::uint64_t Default) {
  const char* text = std::getenv(Name);
  return text && *text ? std::strtoull(text, nullptr, 10) : Default;
}

// Every object below the document that can be found by identifier, in document order.
std::vector<TQVBaseData*> Findable() {
  std::vector<TQVBaseData*> out;
  std::vector<TQVBaseData*> pending;
  for (auto it = AllData->Children.Raw().rbegin(); it != AllData->Children.Raw().rend(); ++it)
    pending.push_back(it->get());
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike()) continue;
    out.push_back(object);
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      pending.push_back(it->get());
  }
  return out;
}

std::vector<TQVBaseItem*> Notes() {
  std::vector<TQVBaseItem*> out;
  for (TQVBaseData* object : Findable())
    if (object->IsNotice()) out.push_back(static_cast<TQVBaseItem*>(object));
  return out;
}

// The index answers as the walk does for every object and for identifiers nobody has.
::testing::AssertionResult IndexMatchesWalk(std::mt19937& Random) {
  const std::vector<TQVBaseData*> objects = Findable();
  if (AllData->IdIndex()->Size() != objects.size())
    return ::testing::AssertionFailure() << "the index holds " << AllData->IdIndex()->Size()
                                         << " objects, the document " << objects.size();
  for (TQVBaseData* object : objects) {
    if (AllData->FindByID(object->ID) != AllData->WalkForID(object->ID))
      return ::testing::AssertionFailure() << "identifier " << object->ID << " is found elsewhere";
    if (DocumentIdIndex(*object) != AllData->IdIndex())
      return ::testing::AssertionFailure() << "object " << object->ID << " knows no document";
  }
  std::uniform_int_distribution<std::int32_t> any(-5000, 5000);
  for (int i = 0; i < 20; ++i) {
    const std::int32_t id = any(Random);
    if (AllData->FindByID(id) != AllData->WalkForID(id))
      return ::testing::AssertionFailure() << "identifier " << id << " is answered differently";
  }
  return ::testing::AssertionSuccess();
}

class TIdIndexTest : public TGlobalsTest {};

TEST_F(TIdIndexTest, RandomTreeCommandsKeepTheIndexExact) {
  const std::uint64_t seed = EnvNumber("QUILLERY_INDEX_SEED", std::random_device{}());
  const std::uint64_t steps = EnvNumber("QUILLERY_INDEX_STEPS", 3000);
  SCOPED_TRACE("QUILLERY_INDEX_SEED=" + std::to_string(seed));
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  TTempFolder folder;
  const std::string file = folder.File("index.qvx");
  OpenTemplate();
  ASSERT_TRUE(IndexMatchesWalk(random));
  std::string copied;
  auto pick = [&random](const std::vector<TQVBaseItem*>& From) {
    return From[std::uniform_int_distribution<std::size_t>(0, From.size() - 1)(random)];
  };
  for (std::uint64_t step = 0; step < steps; ++step) {
    const std::vector<TQVBaseItem*> notes = Notes(); // the root first
    TQVBaseItem* note = pick(notes);
    TQVBaseItem* other = pick(notes);
    const bool isRoot = note == notes.front();
    const int choice = std::uniform_int_distribution<int>(0, 99)(random);
    std::string what;
    try {
      if (choice < 25 || notes.size() < 4) {
        what = "create";
        Commander->Execute(std::make_unique<TQVTreeCreateCmd>(note->ID));
      } else if (choice < 35 && !isRoot) {
        what = "delete";
        Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(note->ID));
      } else if (choice < 45 && !isRoot) {
        what = "move";
        Commander->Execute(std::make_unique<TQVTreeMoveCmd>(*note, *other));
      } else if (choice < 50 && !isRoot && note->List->Children.Count() > 1) {
        what = "move up or down";
        const int direction = note->IndexInList() == 0 ? 1 : 2;
        Commander->Execute(std::make_unique<TQVTreeMoveUpDown>(note, direction));
      } else if (choice < 55 && !isRoot) {
        what = "copy";
        copied = CleanPastedNotice(note->SaveToXmlString());
      } else if (choice < 62 && !copied.empty()) {
        what = "paste";
        Commander->Execute(std::make_unique<TQVTreeAddXmlCmd>(note->ID, copied));
      } else if (choice < 80) {
        what = "undo";
        Commander->Undo();
      } else if (choice < 95) {
        what = "redo";
        Commander->Redo();
      } else if (choice < 97) {
        what = "save and reload";
        AllData->SaveToFile(file, true, false);
        LoadDocument(file);
      } else if (choice < 98) {
        what = "new document";
        LoadDocument("");
      } else {
        what = "clear the undo lists";
        Commander->Clear();
      }
    } catch (const EQVError&) {
      // A step up or down redone where the list has changed shape refuses; the index must
      // still be exact.
      what += " (refused)";
    }
    ASSERT_TRUE(IndexMatchesWalk(random)) << "after step " << step << ": " << what;
  }
}

// Two objects of one identifier, as a file may hold before the load gives the second a fresh
// one: the first in document order is found, and the second once the first has gone.
TEST_F(TIdIndexTest, RepeatedIdentifiersAnswerAsTheWalk) {
  OpenTemplate();
  TQVBaseItem* first = Welcome()->CreateChild();
  TQVBaseItem* second = Root()->CreateChild();
  second->ID = first->ID;
  AllData->IdIndex()->Rebuild(*AllData);
  EXPECT_EQ(AllData->FindByID(first->ID), first);
  const std::int32_t id = first->ID;
  Welcome()->RemoveChild(first);
  EXPECT_EQ(AllData->FindByID(id), second);
  Root()->RemoveChild(second);
  EXPECT_EQ(AllData->FindByID(id), nullptr);
  EXPECT_EQ(AllData->IdIndex()->Size(), Findable().size());
}

// The reader fills the index as it makes the objects, also those it puts in place of what a
// file has out of place: here the notes' root it makes for a note outside of one.
TEST_F(TIdIndexTest, ALoadFillsTheIndex) {
  std::mt19937 random(7);
  TTempFolder folder;
  const struct {
    const char* Name;
    const char* Xml;
  } files[] = {
      {"in place", "<Quillery><NoticeRoot ID=\"2\"><NoticeList ID=\"-1\"><Notice ID=\"3\"/>"
                   "</NoticeList></NoticeRoot></Quillery>"},
      {"without root", "<Quillery><Notice ID=\"5\"><NoticeList ID=\"-4\"><Notice ID=\"6\"/>"
                       "</NoticeList></Notice></Quillery>"},
      {"note in a note", "<Quillery><NoticeRoot ID=\"2\"><NoticeList ID=\"-1\"><Notice ID=\"3\">"
                         "<Notice ID=\"4\"/></Notice></NoticeList></NoticeRoot></Quillery>"},
  };
  for (const auto& file : files) {
    const std::string name = folder.File("read.xml");
    WriteFileBytes(name, file.Xml);
    // The reader alone: the load's fresh identifiers afterwards would rebuild the index.
    NewDocument();
    AllData->LoadFromFile(name, false);
    EXPECT_TRUE(IndexMatchesWalk(random)) << file.Name;
    EXPECT_GE(AllData->IdIndex()->Size(), 3u) << file.Name;
  }
}

// Identifiers a file may hold anywhere in their range, near and far from each other, added
// one by one as a paste would bring them and removed again.
TEST_F(TIdIndexTest, IdentifiersNearAndFarAreFound) {
  OpenTemplate();
  const std::int32_t ids[] = {5000, 2147483647, -2147483647 - 1, 4000, 6000, -70000, 1 << 20, -9};
  std::vector<TQVBaseItem*> notes;
  for (const std::int32_t id : ids) {
    auto note = std::make_unique<TQVNotice>();
    note->ID = id;
    notes.push_back(static_cast<TQVBaseItem*>(Root()->InsertChild(std::move(note), nullptr)));
    for (std::size_t i = 0; i < notes.size(); ++i)
      ASSERT_EQ(AllData->FindByID(ids[i]), notes[i]) << ids[i] << " after adding " << id;
  }
  EXPECT_EQ(AllData->IdIndex()->Size(), Findable().size());
  AllData->IdIndex()->Rebuild(*AllData);
  for (std::size_t i = 0; i < notes.size(); ++i)
    EXPECT_EQ(AllData->FindByID(ids[i]), notes[i]) << ids[i] << " after a rebuild";
  for (std::size_t i = 0; i < notes.size(); ++i) {
    Root()->RemoveChild(notes[i]);
    EXPECT_EQ(AllData->FindByID(ids[i]), nullptr) << ids[i];
  }
  EXPECT_EQ(AllData->IdIndex()->Size(), Findable().size());
}

} // namespace
