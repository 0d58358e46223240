// SPDX-License-Identifier: GPL-3.0-or-later
// What a paste accepts of a clipboard block: one note, without identifiers.

#include "commands/uQVNoticeClipboard.h"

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
