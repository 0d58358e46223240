// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/myGeometry.h"

#include "model/uQVXML.h"

#include <algorithm>
#include <cstdint>

// The parameters come in the order Left, Top, Width, Height, while the fields are declared Top
// first. The this-> prefix is needed because each parameter hides the field of the same name.
void TmyBounds::Init(int Left, int Top, int Width, int Height) {
  this->Left = Left;
  this->Top = Top;
  this->Width = Width;
  this->Height = Height;
}

void TmyBounds::ApplyTo(IWindowBounds& Window) const {
  if (IsValid()) Window.SetBounds(Left, Top, Width, Height);
}

TmyBounds FitBounds(const TmyBounds& Bounds, const TmyBounds& Area) {
  // Either rectangle without a positive size makes the fit meaningless, so Bounds comes back
  // untouched.
  if (!Bounds.IsValid() || !Area.IsValid()) return Bounds;
  TmyBounds fitted;
  // The size is capped at the area's size. For example, a window 1200 wide in an area 1024 wide
  // becomes 1024 wide.
  fitted.Width = std::min(Bounds.Width, Area.Width);
  fitted.Height = std::min(Bounds.Height, Area.Height);
  // In 64 bits: stored bounds may hold any integer.
  const auto place = [](int Start, int Size, int AreaStart, int AreaSize) {
    // last is the largest start that keeps the far edge inside the area. Because Size was capped
    // at AreaSize, last is never below AreaStart, which std::clamp requires. Example: an area from
    // 0 that is 1920 wide and a width of 800 give last 1120, so a Left of 1500 becomes 1120 and a
    // Left of -50 becomes 0.
    const std::int64_t last = std::int64_t(AreaStart) + AreaSize - Size;
    return int(std::clamp<std::int64_t>(Start, AreaStart, last));
  };
  fitted.Left = place(Bounds.Left, fitted.Width, Area.Left, Area.Width);
  fitted.Top = place(Bounds.Top, fitted.Height, Area.Top, Area.Height);
  return fitted;
}

std::size_t ScreenForBounds(const TmyBounds& Bounds, const std::vector<TmyBounds>& Screens) {
  const auto overlap = [](std::int64_t Start, std::int64_t Size, std::int64_t OtherStart,
                          std::int64_t OtherSize) {
    return std::max<std::int64_t>(0, std::min(Start + Size, OtherStart + OtherSize) -
                                         std::max(Start, OtherStart));
  };
  // The centre uses integer halves. For example, Left -1920 and Width 800 give x = -1520.
  const std::int64_t x = std::int64_t(Bounds.Left) + Bounds.Width / 2;
  const std::int64_t y = std::int64_t(Bounds.Top) + Bounds.Height / 2;
  // Starting at index 0 with area 0 makes the primary the answer when nothing holds the centre and
  // nothing overlaps.
  std::size_t best = 0;
  std::int64_t bestArea = 0;
  for (std::size_t i = 0; i < Screens.size(); ++i) {
    const TmyBounds& s = Screens[i];
    // The test is half-open, so a centre exactly on a right or bottom edge belongs to the
    // neighbouring screen.
    if (x >= s.Left && x < std::int64_t(s.Left) + s.Width && y >= s.Top &&
        y < std::int64_t(s.Top) + s.Height)
      return i;
    const std::int64_t area = overlap(Bounds.Left, Bounds.Width, s.Left, s.Width) *
                              overlap(Bounds.Top, Bounds.Height, s.Top, s.Height);
    // Only a strictly larger overlap wins, so on a tie the earlier screen in the list is kept.
    if (area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  return best;
}

void TmyBounds::ReadFromXml(pugi::xml_node Parent, const char* Name) {
  const pugi::xml_node node = Parent.child(Name);
  // A missing child is a null node, and its attribute is null too, so a missing element and one
  // without Left both leave all four values as they are.
  if (!node.attribute("Left")) return;
  Left = ReadAttrInt(node, "Left", Left);
  Top = ReadAttrInt(node, "Top", Top);
  Width = ReadAttrInt(node, "Width", Width);
  Height = ReadAttrInt(node, "Height", Height);
}

void TmyBounds::WriteToXml(pugi::xml_node Parent, const char* Name) const {
  pugi::xml_node node = ChildNode(Parent, Name);
  SetAttrInt(node, "Left", Left);
  SetAttrInt(node, "Top", Top);
  SetAttrInt(node, "Width", Width);
  SetAttrInt(node, "Height", Height);
}

void TmyDockPlace::ReadFromXml(pugi::xml_node Parent, const char* Name) {
  const pugi::xml_node node = Parent.child(Name);
  if (!node.attribute("Left")) return;
  // This reads the same child again from Parent, so Bounds and the fields below come from one
  // element.
  Bounds.ReadFromXml(Parent, Name);
  Area = ReadAttrString(node, "Area");
  // The comparison is case-sensitive. An empty or unknown side, such as "bottom", becomes
  // "Bottom".
  if (Area != "Top" && Area != "Left" && Area != "Right") Area = "Bottom";
  Floating = ReadAttrBool(node, "Floating");
}

void TmyDockPlace::WriteToXml(pugi::xml_node Parent, const char* Name) const {
  // A size of zero writes nothing, so a later ReadFromXml finds no Left and keeps the defaults.
  if (!Bounds.IsValid()) return;
  Bounds.WriteToXml(Parent, Name);
  // child() finds the element that Bounds.WriteToXml has just found or made, so Area and Floating
  // sit beside Left to Height.
  pugi::xml_node node = Parent.child(Name);
  SetAttr(node, "Area", Area);
  SetAttrBool(node, "Floating", Floating);
}
