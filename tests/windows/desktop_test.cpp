/*
 * Checks where the desktop puts its windows on a scripted 80 by 25 screen: background, tiling,
 * cascading, cycling, and screens that shrink and grow back. Resizes and commands are queued on
 * `platform` and take effect in `Run()`; a `Then` callback is queued the same way, so it sees the
 * state between two steps. Window bounds are relative to the desktop, which starts on screen row
 * 1, so desktop row y shows on screen row y + 1. Rectangles exclude their right and bottom edges.
 * `DesktopArrangeTest` works without the fixture, on a desktop of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/background.h"
#include "tests/windows/windows_fixture.h"

namespace {

using DesktopTest = WindowsTest;

TEST_F(DesktopTest, DesktopIsFilledWithTheBackgroundPattern) {
  ASSERT_NE(Desktop->background, nullptr);
  EXPECT_EQ(Desktop->background->pattern, 176);
  EXPECT_EQ(Desktop->growMode, gfGrowHiX | gfGrowHiY);
  EXPECT_EQ(Desktop->background->growMode, gfGrowHiX | gfGrowHiY);
  EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 80, 24));
  Flush();
  // The first, a middle and the last row of the desktop: its bottom edge, 24, is exclusive.
  for (int y : {1, 12, 23}) {
    EXPECT_EQ(platform.display.CharAt(0, y), 176);
    EXPECT_EQ(platform.display.CharAt(79, y), 176);
    EXPECT_EQ(platform.AttrAt(40, y), AppColor(1));
  }
}

TEST_F(DesktopTest, BackgroundFollowsTheScreenSize) {
  platform.Resize(100, 40);
  Run();
  EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 100, 39));
  // The background is a child of the desktop, so its bounds start at 0, 0 and its height is 39 - 1
  // = 38.
  EXPECT_EQ(Desktop->background->GetBounds(), TRect(0, 0, 100, 38));
  EXPECT_EQ(platform.display.CharAt(99, 38), 176);
}

class ArrangeTest : public WindowsTest {
 protected:
  // Makes `count` tileable windows A, B, C, ... inserted in that order (so
  // the last is in front) and returns them in that order.
  std::vector<TWindow*> MakeWindows(int count) {
    std::vector<TWindow*> windows;
    // The windows start with identical bounds, so different positions afterwards can come only
    // from the arranging under test.
    for (int i = 0; i < count; ++i) {
      windows.push_back(
          AddTileable(TRect(30, 5, 60, 15), std::string(1, static_cast<char>('A' + i))));
    }
    return windows;
  }
};

TEST_F(ArrangeTest, TileFillsAGridBackmostFirst) {
  struct Case {
    int count;
    bool columnsFirst;
    std::vector<TRect> expected;  // for A (backmost), B, ...
  };
  // Five windows make three columns split at 80 / 3 = 26 and 160 / 3 = 53, and two rows split at
  // 23 / 2 = 11. Five do not fill three columns of two, so the leftmost column holds a single
  // window of full height. With `columnsFirst` the same scheme is turned on its side: two windows
  // are stacked, and of three the backmost takes the whole upper row.
  const Case cases[] = {
      {1, false, {TRect(0, 0, 80, 23)}},
      {2, false, {TRect(0, 0, 40, 23), TRect(40, 0, 80, 23)}},
      {3, false, {TRect(0, 0, 40, 23), TRect(40, 0, 80, 11), TRect(40, 11, 80, 23)}},
      {4,
       false,
       {TRect(0, 0, 40, 11), TRect(0, 11, 40, 23), TRect(40, 0, 80, 11), TRect(40, 11, 80, 23)}},
      {5,
       false,
       {TRect(0, 0, 26, 23), TRect(26, 0, 53, 11), TRect(26, 11, 53, 23), TRect(53, 0, 80, 11),
        TRect(53, 11, 80, 23)}},
      {2, true, {TRect(0, 0, 80, 11), TRect(0, 11, 80, 23)}},
      {3, true, {TRect(0, 0, 80, 11), TRect(0, 11, 40, 23), TRect(40, 11, 80, 23)}},
  };
  for (const Case& c : cases) {
    Desktop->tileColumnsFirst = c.columnsFirst;
    std::vector<TWindow*> windows = MakeWindows(c.count);
    Desktop->Tile(Desktop->GetExtent());
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(windows[i]->GetBounds(), c.expected[i])
          << c.count << (c.columnsFirst ? " rows" : " columns") << " window " << i;
    }
    // Windows left over from one case would be counted in the next and change its grid.
    for (TWindow* w : windows) w->Close();
  }
}

// `plain` lacks `ofTileable` and `hidden` has it but is not visible, so each is left out for a
// different reason.
TEST_F(ArrangeTest, TileAndCascadeSkipHiddenAndUntileableWindows) {
  std::vector<TWindow*> windows = MakeWindows(2);
  TWindow* plain = AddWindow(TRect(1, 1, 21, 9), "Plain");
  TWindow* hidden = AddTileable(TRect(2, 2, 22, 10), "Hidden");
  hidden->Hide();
  Desktop->Tile(Desktop->GetExtent());
  EXPECT_EQ(windows[0]->GetBounds(), TRect(0, 0, 40, 23));
  EXPECT_EQ(windows[1]->GetBounds(), TRect(40, 0, 80, 23));
  EXPECT_EQ(plain->GetBounds(), TRect(1, 1, 21, 9));
  EXPECT_EQ(hidden->GetBounds(), TRect(2, 2, 22, 10));

  Desktop->Cascade(Desktop->GetExtent());
  EXPECT_EQ(windows[0]->GetBounds(), TRect(0, 0, 80, 23));
  // One step from A, although two more windows were inserted after B: skipped windows use up no
  // step of the cascade.
  EXPECT_EQ(windows[1]->GetBounds(), TRect(1, 1, 80, 23));
  EXPECT_EQ(plain->GetBounds(), TRect(1, 1, 21, 9));
  EXPECT_EQ(hidden->GetBounds(), TRect(2, 2, 22, 10));
}

TEST_F(ArrangeTest, CascadeStepsEachWindowFromTheOneBehindIt) {
  std::vector<TWindow*> windows = MakeWindows(3);
  // The top left corner moves one cell right and down per window while the bottom right stays at
  // 70, 20, so windows further in front are smaller. Arranging leaves the stacking order alone.
  Desktop->Cascade(TRect(2, 1, 70, 20));
  EXPECT_EQ(windows[0]->GetBounds(), TRect(2, 1, 70, 20));
  EXPECT_EQ(windows[1]->GetBounds(), TRect(3, 2, 70, 20));
  EXPECT_EQ(windows[2]->GetBounds(), TRect(4, 3, 70, 20));
  EXPECT_EQ(ZOrder(), (std::vector<std::string>{"C", "B", "A"}));
}

// A desktop that counts its tiling errors.
class TCountingDesktop : public TDesktop {
 public:
  explicit TCountingDesktop(const TRect& r) : TDesktop(r) {}
  // Stands in for the desktop's own reaction to an area that is too small, so that a test can tell
  // a refusal from an arrangement that happened to move nothing.
  void TileError() override { ++errors; }
  int errors = 0;
};

TEST(DesktopArrangeTest, AreasTooSmallAreRefusedAndNothingMoves) {
  TCountingDesktop desktop(TRect(0, 0, 80, 23));
  std::vector<TWindow*> windows;
  for (int i = 0; i < 4; ++i) {
    auto ownedW = std::make_unique<TWindow>(TRect(30, 5, 60, 15), "W", wnNoNumber);
    // `Insert` takes ownership, so the plain pointer has to be fetched before the move. It stays
    // usable as long as the desktop holds the window.
    auto* w = ownedW.get();
    w->options |= ofTileable;
    desktop.Insert(std::move(ownedW));
    windows.push_back(w);
  }
  // The fourth window starts three steps in, leaving 19 - 3 = 16 columns and 8 - 3 = 5 rows, one
  // row below the 16 by 6 minimum. The frontmost window is the smallest, so it decides whether the
  // cascade fits.
  desktop.Cascade(TRect(0, 0, 19, 8));  // the front window would be 16 by 5
  EXPECT_EQ(desktop.errors, 1);
  desktop.Cascade(TRect(0, 0, 19, 9));  // exactly 16 by 6: fits
  EXPECT_EQ(desktop.errors, 1);
  EXPECT_EQ(windows[3]->GetBounds(), TRect(3, 3, 19, 9));

  // The cascade that fitted moved the windows; they go back to common bounds so that the check
  // after the refused tiling can show that none of them moved.
  for (TWindow* w : windows) w->Locate(TRect(30, 5, 60, 15));
  desktop.Tile(TRect(0, 0, 1, 23));  // two columns of no width
  EXPECT_EQ(desktop.errors, 2);
  for (TWindow* w : windows) EXPECT_EQ(w->GetBounds(), TRect(30, 5, 60, 15));

  // With every tileable window hidden there is nothing to arrange, and no error.
  for (TWindow* w : windows) w->Hide();
  desktop.Tile(desktop.GetExtent());
  desktop.Cascade(desktop.GetExtent());
  EXPECT_EQ(desktop.errors, 2);
  for (TWindow* w : windows) EXPECT_EQ(w->GetBounds(), TRect(30, 5, 60, 15));
}

TEST_F(ArrangeTest, TileAndCascadeCommandsArrangeTheDesktop) {
  std::vector<TWindow*> windows = MakeWindows(2);
  platform.Command(cmTile);
  Run();
  // One window is enough to tell the commands apart: tiling gives A the left half, and cascading
  // starts B one cell in.
  EXPECT_EQ(windows[0]->GetBounds(), TRect(0, 0, 40, 23));
  platform.Command(cmCascade);
  Run();
  EXPECT_EQ(windows[1]->GetBounds(), TRect(1, 1, 80, 23));
}

TEST_F(DesktopTest, NextBringsTheWindowsToTheFrontInTurnAndPrevSendsTheCurrentBack) {
  AddWindow(TRect(0, 0, 30, 10), "A");
  AddWindow(TRect(5, 3, 35, 13), "B");
  AddWindow(TRect(10, 6, 40, 16), "C");
  ASSERT_EQ(ZOrder(), (std::vector<std::string>{"C", "B", "A"}));

  // Next brings the backmost window to the front, so C B A becomes A C B. Prev sends the front one
  // behind the others, so C B A becomes B A C, which undoes a next. The steps run on from each
  // other: every expected order is the starting point of the following command.
  struct Step {
    uint16_t command;
    std::vector<std::string> order;
  };
  // clang-format off
  const Step steps[] = {
      {cmNext, {"A", "C", "B"}},
      {cmNext, {"B", "A", "C"}},
      {cmNext, {"C", "B", "A"}},
      {cmPrev, {"B", "A", "C"}},
      {cmPrev, {"A", "C", "B"}},
      {cmNext, {"B", "A", "C"}},
  };
  // clang-format on
  for (const Step& s : steps) {
    platform.Command(s.command);
    Run();
    EXPECT_EQ(ZOrder(), s.order) << (s.command == cmNext ? "next" : "prev");
    EXPECT_EQ(CurrentTitle(), s.order.front());
  }
  // The background stays at the back throughout.
  EXPECT_EQ(Desktop->At(static_cast<int>(Desktop->Count()) - 1), Desktop->background);
}

TEST_F(DesktopTest, NextSkipsHiddenWindowsAndOneWindowStaysCurrent) {
  AddWindow(TRect(0, 0, 30, 10), "A");
  TWindow* hidden = AddWindow(TRect(5, 3, 35, 13), "Hidden");
  AddWindow(TRect(10, 6, 40, 16), "C");
  hidden->Hide();
  platform.Command(cmNext);
  Run();
  EXPECT_EQ(CurrentTitle(), "A");
  // The order is now A, C, Hidden, so the hidden window is the backmost one and has to be passed
  // over to reach C.
  platform.Command(cmNext);
  Run();
  EXPECT_EQ(CurrentTitle(), "C");
  EXPECT_FALSE(hidden->GetState(sfVisible));

  // `Delete` hands the window back to the caller and `reset` destroys it. C is current here, so A
  // is the one window left and must become current by itself; `hidden` must not be used after
  // this.
  Desktop->Delete(Desktop->current).reset();
  Desktop->Delete(hidden).reset();
  ASSERT_EQ(CurrentTitle(), "A");
  platform.Command(cmNext).Command(cmPrev);
  Run();
  EXPECT_EQ(CurrentTitle(), "A");
  EXPECT_EQ(ZOrder(), (std::vector<std::string>{"A"}));
}

// Windows that keep their size when the desktop changes (dialogs, the
// calendar), placed where a smaller screen cannot show their title bars.
class ReachableTest : public WindowsTest {
 protected:
  TWindow* AddFixed(const TRect& bounds, std::string_view title) {
    TWindow* window = AddWindow(bounds, title);
    // Without a grow mode the window does not follow the desktop's edges, so any change of its
    // bounds on a resize comes from keeping it reachable.
    window->growMode = 0;
    return window;
  }
  // True when the whole top row of `view` lies on the desktop.
  static bool TitleBarOnDesktop(const TView* view) {
    // Only the top row counts: the window may hang over the bottom edge. `r.b.x` is exclusive and
    // may equal the desktop's width, whereas `r.a.y` is a row in use and must stay below its
    // height.
    const TRect r = view->GetBounds();
    return r.a.x >= 0 && r.b.x <= Desktop->size.x && r.a.y >= 0 && r.a.y < Desktop->size.y;
  }
};

TEST_F(ReachableTest, AShrunkScreenBringsEveryTitleBarOnAndTheRoomComingBackPutsThemBack) {
  struct Case {
    const char* title;
    TRect bounds;
    TRect onSmallScreen;  // the desktop is 40 by 10
    bool resizable = true;
  };
  // A window moves no further than it must. "Right" slides left by 70 - 40 = 30, and "Below"
  // slides up by 21 - 10 = 11. "Partly off" slides left by 10 but keeps row 8, since its title bar
  // is visible there even though its bottom is not. "Too wide" is cut from 60 to 40 columns.
  const Case cases[] = {
      {"Right", TRect(50, 2, 70, 8), TRect(20, 2, 40, 8)},
      {"Below", TRect(10, 15, 30, 21), TRect(10, 4, 30, 10)},
      {"Partly off", TRect(30, 8, 50, 14), TRect(20, 8, 40, 14)},
      {"Fits", TRect(5, 3, 25, 9), TRect(5, 3, 25, 9)},
      {"Too wide", TRect(4, 0, 64, 8), TRect(0, 0, 40, 8)},
      // Its views keep their places: cut off by the desktop, never shrunk.
      {"Not resizable", TRect(10, 2, 60, 20), TRect(0, 2, 50, 20), false},
      {"Hidden", TRect(60, 16, 78, 22), TRect(22, 4, 40, 10)},
  };
  std::vector<TWindow*> windows;
  for (const Case& c : cases) {
    windows.push_back(AddFixed(c.bounds, c.title));
    if (!c.resizable) windows.back()->flags &= static_cast<uint8_t>(~wfGrow);
  }
  windows.back()->Hide();  // the last case
  platform.Resize(40, 12);
  // Runs inside `Run()`, after the first resize and before the second, so it sees the small
  // screen.
  platform.Then([&] {
    for (size_t i = 0; i < windows.size(); ++i) {
      EXPECT_EQ(windows[i]->GetBounds(), cases[i].onSmallScreen) << cases[i].title;
    }
  });
  platform.Resize(80, 25);
  Run();
  for (size_t i = 0; i < windows.size(); ++i) {
    EXPECT_EQ(windows[i]->GetBounds(), cases[i].bounds) << cases[i].title;
    // Once a window is back in its own place, nothing may be left to put back at a later resize.
    EXPECT_FALSE(windows[i]->displacement) << cases[i].title;
  }
}

TEST_F(ReachableTest, AWindowMovedWhileTheScreenIsSmallStaysWhereItWasPut) {
  TWindow* moved = AddFixed(TRect(50, 2, 70, 8), "Moved");
  TWindow* left = AddFixed(TRect(60, 12, 80, 18), "Left alone");
  platform.Resize(40, 12);
  // An explicit move replaces the place the window would have returned to, so growing the screen
  // must not take it back to 50, 2.
  platform.Then([&] { moved->MoveTo(1, 1); });
  // Still too small for the other one: it moves on from where it wanted to be.
  platform.Resize(30, 12);
  platform.Then([&] {
    EXPECT_EQ(moved->GetBounds(), TRect(1, 1, 21, 7));
    EXPECT_EQ(left->GetBounds(), TRect(10, 4, 30, 10));
  });
  platform.Resize(80, 25);
  Run();
  EXPECT_EQ(moved->GetBounds(), TRect(1, 1, 21, 7));
  EXPECT_EQ(left->GetBounds(), TRect(60, 12, 80, 18));
}

TEST_F(ReachableTest, WindowsThatFollowTheDesktopKeepTheirTitleBarsOnIt) {
  // Edit windows scale with the desktop; their smallest size can still push
  // them past its edge.
  TWindow* corner = AddWindow(TRect(64, 17, 80, 23), "Corner");
  corner->options |= ofTileable;
  platform.Resize(30, 8);
  platform.Then([&] {
    EXPECT_TRUE(TitleBarOnDesktop(corner)) << corner->GetBounds().a.x;
    EXPECT_EQ(corner->size, (TPoint{16, 6}));
  });
  Run();
}

TEST_F(ReachableTest, NextNeverFocusesAWindowOffTheScreen) {
  AddFixed(TRect(60, 2, 78, 8), "A");
  AddFixed(TRect(2, 17, 22, 23), "B");
  AddFixed(TRect(2, 2, 22, 8), "C");
  platform.Resize(40, 12);
  // Four steps over three windows visit each of them and wrap around, including A, which was off
  // to the right, and B, which was below.
  for (int i = 0; i < 4; ++i) {
    platform.Command(cmNext).Then([&] {
      ASSERT_NE(Desktop->current, nullptr);
      EXPECT_TRUE(TitleBarOnDesktop(Desktop->current)) << CurrentTitle();
    });
  }
  Run();
}

TEST_F(ReachableTest, CentredViewsStayCentredAndOneMovedAwayKeepsItsPlace) {
  TWindow* centred = AddFixed(TRect(20, 8, 60, 15), "Centred");
  // A window 40 by 7 on the 80 by 23 desktop is centred at (80 - 40) / 2 = 20 and (23 - 7) / 2 =
  // 8, where this one already is. `movedAway` carries the same option but sits at 3, 3, and that
  // difference is what marks it as moved.
  centred->options |= ofCentered;
  TWindow* across = AddFixed(TRect(20, 2, 60, 8), "Only across");
  across->options |= ofCenterX;
  TWindow* movedAway = AddFixed(TRect(3, 3, 43, 10), "Moved away");
  movedAway->options |= ofCentered;
  struct Step {
    int width, height;
    TRect centred, across, movedAway;
  };
  const Step steps[] = {
      {100, 30, TRect(30, 10, 70, 17), TRect(30, 2, 70, 8), TRect(3, 3, 43, 10)},
      // Narrower than the boxes: centred they would start left of the desktop,
      // so they are cut to its width at its left edge until there is room.
      {30, 12, TRect(0, 1, 30, 8), TRect(0, 2, 30, 8), TRect(0, 3, 30, 10)},
      {80, 25, TRect(20, 8, 60, 15), TRect(20, 2, 60, 8), TRect(3, 3, 43, 10)},
  };
  for (const Step& step : steps) {
    // The callbacks run later, in `Run()`. They refer to elements of `steps`, which outlive this
    // loop.
    platform.Resize(step.width, step.height).Then([&] {
      SCOPED_TRACE(step.width);
      EXPECT_EQ(centred->GetBounds(), step.centred);
      EXPECT_EQ(across->GetBounds(), step.across);
      EXPECT_EQ(movedAway->GetBounds(), step.movedAway);
    });
  }
  Run();
}

}  // namespace
