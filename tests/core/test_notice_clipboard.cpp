// SPDX-License-Identifier: GPL-3.0-or-later
// What a paste accepts of a clipboard block: one note, without identifiers.

#include "commands/uQVNoticeClipboard.h"
#include "model/uController.h"

#include <gtest/gtest.h>

TEST(NoticeClipboard, OnlyANoteIsTakenAndItsIdentifiersGo) {
  using namespace std::string_literals;
  const struct {
    std::string Block;
    bool Taken;
  } cases[] = {
      {"<Quillery><Notice ID=\"7\"><NoticeList ID=\"-3\"><Notice ID=\"8\"/></NoticeList>"
       "</Notice></Quillery>",
       true},
      {"<?xml version=\"1.0\"?><!-- a comment --><Quillery><!-- first --><Notice/></Quillery>",
       true},
      {"<Quillery><Notice/></Quillery>\0<trailing garbage"s, true},
      {"<Quillery><Notice>\0</Notice></Quillery>"s, false},
      {"<Quillery><NoticeRoot ID=\"2\"/></Quillery>", false},
      {"<Quillery><Parameter Name=\"Caption\"/><Notice/></Quillery>", false},
      {"<Notice/>", false},
      {"plain text", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const std::string text = CleanPastedNotice(c.Block);
    EXPECT_EQ(!text.empty(), c.Taken) << c.Block;
    EXPECT_EQ(text.find("ID="), std::string::npos) << text;
  }
  EXPECT_NE(CleanPastedNotice(cases[0].Block).find("<NoticeList>"), std::string::npos);
}

// Several copied notes travel as one block and come back one block per note, in order, each
// with fresh identifiers; a link from one to another is pointed at the other's copy, a link
// to a note outside the block stays as it was.
TEST(NoticeClipboard, SeveralNotesArePastedOneByOneWithTheirLinksBetweenThem) {
  const std::string block =
      "<Quillery><Notice ID=\"7\"><ParameterList><Parameter Name=\"Caption\" Value=\"First\"/>"
      "</ParameterList></Notice>"
      "<Notice ID=\"9\"><ParameterList><Parameter Name=\"Caption\" Value=\"Second\"/>"
      "<Parameter Name=\"Note\" Value=\"quillery://note/7 quillery://note/3\"/></ParameterList>"
      "</Notice><Parameter Name=\"stray\"/></Quillery>";
  TQVGenerator fresh;
  const std::vector<std::string> blocks = SplitNotices(CleanPastedNotice(block, &fresh));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_NE(blocks[0].find("First"), std::string::npos);
  EXPECT_EQ(blocks[0].find("Second"), std::string::npos);
  EXPECT_NE(blocks[1].find("Second"), std::string::npos);
  // Each block is one note as a paste takes it.
  for (const std::string& one : blocks)
    EXPECT_FALSE(CleanPastedNotice(one).empty()) << one;
  const std::size_t id = blocks[0].find("ID=\"");
  ASSERT_NE(id, std::string::npos);
  const std::string firstID = blocks[0].substr(id + 4, blocks[0].find('"', id + 4) - id - 4);
  EXPECT_NE(firstID, "7");
  EXPECT_NE(blocks[1].find("quillery://note/" + firstID + " "), std::string::npos) << blocks[1];
  EXPECT_NE(blocks[1].find("quillery://note/3\""), std::string::npos) << blocks[1];
  EXPECT_TRUE(SplitNotices("not XML").empty());
}
