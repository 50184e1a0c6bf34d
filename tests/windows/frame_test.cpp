/*
 * Checks how a window frame is drawn and how it answers the mouse: moving, resizing, closing,
 * zooming and selecting. Windows are placed in desktop coordinates, but drawing and mouse
 * positions use screen coordinates, one row further down, so a window at row 5 has its title bar
 * on screen row 6. Mouse input is queued and played by `Run()`, with `Then` callbacks looking at
 * the state in the middle of a drag; tests that only draw call `Flush()` instead.
 */
#include <gtest/gtest.h>

#include "tests/windows/windows_fixture.h"

namespace {

using FrameTest = WindowsTest;

// `count` copies of a glyph.
std::string Rep(std::string_view glyph, int count) {
  // The line glyphs take several bytes each, so the string is built from whole glyphs and not from
  // a repeated char.
  std::string s;
  for (int i = 0; i < count; ++i) s += glyph;
  return s;
}

TEST_F(FrameTest, ActiveFrameHasDoubleLinesIconsTitleAndNumber) {
  TWindow* back = AddWindow(TRect(40, 10, 70, 18), "Back", 2);
  TWindow* front = AddWindow(TRect(0, 0, 30, 8), "Notes", 1);
  Flush();
  ASSERT_TRUE(front->GetState(sfActive));
  ASSERT_FALSE(back->GetState(sfActive));

  // The title is centred on the full width: (30 - 5) / 2 = 12, with a blank on either side. The
  // number stands seven cells from the right end, at 23, in the active and the passive frame
  // alike.
  EXPECT_EQ(platform.display.Text(0, 1, 30),
            "╔═[■]" + Rep("═", 6) + " Notes " + Rep("═", 5) + "1═[↑]═╗");
  EXPECT_EQ(platform.display.Text(0, 2, 30), "║" + Rep(" ", 28) + "║");
  EXPECT_EQ(platform.display.Text(0, 8, 30), "╚" + Rep("═", 27) + "─┘");
  EXPECT_EQ(platform.AttrAt(0, 1), AppColor(9));    // active frame
  EXPECT_EQ(platform.AttrAt(13, 1), AppColor(9));   // title
  EXPECT_EQ(platform.AttrAt(3, 1), AppColor(10));   // close icon
  EXPECT_EQ(platform.AttrAt(29, 8), AppColor(10));  // resize handle

  // The window behind: single lines, no icons, title and number kept.
  EXPECT_EQ(platform.display.Text(40, 11, 30),
            "┌" + Rep("─", 11) + " Back " + Rep("─", 5) + "2" + Rep("─", 5) + "┐");
  EXPECT_EQ(platform.AttrAt(40, 11), AppColor(8));  // passive frame
  EXPECT_EQ(platform.display.Text(40, 18, 30), "└" + Rep("─", 28) + "┘");
}

// A title longer than the room between the icons keeps its end, a path's
// file name, behind an ellipsis.
TEST_F(FrameTest, TitleIsCutToTheRoomBetweenTheIconsKeepingItsEnd) {
  // With both icons and a number the title gets the width less 16: 37 leaves 21 cells, 24 leaves 8
  // and 16 leaves none. Passive frames draw no icons but still keep their room free, so a title is
  // not cut differently when its window becomes active.
  AddWindow(TRect(0, 8, 37, 14), "/home/someone/project/notes.txt", 5);
  // Without icons and number the room is the width less 6, here 3 cells.
  AddWindow(TRect(40, 8, 49, 14), "abcdef", 0)->flags &= ~(wfClose | wfZoom);
  AddWindow(TRect(0, 0, 24, 6), "A very long window title", 3);
  AddWindow(TRect(30, 0, 46, 6), "A very long window title", 4);
  Flush();
  EXPECT_EQ(platform.display.Text(30, 1, 16), "╔═[■]════4═[↑]═╗");  // no room left for a title
  EXPECT_EQ(platform.display.Text(0, 1, 24),
            "┌" + Rep("─", 5) + " …w title ─3" + Rep("─", 5) + "┐");
  EXPECT_EQ(platform.display.Text(0, 9, 37),
            "┌" + Rep("─", 5) + " …ne/project/notes.txt ─5" + Rep("─", 5) + "┐");
  // Room for three cells: the ellipsis and the last two characters.
  EXPECT_EQ(platform.display.Text(40, 9, 9), "┌─ …ef ─┐");
}

TEST_F(FrameTest, ZoomedWindowShowsTheRestoreIcon) {
  TWindow* w = AddWindow(TRect(0, 0, 30, 8));
  w->Zoom();
  Flush();
  // Zoomed, the window is 80 wide, which puts the icon at columns 75 to 77.
  EXPECT_EQ(platform.display.Text(75, 1, 5), "[↕]═╗");
}

TEST_F(FrameTest, DraggingTheTopRowMovesTheWindowWithDraggingStateMeanwhile) {
  TWindow* w = AddWindow(TRect(10, 5, 40, 15));
  auto* inner = w->Adopt(std::make_unique<TView>(TRect(1, 1, 29, 9)));
  bool draggingSeen = false;
  std::string frameDuringDrag;
  uint8_t dragColor = 0;
  // The button is still down here. The pointer has gone 2 right and 1 down, so the window is at
  // 12, 6 and its top row on screen row 7.
  platform.Press(20, 6).MoveTo(22, 7).Then([&] {
    draggingSeen =
        w->GetState(sfDragging) && w->frame->GetState(sfDragging) && inner->GetState(sfDragging);
    // Without this the display would still show the frame as it was before the drag.
    app.FlushScreen();
    frameDuringDrag = platform.display.Text(12, 7, 30);
    dragColor = platform.AttrAt(12, 7);
  });
  platform.MoveTo(25, 9).Release(25, 9);
  Run();

  EXPECT_TRUE(draggingSeen);
  EXPECT_EQ(frameDuringDrag, "┌" + Rep("─", 10) + " Notes " + Rep("─", 11) + "┐");
  EXPECT_EQ(dragColor, AppColor(10));
  // The window follows the pointer's whole way, from 20, 6 to 25, 9: 5 columns and 3 rows.
  EXPECT_EQ(w->GetBounds(), TRect(15, 8, 45, 18));
  EXPECT_FALSE(w->GetState(sfDragging));
  EXPECT_FALSE(inner->GetState(sfDragging));
  EXPECT_EQ(platform.display.Text(15, 9, 1), "╔");
}

TEST_F(FrameTest, DragStaysBelowTheDesktopTop) {
  TWindow* w = AddWindow(TRect(10, 5, 40, 15));
  // Six rows up would put the window at 5 - 6 = -1, so the top edge has to be held at 0.
  platform.Drag(20, 6, 20, 0);
  Run();
  EXPECT_EQ(w->origin.y, 0);
}

TEST_F(FrameTest, DraggingTheCornerResizesWithinTheSizeLimits) {
  struct Case {
    TPoint to;
    TRect expected;
  };
  // The corner cell follows the pointer. Released at 44, 18 it is the window's last cell, which
  // makes the exclusive right edge 45 and, with the desktop one row down, the bottom edge 18. The
  // last case stops at 10 + 16 = 26 and 5 + 6 = 11.
  const Case cases[] = {
      {{44, 18}, TRect(10, 5, 45, 18)},  // larger
      {{30, 12}, TRect(10, 5, 31, 12)},  // smaller
      {{0, 2}, TRect(10, 5, 26, 11)},    // down to the 16 by 6 minimum
  };
  for (const Case& c : cases) {
    TWindow* w = AddWindow(TRect(10, 5, 40, 15));
    bool draggingSeen = false;
    // The state is set by the press itself, before the pointer moves.
    platform.Press(39, 15).Then([&] { draggingSeen = w->GetState(sfDragging); });
    platform.MoveTo(c.to.x, c.to.y).Release(c.to.x, c.to.y);
    Run();
    EXPECT_TRUE(draggingSeen);
    EXPECT_EQ(w->GetBounds(), c.expected) << c.to.x << "," << c.to.y;
    w->Close();
  }
}

TEST_F(FrameTest, WindowWithoutGrowFlagIgnoresTheCorner) {
  TWindow* w = AddWindow(TRect(10, 5, 40, 15));
  w->flags &= ~wfGrow;
  platform.Drag(39, 15, 50, 20);
  Run();
  EXPECT_EQ(w->GetBounds(), TRect(10, 5, 40, 15));
}

TEST_F(FrameTest, CloseIconClosesOnlyWhenReleasedOverIt) {
  TWindow* w = AddWindow(TRect(10, 5, 40, 15));
  // The close icon covers window columns 2 to 4, so 10 + 3 is its middle.
  platform.Press(13, 6).MoveTo(20, 10).Release(20, 10);  // slid off: nothing
  Run();
  ASSERT_EQ(Desktop->IndexOf(w), 0);

  platform.Click(13, 6);
  Run();
  // The window is gone by now; `w` serves only as a value to look for.
  EXPECT_EQ(Desktop->IndexOf(w), -1);
}

TEST_F(FrameTest, ZoomIconAndDoubleClickOnTheTopRowZoom) {
  TWindow* w = AddWindow(TRect(10, 5, 40, 15));
  // The zoom icon's arrow is at column 26 of a window 30 wide, and at column 76 once the window is
  // 80 wide.
  platform.Click(10 + 26, 6);
  Run();
  EXPECT_EQ(w->GetBounds(), TRect(0, 0, 80, 23));
  platform.Click(75 + 1, 1);
  Run();
  EXPECT_EQ(w->GetBounds(), TRect(10, 5, 40, 15));

  platform.DoubleClick(20, 6);
  Run();
  EXPECT_EQ(w->GetBounds(), TRect(0, 0, 80, 23));
}

TEST_F(FrameTest, FirstClickOnAnInactiveWindowOnlySelectsIt) {
  TWindow* back = AddWindow(TRect(40, 10, 70, 18), "Back");
  AddWindow(TRect(0, 0, 30, 8), "Front");
  platform.Click(43, 11);  // where the back window's close icon would be
  Run();
  // Index 0 is the front, so the click raised the window and did not close it.
  EXPECT_EQ(Desktop->IndexOf(back), 0);
  EXPECT_TRUE(back->GetState(sfActive));
}

}  // namespace
