// SPDX-License-Identifier: GPL-3.0-or-later
// Window bounds: which are applied, and their XML form.

#include "settings/myGeometry.h"
#include "test_settings_support.h"

namespace {

class TFakeWindow : public IWindowBounds {
public:
  int Calls = 0;
  int Left = 1, Top = 2, Width = 3, Height = 4;
  void SetBounds(int L, int T, int W, int H) override {
    ++Calls;
    Left = L;
    Top = T;
    Width = W;
    Height = H;
  }
};

} // namespace

TEST(Bounds, OnlyAPositiveSizeIsApplied) {
  struct TCase {
    int Left, Top, Width, Height;
    bool Applied;
  };
  const TCase cases[] = {
      {100, 100, 800, 600, true}, {-1920, -20, 800, 600, true}, {10, 10, 0, 600, false},
      {10, 10, 800, 0, false},    {10, 10, -5, 600, false},
  };
  for (const TCase& c : cases) {
    TmyBounds bounds;
    bounds.Init(c.Left, c.Top, c.Width, c.Height);
    EXPECT_EQ(bounds.IsValid(), c.Applied) << c.Left << "," << c.Width;
    TFakeWindow window;
    bounds.ApplyTo(window);
    EXPECT_EQ(window.Calls, c.Applied ? 1 : 0);
    if (c.Applied) {
      EXPECT_EQ(window.Left, c.Left);
      EXPECT_EQ(window.Top, c.Top);
      EXPECT_EQ(window.Width, c.Width);
      EXPECT_EQ(window.Height, c.Height);
    } else {
      EXPECT_EQ(window.Width, 3) << "the window stays as designed";
    }
  }
}

TEST(Bounds, WrittenAsFourAttributesInOrder) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  TmyBounds bounds;
  bounds.Init(-7, 8, 900, 700);
  bounds.WriteToXml(root, "MainWinSize");
  std::string names, values;
  for (pugi::xml_attribute a : root.child("MainWinSize").attributes()) {
    names += std::string(a.name()) + " ";
    values += std::string(a.value()) + " ";
  }
  EXPECT_EQ(names, "Left Top Width Height ");
  EXPECT_EQ(values, "-7 8 900 700 ");
  TmyBounds read;
  read.ReadFromXml(root, "MainWinSize");
  EXPECT_EQ(read.Left, -7);
  EXPECT_EQ(read.Height, 700);
}

TEST(Bounds, ADockPlaceIsKeptOnceItHasASize) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  TmyDockPlace place;
  place.WriteToXml(root, "FindAllDock");
  EXPECT_FALSE(root.child("FindAllDock")) << "a panel never shown keeps no place";
  place.Area = "Left";
  place.Bounds.Init(0, 0, 310, 500);
  place.WriteToXml(root, "FindAllDock");
  TmyDockPlace read;
  read.ReadFromXml(root, "FindAllDock");
  EXPECT_EQ(read.Area, "Left");
  EXPECT_FALSE(read.Floating);
  EXPECT_EQ(read.Bounds.Width, 310);
  // A side that is none of the four is the bottom.
  root.child("FindAllDock").attribute("Area").set_value("Middle");
  read.ReadFromXml(root, "FindAllDock");
  EXPECT_EQ(read.Area, "Bottom");
}

// A window opens inside the free part of its screen: moved in as far as it must, and shrunk
// only when it is larger than the screen; bounds that fit stay as they are.
TEST(Bounds, AreFittedIntoTheFreePartOfTheScreen) {
  struct TCase {
    const char* What;
    TmyBounds Bounds, Area, Fitted;
  };
  const auto b = [](int L, int T, int W, int H) {
    TmyBounds r;
    r.Init(L, T, W, H);
    return r;
  };
  const TmyBounds small = b(0, 0, 800, 600);
  const TmyBounds panel = b(0, 24, 1024, 744); // a panel across the top
  const TmyBounds left = b(-1280, 0, 1280, 1024);
  const TCase cases[] = {
      {"the default on a small screen", b(100, 100, 800, 600), small, b(0, 0, 800, 600)},
      {"fits", b(100, 100, 600, 400), small, b(100, 100, 600, 400)},
      {"fits exactly", b(0, 0, 800, 600), small, b(0, 0, 800, 600)},
      {"off to the right and below", b(700, 500, 400, 300), small, b(400, 300, 400, 300)},
      {"off to the left and above", b(-50, -40, 400, 300), small, b(0, 0, 400, 300)},
      {"far away", b(30000, -30000, 400, 300), small, b(400, 0, 400, 300)},
      {"under the panel", b(10, 0, 800, 600), panel, b(10, 24, 800, 600)},
      {"taller than the free part", b(10, 0, 800, 900), panel, b(10, 24, 800, 744)},
      {"a screen left of the primary", b(-1300, 100, 900, 700), left, b(-1280, 100, 900, 700)},
      {"the largest integers", b(2147483647, 2147483647, 2147483647, 2147483647), small,
       b(0, 0, 800, 600)},
      {"no size: as it is", b(5000, 5000, 0, 600), small, b(5000, 5000, 0, 600)},
      {"no screen: as it is", b(100, 100, 800, 600), b(0, 0, 0, 0), b(100, 100, 800, 600)},
  };
  for (const TCase& c : cases) {
    const TmyBounds fitted = FitBounds(c.Bounds, c.Area);
    EXPECT_EQ(std::vector<int>({fitted.Left, fitted.Top, fitted.Width, fitted.Height}),
              std::vector<int>({c.Fitted.Left, c.Fitted.Top, c.Fitted.Width, c.Fitted.Height}))
        << c.What;
  }
}

// The screen a window opens on: the one that holds its centre, else the one it overlaps most,
// else the primary (the first).
TEST(Bounds, OpenOnTheScreenThatHoldsThem) {
  const auto b = [](int L, int T, int W, int H) {
    TmyBounds r;
    r.Init(L, T, W, H);
    return r;
  };
  // The primary, one right of it, one left of it.
  const std::vector<TmyBounds> screens{b(0, 0, 800, 600), b(800, 0, 1280, 1024),
                                       b(-1024, 0, 1024, 768)};
  const struct {
    TmyBounds Bounds;
    std::size_t Screen;
  } cases[] = {
      // The centre on a screen.
      {b(100, 100, 800, 600), 0},
      {b(900, 100, 1000, 700), 1},
      {b(-900, 10, 400, 300), 2},
      {b(700, 0, 300, 200), 1},
      // The centre on none: the most overlap.
      {b(300, 650, 600, 400), 1},
      {b(-600, 700, 400, 200), 2},
      {b(1900, 1000, 400, 400), 1},
      // On none at all.
      {b(5000, 5000, 400, 300), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScreenForBounds(c.Bounds, screens), c.Screen) << c.Bounds.Left << "," << c.Bounds.Top;
}
