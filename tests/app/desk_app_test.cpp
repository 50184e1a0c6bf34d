/*
 * Drives a text-mode desktop program without a terminal and checks the characters it draws, its
 * view bounds, its command set and its files. Keys, resizes and Then callbacks wait in one queue
 * until a running event loop takes them in order, so they are set up before Run, About or Press;
 * Deliver hands over a command at once. Constructing TDeskApp loads the desktop file and
 * destroying it saves the file, which is why tests of saving give the app a block of its own.
 * Desktop, MenuBar, StatusLine and ClipboardEditor are globals that follow the current app. Views
 * are indexed from the front, At(0) being the frontmost.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/desk_app.h"
#include "app/report_stream_error.h"
#include "calendar/month_window.h"
#include "clock/time_view.h"
#include "editor/editor_globals.h"
#include "editor/text_editor.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/menus/menu_view.h"
#include "platform/menus/status_line.h"
#include "platform/streams/stream.h"
#include "platform/system/services.h"
#include "platform/windows/desktop.h"
#include "platform/windows/window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fake_file_service.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh directory holding the smallest desktop file, the
// nil object.
class DeskAppTest : public TAppFixture {
 protected:
  // The path is relative, so it lands in the test's own directory. Write before the app is
  // constructed, since the constructor reads the file, and read after the app is destroyed, since
  // that is when it is saved.
  static void WriteDesktopFile(const std::string& bytes) { WriteFile(kDesktopFileName, bytes); }
  static std::string ReadDesktopFile() { return ReadFile(kDesktopFileName); }
};

// About() does not return while the box is open, so every key and check has to be queued before
// the call on the last line.
TEST_F(DeskAppTest, TheAboutBoxIsCentredAndModalWhileTheClockRuns) {
  TDeskApp app;
  platform.clock.SetTime(9, 5, 7);
  // Nothing else answers while the box is open: not the Open dialog, the
  // Tools menu or Exit.
  platform.Key(kbF3).Key(kbAltT).Key(kbAltX);
  // The centring works out as (80 - 40) / 2 = 20 for the column, and (23 - 9) / 2 = 7 rows into a
  // desktop that itself starts at row 1, giving row 8.
  platform.Then([&] {
    // 40 by 9 centred on the desktop (rows 1..23): columns 20..59, rows 8..16.
    EXPECT_EQ(platform.display.CharAt(20, 8), 0xC9);   // ╔
    EXPECT_EQ(platform.display.CharAt(59, 16), 0xBC);  // ╝
    EXPECT_NE(Text(20, 8, 40).find(" Information "), std::string::npos);
    // Nine characters in the 38 columns inside the frame leave 29 spaces, and the odd one goes to
    // the left: 15 before, 14 after.
    EXPECT_EQ(Text(21, 10, 38), std::string(15, ' ') + "Quillmar." + std::string(14, ' '));
    EXPECT_NE(Text(21, 11, 38).find("Quillmar developers, 2026"), std::string::npos);
    EXPECT_NE(Text(21, 12, 38).find("C++20 and ncursesw"), std::string::npos);
    EXPECT_NE(Text(21, 14, 38).find("OK"), std::string::npos);
    EXPECT_EQ(Desktop->Count(), 3u);  // the background, the hidden clipboard and the box
    // These are the rows above the box, where the Tools menu would have dropped down if Alt+T had
    // got past the box.
    for (int y = 1; y < 8; ++y) EXPECT_EQ(platform.Row(y).find("Calendar"), std::string::npos);
    EXPECT_EQ(Text(71, 0, 8), "09:05:07");
  });
  platform.Key(kbEnter);
  platform.Then([&] { EXPECT_EQ(Desktop->Count(), 1u); });
  app.About();
}

TEST_F(DeskAppTest, TheMenuBarStatusLineAndClockAreAsTheDesignGivesThem) {
  TDeskApp app;
  platform.clock.SetTime(12, 0, 0);
  // No event loop runs in this test, so it makes the idle pass that brings the clock to the set
  // time, then sends the drawing to the display before reading rows from it.
  app.Idle();
  app.FlushScreen();
  EXPECT_EQ(platform.Row(0),
            " File  Edit  Search  Tools  Window  General                            12:00:00 ");
  // The four visible items take 39 columns and blanks fill the other 41. The status keys without a
  // text of their own leave no trace here.
  EXPECT_EQ(platform.Row(24), " F4 New  F3 Open  F2 Save  Alt+F3 Close" + std::string(41, ' '));
  EXPECT_EQ(app.ClockView->GetBounds(), TRect(71, 0, 80, 1));
  // Hot letters in their own colour: "F" of File, the key names of the status line.
  EXPECT_NE(platform.AttrAt(1, 0), platform.AttrAt(2, 0));
  EXPECT_NE(platform.AttrAt(1, 24), platform.AttrAt(4, 24));
}

// Each menu opened with Alt and its hot letter, its items as drawn.
TEST_F(DeskAppTest, EveryMenuShowsItsItemsAndShortcutTexts) {
  struct Case {
    uint16_t key;
    std::vector<std::string> items;  // text expected on consecutive item rows
  };
  const std::vector<Case> cases = {
      {kbAltF,
       {"New", "F4", "Open...", "F3", "Save", "F2", "Save as...", "", "DOS shell", "Exit",
        "Alt+X"}},
      {kbAltE,
       {"Undo", "", "Cut", "Shift+Del", "Copy", "Ctrl+Ins", "Paste", "Shift+Ins", "Clear",
        "Ctrl+Del", "", "Show clipboard"}},
      {kbAltS, {"Find...", "Replace...", "Search again"}},
      {kbAltT, {"Calendar", "Calculator"}},
      {kbAltW,
       {"Tile", "Cascade", "Close all", "", "Size/Move", "Ctrl+F5", "Zoom", "F5", "Next", "F6",
        "Previous", "Shift+F6", "Close", "Alt+F3"}},
      {kbAltG, {"About...", "", "Toggle video"}},
  };
  TDeskApp app;
  for (const Case& c : cases) {
    platform.Key(c.key);
    // The check runs later, inside app.Run(), when this loop has long ended. The reference to c
    // still holds then because cases lives until the end of the test.
    platform.Then([&] {
      std::string screen;
      // Row 0 and the bottom row stay out of the search: the status line also shows texts such as
      // F4 and New, which would hide an item missing from the menu.
      for (int y = 1; y < 20; ++y) screen += platform.Row(y) + "\n";
      // Each search starts where the last match ended, so the items must appear in reading order.
      // In the Window menu this makes the final "Close" a match of its own and not the start of
      // "Close all". A missing item leaves the position alone, so the items after it are still
      // checked properly.
      size_t at = 0;
      for (const std::string& item : c.items) {
        if (item.empty()) continue;
        size_t found = screen.find(item, at);
        EXPECT_NE(found, std::string::npos) << "missing " << item << " in\n" << screen;
        if (found != std::string::npos) at = found + item.size();
      }
    });
    platform.Key(kbEsc).Key(kbEsc);
  }
  platform.Key(kbAltX);
  app.Run();
}

// The menu tree and the status definition item by item: text, shortcut text,
// key, command and help context ("-" a separator).
TEST_F(DeskAppTest, TheMenuTreeAndStatusKeysCarryTheirKeysCommandsAndHelpContexts) {
  TDeskApp app;
  std::vector<std::string> menus;
  // snprintf cuts off anything beyond 95 characters, so a much longer menu text would need a
  // larger buffer to compare whole.
  char line[96];
  for (const TMenuItem& title : MenuBar->menu->items) {
    std::snprintf(line, sizeof line, "%s %04X %04X", title.name.c_str(), title.keyCode,
                  title.helpCtx);
    menus.push_back(line);
    // A title without a submenu stops the test here, because the loop below dereferences the
    // pointer.
    ASSERT_NE(title.subMenu, nullptr) << title.name;
    for (const TMenuItem& item : title.subMenu->items) {
      if (item.IsSeparator()) {
        menus.push_back("  -");
        continue;
      }
      // The columns are name, shortcut text, key in hex, command in decimal and help context in
      // hex. An item without a shortcut text still has the bar, as in "~U~ndo| 0800 23 FF10",
      // where the key works although the menu shows none.
      std::snprintf(line, sizeof line, "  %s|%s %04X %u %04X", item.name.c_str(),
                    item.param.c_str(), item.keyCode, item.command, item.helpCtx);
      menus.push_back(line);
    }
  }
  const std::vector<std::string> expectedMenus = {
      "~F~ile 0000 0000",
      "  ~N~ew|F4 3E00 30 0000",
      "  ~O~pen...|F3 3D00 31 0000",
      "  ~S~ave|F2 3C00 32 0000",
      "  Save ~a~s...| 0000 33 0000",
      "  -",
      "  ~D~OS shell| 0000 36 0000",
      "  ~E~xit|Alt+X 2D00 1 0000",
      "~E~dit 0000 0000",
      "  ~U~ndo| 0800 23 FF10",
      "  -",
      "  Cu~t~|Shift+Del 0700 20 FF11",
      "  ~C~opy|Ctrl+Ins 0400 21 FF12",
      "  ~P~aste|Shift+Ins 0500 22 FF13",
      "  C~l~ear|Ctrl+Del 0600 24 FF14",
      "  -",
      "  ~S~how clipboard| 0000 260 0000",
      "~S~earch 0000 0000",
      "  ~F~ind...| 0000 82 0000",
      "  ~R~eplace...| 0000 83 0000",
      "  ~S~earch again| 0000 84 0000",
      "~T~ools 0000 0000",
      "  ~C~alendar| 0000 101 0000",
      "  C~a~lculator| 0000 102 0000",
      "~W~indow 0000 0000",
      "  ~T~ile| 0000 25 FF20",
      "  C~a~scade| 0000 26 FF21",
      "  Cl~o~se all| 0000 37 FF22",
      "  -",
      "  ~S~ize/Move|Ctrl+F5 6200 6 FF23",
      "  ~Z~oom|F5 3F00 5 FF24",
      "  ~N~ext|F6 4000 7 FF25",
      "  ~P~revious|Shift+F6 5900 8 FF26",
      "  ~C~lose|Alt+F3 6A00 4 FF27",
      "~G~eneral 0000 0000",
      "  ~A~bout...| 0000 270 0000",
      "  -",
      "  ~T~oggle video| 0000 1502 0000",
  };
  EXPECT_EQ(menus, expectedMenus);

  ASSERT_EQ(StatusLine->defs.size(), 1u);
  EXPECT_EQ(StatusLine->defs[0].min, 0);
  // The only definition ends at EFFF, while the standard Edit and Window items have contexts from
  // FF10 to FF27. Those fall outside it and so find no status items to show.
  EXPECT_EQ(StatusLine->defs[0].max, 0xEFFF);
  std::vector<std::string> keys;
  // An item with an empty text gives a line that begins with a space, such as " 2D00 1": a key
  // bound to a command without being drawn. Their order in the list is checked too.
  for (const TStatusItem& item : StatusLine->defs[0].items) {
    std::snprintf(line, sizeof line, "%s %04X %u", item.text.c_str(), item.keyCode, item.command);
    keys.push_back(line);
  }
  const std::vector<std::string> expectedKeys = {
      "~F4~ New 3E00 30", "~F3~ Open 3D00 31", "~F2~ Save 3C00 32", "~Alt+F3~ Close 6A00 4",
      " 2D00 1",          " 4400 3",           " 6A00 4",           " 3F00 5",
      " 6200 6",          " 4000 7",           " 5900 8",
  };
  EXPECT_EQ(keys, expectedKeys);
}

// Opening Edit highlights Undo, whose context FF10 no status definition covers, and Window starts
// on Tile with FF20. The Tools items have context 0, which lies within the definition, so the
// usual keys must come back and not stay blank.
TEST_F(DeskAppTest, AStandardEditOrWindowItemHighlightedEmptiesTheStatusLine) {
  TDeskApp app;
  platform.Key(kbAltE);
  platform.Then([&] { EXPECT_EQ(platform.Row(24), std::string(80, ' ')); });
  platform.Key(kbEsc).Key(kbEsc).Key(kbAltW);
  platform.Then([&] { EXPECT_EQ(platform.Row(24), std::string(80, ' ')); });
  platform.Key(kbEsc).Key(kbEsc).Key(kbAltT);
  platform.Then([&] { EXPECT_EQ(platform.display.Text(0, 24, 8), " F4 New "); });
  platform.Key(kbEsc).Key(kbEsc).Key(kbAltX);
  app.Run();
}

TEST_F(DeskAppTest, ToolsOpenOneMoreCalendarOrCalculatorEachTime) {
  TDeskApp app;
  Deliver(app, TEvent::Command(cmShowCalendar));
  Deliver(app, TEvent::Command(cmShowCalendar));
  Deliver(app, TEvent::Command(cmShowCalculator));
  EXPECT_EQ(Desktop->Count(), 5u);  // with the background and the hidden clipboard
  // New windows go in front, so At(0) is the calculator and At(1) the second calendar.
  EXPECT_NE(dynamic_cast<TMonthWindow*>(Desktop->At(1)), nullptr);
}

TEST_F(DeskAppTest, TileAndCascadeFollowTheFirstTileableViewOfTheDesktop) {
  TDeskApp app;
  app.Idle();
  // The hidden clipboard window is tileable; without it nothing is.
  EXPECT_TRUE(TView::CommandEnabled(cmTile));
  EXPECT_TRUE(TView::CommandEnabled(cmCascade));
  // Saving takes the clipboard window off the desktop and then inserts it again. An editor marked
  // invalid makes that insertion fail, which leaves a desktop without any tileable view.
  app.ClipboardWindow->editor->valid = false;
  app.SaveDesktop();  // refused on the way back: no clipboard from now on
  ASSERT_EQ(app.ClipboardWindow, nullptr);
  app.Idle();
  EXPECT_FALSE(TView::CommandEnabled(cmTile));
  EXPECT_FALSE(TView::CommandEnabled(cmCascade));
  auto made = std::make_unique<TWindow>(TRect(0, 0, 30, 10), "Tiles", 0);
  made->options |= ofTileable;
  // The desktop owns the window from here on; the pointer returned is only for use until Close()
  // below.
  TWindow* window = app.InsertWindow(std::move(made));
  window->Hide();  // visibility does not count
  app.Idle();
  EXPECT_TRUE(TView::CommandEnabled(cmTile));
  EXPECT_TRUE(TView::CommandEnabled(cmCascade));
  // Clearing the flag first shows whether the idle pass touches the command set when nothing has
  // changed. Idle runs over and over, so raising the flag each time would make the views that
  // depend on commands update for nothing.
  TView::commandSetChanged = false;
  app.Idle();
  EXPECT_FALSE(TView::commandSetChanged);  // unchanged result, no change to the set
  window->Close();
  app.Idle();
  EXPECT_FALSE(TView::CommandEnabled(cmTile));
}

TEST_F(DeskAppTest, TheClockKeepsToTheRightEdgeWhenTheTerminalResizes) {
  TDeskApp app;
  platform.Resize(100, 30);
  // The clock keeps its width of 9 columns and moves with the edge: 100 - 9 = 91.
  platform.Then([&] { EXPECT_EQ(app.ClockView->GetBounds(), TRect(91, 0, 100, 1)); });
  platform.Key(kbEnter).Key(kbAltX);
  app.Run();
}

TEST_F(DeskAppTest, ATerminalNarrowedForAMomentLeavesTheClockAndFixedWindowsWhole) {
  TDeskApp app;
  Deliver(app, TEvent::Command(cmShowCalculator));
  Deliver(app, TEvent::Command(cmShowCalendar));
  // Where the two windows open, on the desktop.
  EXPECT_EQ(Desktop->At(0)->GetBounds(), TRect(1, 1, 23, 11));
  EXPECT_EQ(Desktop->At(1)->GetBounds(), TRect(5, 3, 29, 18));
  // At 6 columns neither the 9-column clock nor the two windows fit. Both resizes go through
  // before the checks, so a size or position lost in the narrow step would still show at 80 by 25.
  platform.Resize(6, 4).Resize(80, 25);
  platform.Key(kbAltX);
  app.Run();
  EXPECT_EQ(app.ClockView->GetBounds(), TRect(71, 0, 80, 1));
  EXPECT_EQ(Desktop->At(0)->GetBounds(), TRect(1, 1, 23, 11));
  EXPECT_EQ(Desktop->At(1)->GetBounds(), TRect(5, 3, 29, 18));
}

TEST_F(DeskAppTest, ToggleVideoTwiceReturnsToTheStartingMode) {
  TDeskApp app;
  uint16_t start = ScreenMode;
  Deliver(app, TEvent::Command(cmToggleVideo));
  // The command flips one bit of the mode, so a second toggle restores the starting value exactly.
  // With the bit flipped the screen has 50 rows, which puts the status line on row 49 and leaves
  // the menu bar and clock where they were.
  EXPECT_EQ(ScreenMode, start ^ smFont8x8);
  EXPECT_EQ(MenuBar->GetBounds(), TRect(0, 0, 80, 1));
  EXPECT_EQ(StatusLine->GetBounds(), TRect(0, 49, 80, 50));
  EXPECT_EQ(app.ClockView->GetBounds(), TRect(71, 0, 80, 1));
  Deliver(app, TEvent::Command(cmToggleVideo));
  EXPECT_EQ(ScreenMode, start);
  EXPECT_EQ(StatusLine->GetBounds(), TRect(0, 24, 80, 25));
  EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 80, 24));
}

TEST_F(DeskAppTest, CloseAllIsEnabledAndDoesNothing) {
  TDeskApp app;
  Deliver(app, TEvent::Command(cmShowCalendar));
  EXPECT_TRUE(TView::CommandEnabled(cmCloseAll));
  Deliver(app, TEvent::Command(cmCloseAll));
  // The calendar, the background and the hidden clipboard are all still there.
  EXPECT_EQ(Desktop->Count(), 3u);
}

TEST_F(DeskAppTest, ADesktopSavedAtTheEndComesBackAtTheNextStart) {
  {
    TDeskApp app;
    Deliver(app, TEvent::Command(cmShowCalendar));
    Deliver(app, TEvent::Command(cmShowCalculator));
    Desktop->At(0)->MoveTo(30, 5);
  }
  std::string saved = ReadDesktopFile();
  // The file began as the two bytes of the nil object, so anything longer shows that a desktop was
  // stored.
  EXPECT_GT(saved.size(), 2u);
  // Nothing is left beside it: the save's temporary file became the file.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  TDeskApp again;
  // The calculator, the calendar, the background and the clipboard put back
  // in front of them, hidden.
  ASSERT_EQ(Desktop->Count(), 4u);
  EXPECT_EQ(Desktop->At(0), again.ClipboardWindow);
  // The position it was moved to before the save tells that this is the calculator and that its
  // place was kept.
  EXPECT_EQ(Desktop->At(1)->origin, (TPoint{30, 5}));
  EXPECT_NE(dynamic_cast<TMonthWindow*>(Desktop->At(2)), nullptr);
  // The window that was active before the save is active again, although the hidden clipboard now
  // lies in front of it.
  EXPECT_TRUE(Desktop->At(1)->GetState(sfActive));
}

TEST_F(DeskAppTest, ADesktopSavedIn50RowsFillsThe25RowScreen) {
  {
    TDeskApp app;
    Deliver(app, TEvent::Command(cmToggleVideo));
    EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 80, 49));
  }
  // The toggle left the display at 50 rows. Setting it back to 25 makes the second start read a
  // desktop stored 48 rows high, which must be fitted to the 23 rows now free for it.
  platform.display.SetSize(80, 25);
  TDeskApp again;
  EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 80, 24));
}

TEST_F(DeskAppTest, AFileWhoseObjectIsNotADesktopKeepsTheStartUpDesktop) {
  { TDeskApp app; }
  // A stored window in place of the desktop.
  TWindow window(TRect(0, 0, 20, 6), "Odd", 0);
  TMemoryStream out;
  out.Put(&window);
  // The stored window is well formed and reads without a stream error. Only its type is wrong, so
  // the program starts with its own desktop and does not end with a message.
  WriteDesktopFile(std::string(out.Bytes().begin(), out.Bytes().end()));
  TDeskApp app;
  EXPECT_EQ(Desktop->Count(), 2u);  // the background and the clipboard
  EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 80, 24));
}

TEST_F(DeskAppTest, ARejectedDesktopLeavesTheWindowCommandsDisabled) {
  {
    TDeskApp app;
    Deliver(app, TEvent::Command(cmShowCalendar));
  }
  // The same desktop, but naming a background it does not have.
  std::string file = ReadDesktopFile();
  // Guards the indexing below, which counts back from the end of the file.
  ASSERT_GT(file.size(), 3u);
  file[file.size() - 3] = 99;
  file[file.size() - 2] = 0;
  WriteDesktopFile(file);
  TDeskApp app;
  ASSERT_EQ(Desktop->Count(), 2u);  // the background and the clipboard
  // Reading the selected calendar changes the command set before the desktop is turned down.
  // Unless that is undone, these commands would stay enabled with no window left for them to act
  // on.
  for (uint16_t command : {cmClose, cmZoom, cmResize, cmNext, cmPrev}) {
    EXPECT_FALSE(TView::CommandEnabled(command)) << command;
  }
}

TEST_F(DeskAppTest, TheClipboardWindowIsNeverStoredAndMovesIntoTheLoadedDesktop) {
  TDeskApp app;
  TTextWindow* clipboard = app.ClipboardWindow;
  ASSERT_NE(clipboard, nullptr);
  EXPECT_EQ(ClipboardEditor, clipboard->editor);
  EXPECT_FALSE(clipboard->editor->undoEnabled);
  EXPECT_EQ(clipboard->GetBounds(), TRect(0, 0, 80, 23));  // the whole desktop
  Deliver(app, TEvent::Command(cmShowCalendar));
  app.SaveDesktop();
  EXPECT_EQ(Desktop->IndexOf(clipboard), 0);  // back on the desktop after the save
  EXPECT_FALSE(clipboard->GetState(sfVisible));
  TDesktop* before = Desktop;
  // The file holds no clipboard window, so finding the same pointer on the new desktop means that
  // the window itself was moved across, and its editor with it.
  app.LoadDesktop();
  ASSERT_NE(Desktop, before);
  // The calendar and background from the file, and the same clipboard window.
  ASSERT_EQ(Desktop->Count(), 3u);
  EXPECT_EQ(Desktop->IndexOf(clipboard), 0);
  EXPECT_NE(dynamic_cast<TMonthWindow*>(Desktop->At(1)), nullptr);
  EXPECT_EQ(app.ClipboardWindow, clipboard);
  EXPECT_EQ(ClipboardEditor, clipboard->editor);
  EXPECT_FALSE(clipboard->GetState(sfVisible));
}

TEST_F(DeskAppTest, ShowClipboardBringsTheHiddenClipboardWindowToTheFront) {
  TDeskApp app;
  TTextWindow* clipboard = app.ClipboardWindow;
  ASSERT_NE(clipboard, nullptr);
  app.Idle();
  EXPECT_TRUE(TView::CommandEnabled(cmTile));  // the hidden clipboard counts
  // In the first round the clipboard window is hidden. In the second it is already visible but
  // lies behind the new calculator, so showing it must also bring it forward.
  for (int round = 0; round < 2; ++round) {
    Deliver(app, TEvent::Command(cmShowCalculator));
    Deliver(app, TEvent::Command(cmShowClipboard));
    EXPECT_EQ(Desktop->First(), clipboard);
    EXPECT_TRUE(clipboard->GetState(sfVisible | sfSelected));
    EXPECT_EQ(Desktop->current, clipboard);
  }
}

// A clipboard window that cannot be put back after a save is gone, and so is
// the clipboard editor inside it.
TEST_F(DeskAppTest, AClipboardWindowRefusedOnTheWayBackLeavesNoClipboard) {
  TDeskApp app;
  ASSERT_NE(app.ClipboardWindow, nullptr);
  app.ClipboardWindow->editor->valid = false;
  app.SaveDesktop();
  EXPECT_EQ(app.ClipboardWindow, nullptr);
  // The editor went with its window, so the global pointer must be cleared as well, or later cut
  // and copy commands would reach a destroyed object.
  EXPECT_EQ(ClipboardEditor, nullptr);
  EXPECT_EQ(Desktop->Count(), 1u);
  Deliver(app, TEvent::Command(cmShowClipboard));  // nothing to show
}

using DeskAppDeathTest = DeskAppTest;

TEST_F(DeskAppDeathTest, StreamErrorsEndTheProgramWithTheirMessage) {
  struct Case {
    std::string file;  // empty: no desktop file at all
    const char* message;
  };
  std::string saved;
  {
    TDeskApp app;
    Deliver(app, TEvent::Command(cmShowCalendar));
  }
  saved = ReadDesktopFile();
  const Case cases[] = {
      {"", "Error: Cannot initialize stream"},
      {saved.substr(0, saved.size() / 2), "Error: Read beyond end of stream"},
      {std::string("\x39\x30", 2), "Error: Unregistered type read from stream"},
  };
  for (const Case& c : cases) {
    if (c.file.empty()) {
      fs::remove(kDesktopFileName);
    } else {
      WriteDesktopFile(c.file);
    }
    // The statement runs in a child process, so the reopened streams and the exit do not touch the
    // test itself. The empty pattern accepts any error output, as the real texts go to the two
    // files read below.
    EXPECT_EXIT(
        {
          std::freopen("stdout.txt", "w", stdout);
          std::freopen("stderr.txt", "w", stderr);
          TDeskApp app;
        },
        ::testing::ExitedWithCode(1), "")
        << c.message;
    // The message on standard output has no line end of its own; the newline follows on standard
    // error.
    EXPECT_EQ(ReadFile("stdout.txt"), c.message);
    // Standard error ends the message's line; a missing desktop file is named
    // where it was looked for, with the command that makes the smallest one,
    // on a line of its own.
    const std::string ending = ReadFile("stderr.txt");
    if (c.file.empty()) {
      EXPECT_FALSE(fs::exists(kDesktopFileName));
      const std::string where = "QLM.DSK in " + fs::current_path().string() + ";";
      EXPECT_NE(ending.find(where), std::string::npos) << ending;
      EXPECT_NE(ending.find("printf '\\0\\0' > QLM.DSK"), std::string::npos) << ending;
      EXPECT_EQ(ending.front(), '\n');
      // The leading newline ends the message's line, and the next one is the very last character,
      // so the hint takes up exactly one line.
      EXPECT_EQ(ending.find('\n', 1), ending.size() - 1) << ending;
    } else {
      EXPECT_EQ(ending, "\n");
    }
  }
}

// A window class that was never registered with the stream registry.
class TUnregisteredWindow : public TWindow {
 public:
  TUnregisteredWindow() : TWindow(TRect(0, 0, 20, 6), "Stray", 0) {}
};

// Every way the save at the end can fail ends the program with its message
// and exit code 1, and leaves the previous desktop file as it was.
TEST_F(DeskAppDeathTest, AFailedSaveEndsTheProgramAndKeepsThePreviousFile) {
  struct Case {
    // Applied as the last step in the child, when the app has already started and loaded its file,
    // so that the failure strikes the save made as the app is destroyed.
    std::function<void(TFakeFileService&)> breakFiles;
    bool strayWindow;
    const char* message;
  };
  const Case cases[] = {
      {[](TFakeFileService& f) { f.refuseCreate = true; }, false,
       "Error: Cannot initialize stream"},
      {[](TFakeFileService& f) { f.diskSpace = 10; }, false, "Error: Cannot expand stream"},
      {[](TFakeFileService& f) { f.failWrite = true; }, false, "Error: Stream access error"},
      {[](TFakeFileService& f) { f.failRename = true; }, false, "Error: Stream access error"},
      {[](TFakeFileService&) {}, true, "Error: Unregistered type written to stream"},
  };
  for (const Case& c : cases) {
    TFakeFileService files;
    SetFileSystem(&files);
    files.WriteFile(kDesktopFileName, std::string("\0\0", 2));
    // The child breaks its own copy of the fake service, while the files under Root() are shared
    // on disk. The parent's copy therefore still works for the reads that follow.
    EXPECT_EXIT(
        {
          std::freopen((files.Root() + "/stdout.txt").c_str(), "w", stdout);
          std::freopen((files.Root() + "/stderr.txt").c_str(), "w", stderr);
          TDeskApp app;
          Deliver(app, TEvent::Command(cmShowCalendar));
          if (c.strayWindow) app.InsertWindow(std::make_unique<TUnregisteredWindow>());
          c.breakFiles(files);
        },
        ::testing::ExitedWithCode(1), "")
        << c.message;
    EXPECT_EQ(files.ReadFile("stdout.txt"), c.message);
    EXPECT_EQ(files.ReadFile("stderr.txt"), "\n") << c.message;
    EXPECT_EQ(files.ReadFile(kDesktopFileName), std::string("\0\0", 2)) << c.message;
    // The complete listing shows that a failed save leaves no temporary file behind.
    EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"QLM.DSK", "stderr.txt", "stdout.txt"}))
        << c.message;
    // The fake service is destroyed at the end of this round, so the global pointer to it must be
    // reset first.
    SetFileSystem(nullptr);
  }
}

// F2 on a text whose file another program has changed asks first; No
// writes nothing and the text stays modified, Yes writes it.
TEST_F(DeskAppTest, TheChangedOnDiskQuestionGuardsF2) {
  WriteFile("notes.txt", "ours");
  TDeskApp app;
  app.OpenFiles({"notes.txt"});
  auto* window = dynamic_cast<TTextWindow*>(Desktop->current);
  ASSERT_NE(window, nullptr);
  TypeInto(app, "more ");
  WriteFile("notes.txt", "theirs");
  // The question appears while F2 is being handled, so both this check and the answer have to be
  // in the queue before Press.
  platform.Then([&] {
    EXPECT_NE(Text(20, 8, 40).find(" Information "), std::string::npos) << Text(20, 8, 40);
    EXPECT_NE(Text(21, 10, 38).find("File " + PathOf("notes.txt") + " has"), std::string::npos)
        << Text(21, 10, 38);
    EXPECT_NE(Text(21, 11, 38).find("changed on disk. Overwrite it?"), std::string::npos)
        << Text(21, 11, 38);
    EXPECT_NE(Text(21, 14, 38).find("Yes"), std::string::npos) << Text(21, 14, 38);
    EXPECT_NE(Text(21, 14, 38).find("No"), std::string::npos);
  });
  platform.Key('n');
  Press(app, "F2");
  EXPECT_EQ(ReadFile("notes.txt"), "theirs");
  EXPECT_TRUE(window->editor->modified);
  // After No the file still differs from what was loaded, so the second F2 asks again and needs an
  // answer of its own.
  platform.Key('y');
  Press(app, "F2");
  EXPECT_EQ(ReadFile("notes.txt"), "more ours");
  EXPECT_FALSE(window->editor->modified);
}

// These are the bare texts; the "Error: " in front of them is added when the program ends, as the
// tests of its output show.
TEST(ReportStreamError, EveryStatusHasItsMessage) {
  EXPECT_STREQ(StreamErrorMessage(stError), "Stream access error");
  EXPECT_STREQ(StreamErrorMessage(stInitError), "Cannot initialize stream");
  EXPECT_STREQ(StreamErrorMessage(stReadError), "Read beyond end of stream");
  EXPECT_STREQ(StreamErrorMessage(stWriteError), "Cannot expand stream");
  EXPECT_STREQ(StreamErrorMessage(stGetError), "Unregistered type read from stream");
  EXPECT_STREQ(StreamErrorMessage(stPutError), "Unregistered type written to stream");
}

}  // namespace
