// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window tests' small document: two notes, "First" (selected) and "Second", each with a
// body. Written as a data file by the test program (WriteDocument).

inline constexpr const char* TwoNotes = R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0">
  <NoticeRoot ID="2" LastID="3">
    <NoticeList ID="-1">
      <Notice ID="3">
        <ParameterList ID="-2">
          <Parameter Name="Caption" Value="First"/>
          <Parameter Name="Note" Value="{\rtf1 first body\par}"/>
        </ParameterList>
      </Notice>
      <Notice ID="4">
        <ParameterList ID="-3">
          <Parameter Name="Caption" Value="Second"/>
          <Parameter Name="Note" Value="{\rtf1 second body\par}"/>
        </ParameterList>
      </Notice>
    </NoticeList>
  </NoticeRoot>
</Quillery>
)";
