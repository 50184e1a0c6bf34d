/*
 * Tests how the program opens edit windows from a list of names, and how windows stored in the
 * desktop file are brought back onto the screen. Keys that answer a message box are queued on the
 * platform before the call that raises it, since the box is handled inside that call. The two
 * layout tests let one application store its desktop as it is destroyed, then start a second one
 * that reads it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "calculator/calc_dialog.h"
#include "calendar/month_window.h"
#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "editor/standard_editor_prompt.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/streams/stream.h"
#include "platform/windows/desktop.h"
#include "tests/app/app_fixture.h"
#include "tests/editor/editor_support.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;

// The whole program in a directory of its own holding the smallest desktop
// file, with the prompts noted.
class NamedFilesTest : public TAppFixture {
 protected:
  void SetUp() override {
    TAppFixture::SetUp();
    // The list outlives a single test, so it is emptied here for the size checks to count this
    // test's prompts alone.
    NotedRequests.clear();
  }
};

TEST_F(NamedFilesTest, EachNameOpensAsFileOpenWouldANewNameEmptyAndAnUnreadableOneNot) {
  WriteFile("notes.txt", "one\r\ntwo\r\n");
  WriteFile("other.c", "int x;\r\n");
  fs::create_directory("folder");
  TDeskApp app;
  EditorPrompt = NotingFilePrompt;
  platform.Key("Enter");  // the read error of the folder
  app.OpenFiles({"notes.txt", "new.txt", "folder", "sub/../other.c"});
  // The one error box has used up the Enter, so no stray key is left in the queue.
  EXPECT_TRUE(platform.events.Empty());

  ASSERT_EQ(NotedRequests.size(), 1u);
  EXPECT_EQ(NotedRequests[0].request, dlgReadError);
  EXPECT_EQ(NotedRequests[0].name, PathOf("folder"));
  const std::vector<TTextWindow*> windows = EditWindows(app);
  ASSERT_EQ(windows.size(), 3u);
  struct Expected {
    std::string title;
    std::string text;
  };
  // Front first, so in the reverse order of the names, with no entry for the folder. The directory
  // sub is never made, so the ".." has to be resolved from the name alone: sub/../other.c gets the
  // same full path as other.c.
  const Expected expected[] = {
      {PathOf("other.c"), "int x;\r\n"},
      {PathOf("new.txt"), ""},
      {PathOf("notes.txt"), "one\r\ntwo\r\n"},
  };
  for (size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(windows[i]->GetTitle(80), expected[i].title);
    EXPECT_EQ(TextOf(*windows[i]->editor), expected[i].text);
    EXPECT_FALSE(windows[i]->editor->modified);
    EXPECT_EQ(windows[i]->GetBounds(), TRect(0, 0, 80, 23));
  }
  EXPECT_EQ(Desktop->current, windows[0]);
  EXPECT_FALSE(fs::exists("new.txt"));
}

TEST_F(NamedFilesTest, TheFirstSaveCreatesANewNamesFileAndNoBackup) {
  TDeskApp app;
  EditorPrompt = NotingFilePrompt;
  app.OpenFiles({"new.txt"});
  ASSERT_EQ(EditWindows(app).size(), 1u);
  TTextFileEditor& editor = *EditWindows(app)[0]->editor;
  // The text is still empty and unmodified, yet this save must create the file, with 0 bytes.
  Deliver(app, TEvent::Command(cmSave));
  EXPECT_TRUE(NotedRequests.empty());
  ASSERT_TRUE(fs::exists("new.txt"));
  EXPECT_EQ(fs::file_size("new.txt"), 0u);
  EXPECT_FALSE(fs::exists("new.BAK"));
  EXPECT_EQ(editor.fileName, PathOf("new.txt"));
  for (char c : std::string("hi")) Deliver(app, TEvent::Key(static_cast<uint8_t>(c)));
  Deliver(app, TEvent::Command(cmSave));
  std::ifstream in("new.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hi");
  EXPECT_TRUE(NotedRequests.empty());
}

TEST_F(NamedFilesTest, ANewNameInAFolderThatIsNotThereFailsOnlyWhenSaved) {
  TDeskApp app;
  EditorPrompt = NotingFilePrompt;
  app.OpenFiles({"nowhere/new.txt"});
  ASSERT_EQ(EditWindows(app).size(), 1u);
  EXPECT_TRUE(NotedRequests.empty());
  platform.Key("Enter");
  Deliver(app, TEvent::Command(cmSave));
  ASSERT_EQ(NotedRequests.size(), 1u);
  EXPECT_EQ(NotedRequests[0].request, dlgCreateError);
  EXPECT_EQ(NotedRequests[0].name, PathOf("nowhere/new.txt"));
}

TEST_F(NamedFilesTest, ANameTooLongForAPathIsReportedAsGivenAndOpensNothing) {
  TDeskApp app;
  EditorPrompt = NotingFilePrompt;
  const std::string longName(300, 'n');
  platform.Key("Enter");
  app.OpenFiles({longName, "short.txt"});
  ASSERT_EQ(NotedRequests.size(), 1u);
  EXPECT_EQ(NotedRequests[0].request, dlgReadError);
  // The name comes back without a directory in front, unlike the folder's error above, which
  // carries the full path. The name after the refused one still opens.
  EXPECT_EQ(NotedRequests[0].name, longName);
  ASSERT_EQ(EditWindows(app).size(), 1u);
  EXPECT_EQ(EditWindows(app)[0]->GetTitle(80), PathOf("short.txt"));
}

// True when the whole top row of `view` lies on the desktop.
bool TitleBarOnDesktop(const TView* view) {
  const TRect r = view->GetBounds();
  // The right edge r.b.x is one past the last column, so it may equal the desktop's width, while
  // the top row r.a.y must be less than its height. On an 80 by 23 desktop a right edge of 80
  // passes and a top row of 23 fails.
  return r.a.x >= 0 && r.b.x <= Desktop->size.x && r.a.y >= 0 && r.a.y < Desktop->size.y;
}

TEST_F(NamedFilesTest, ADesktopSavedOnALargerScreenIsLoadedWithEveryTitleBarOnTheScreen) {
  WriteFile("notes.txt", "one\r\n");
  platform.display.SetSize(160, 50);
  {
    TDeskApp app;
    Deliver(app, TEvent::Command(cmShowCalculator));
    Desktop->current->MoveTo(120, 30);
    Deliver(app, TEvent::Command(cmShowCalendar));
    Desktop->current->MoveTo(135, 5);
    app.OpenFiles({"notes.txt"});
    Desktop->current->Locate(TRect(100, 40, 150, 48));
  }
  platform.display.SetSize(80, 25);
  TDeskApp app;
  std::vector<TView*> windows;
  Desktop->ForEach([&](TView* view) {
    if (dynamic_cast<TWindow*>(view) && view != app.ClipboardWindow) windows.push_back(view);
  });
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_NE(dynamic_cast<TTextWindow*>(windows[0]), nullptr);
  EXPECT_NE(dynamic_cast<TMonthWindow*>(windows[1]), nullptr);
  EXPECT_NE(dynamic_cast<TCalcDialog*>(windows[2]), nullptr);
  // The fixed windows keep their sizes and come in from the right and the
  // bottom; the edit window shrinks with the desktop.
  EXPECT_EQ(windows[1]->GetBounds(), TRect(58, 5, 80, 15));
  // The desktop is now 80 by 23. The calendar, 22 by 10, gets its left edge at 80 - 22 = 58 and
  // keeps row 5, where it fits. The calculator, 24 by 15, lands at 80 - 24 = 56 and 23 - 15 = 8.
  EXPECT_EQ(windows[2]->GetBounds(), TRect(56, 8, 80, 23));
  for (TView* window : windows) EXPECT_TRUE(TitleBarOnDesktop(window));
  // F6 goes through the windows, each with its title bar on the screen.
  for (int i = 0; i < 3; ++i) {
    Deliver(app, TEvent::Command(cmNext));
    ASSERT_NE(Desktop->current, nullptr);
    EXPECT_TRUE(TitleBarOnDesktop(Desktop->current));
  }
}

// A stored desktop of the screen's own size is not laid out again, but a
// window it holds off the screen is brought back all the same.
TEST_F(NamedFilesTest, AWindowStoredOffTheScreenIsBroughtBackOnADesktopOfTheSameSize) {
  {
    TDeskApp app;
    Deliver(app, TEvent::Command(cmShowCalendar));
    Desktop->current->MoveTo(300, 200);
  }
  TDeskApp app;
  // The clipboard window may stand first in the order, even though hidden; the calendar is then
  // the second view.
  auto* calendar = dynamic_cast<TMonthWindow*>(
      Desktop->First() == app.ClipboardWindow ? Desktop->At(1) : Desktop->First());
  ASSERT_NE(calendar, nullptr);
  // Both directions are pulled in: 80 - 22 = 58 across and 23 - 10 = 13 down.
  EXPECT_EQ(calendar->GetBounds(), TRect(58, 13, 80, 23));
}

}  // namespace
