// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window position and size that is kept in the settings file and applied to a window.

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <vector>

// What a window offers to be placed: the front end implements it over its window.
class IWindowBounds {
public:
  virtual ~IWindowBounds() = default;
  // Sets position and size in one step, in pixels.
  virtual void SetBounds(int Left, int Top, int Width, int Height) = 0;
};

class TmyBounds {
public:
  int Top = 0;
  int Left = 0;
  int Width = 0;
  int Height = 0;

  void Init(int Left, int Top, int Width, int Height);
  // A position may be anything (a monitor left of the primary one has negative ones); only
  // the size must be positive.
  bool IsValid() const { return Width > 0 && Height > 0; }
  // Places Window when the bounds are valid; otherwise the window stays as it is.
  void ApplyTo(IWindowBounds& Window) const;

  // Reads the attributes Left, Top, Width and Height of the child Name, but only when that
  // child has a Left attribute. A value that is absent or not an integer keeps its current
  // value; the others are read all the same.
  void ReadFromXml(pugi::xml_node Parent, const char* Name);
  void WriteToXml(pugi::xml_node Parent, const char* Name) const;
};

// Bounds moved, and shrunk only where they must, to lie within Area (the free part of a
// screen): a window placed there has its edges, tool bars and status bar in view. Bounds or an
// Area without a size are given back as they are.
TmyBounds FitBounds(const TmyBounds& Bounds, const TmyBounds& Area);
// Of Screens (their free parts, the primary first), the one a window at Bounds opens on: the
// one that holds its centre, else the one it overlaps most, else the primary (a screen that
// is gone). Screens must not be empty.
std::size_t ScreenForBounds(const TmyBounds& Bounds, const std::vector<TmyBounds>& Screens);

// Where a panel that docks to the main window was last: the side it was docked to ("Bottom",
// "Top", "Left", "Right") and its size there, or, floating, its own position and size.
class TmyDockPlace {
public:
  std::string Area = "Bottom";
  bool Floating = false;
  // Floating: position and size; docked: the size (Width beside, Height above or below).
  TmyBounds Bounds;

  // As TmyBounds reads; a side not known is "Bottom".
  void ReadFromXml(pugi::xml_node Parent, const char* Name);
  // Written only once it has a size: a panel never shown keeps no place.
  void WriteToXml(pugi::xml_node Parent, const char* Name) const;
};
