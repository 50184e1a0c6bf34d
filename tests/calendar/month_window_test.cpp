/*
 * Drives the month calendar window through an application on a headless platform with a settable
 * clock. Opens tells the common path: a test sets the date, inserts the window, queues keys or
 * clicks on the platform, plays them with Run, then reads either the view's fields or the cells on
 * the fake display. The date has to be set before the window is built or loaded, because the view
 * takes its month and its idea of today from the clock at that point.
 */
#include "calendar/month_window.h"

#include <gtest/gtest.h>

#include <string>

#include "calendar/month_view.h"
#include "calendar/register_calendar.h"
#include "platform/streams/stream.h"
#include "platform/windows/desktop.h"
#include "platform/windows/register_windows.h"
#include "tests/support/headless.h"

namespace {

// The month view's top-left corner on the screen: the window sits at desktop
// (1, 1), one row below the menu bar, and the view one cell inside its frame.
constexpr int kViewLeft = 2;
constexpr int kViewTop = 3;
// Offsets into the 20-cell title row: a nine-letter month field, a blank, the year and a blank
// fill cells 0 to 14, so the marks stand in cells 15 and 18 whatever the month's name.
constexpr int kNextMarkX = kViewLeft + 15;
constexpr int kPreviousMarkX = kViewLeft + 18;

class MonthWindowTest : public ::testing::Test {
 protected:
  MonthWindowTest() { platform.clock.SetDate(2024, 9, 15); }

  // The application takes ownership and the returned pointer only observes. The flush puts the
  // window on the display, so a test can read cells without queuing any input first.
  TMonthWindow* Open() {
    TMonthWindow* window = app.InsertWindow(std::make_unique<TMonthWindow>());
    EXPECT_NE(window, nullptr);
    app.FlushScreen();
    return window;
  }
  // Searches the window's children by type, so it works for a window read from a stream as well as
  // for a new one. The result is null if there is no month view.
  static TMonthView* ViewOf(TWindow* window) {
    TMonthView* found = nullptr;
    window->ForEach([&found](TView* v) {
      if (auto* view = dynamic_cast<TMonthView*>(v)) found = view;
    });
    return found;
  }
  void Run() { RunScript(app, platform); }
  // Row 0 is the title, row 1 the weekday names, and the weeks start at row 2.
  std::string ViewRow(int y) const {
    std::string text;
    for (int x = 0; x < 20; ++x) {
      text += static_cast<char>(platform.display.CharAt(kViewLeft + x, kViewTop + y));
    }
    return text;
  }
  uint8_t ViewAttr(int x, int y) const { return platform.AttrAt(kViewLeft + x, kViewTop + y); }

  THeadless platform;
  TTestApplication app;
};

TEST_F(MonthWindowTest, OpensOnTodaysMonthInAFixedCyanWindow) {
  TMonthWindow* window = Open();
  EXPECT_EQ(window->GetBounds(), TRect(1, 1, 23, 11));
  EXPECT_EQ(window->title, "Calendar");
  EXPECT_EQ(window->number, wnNoNumber);
  EXPECT_EQ(window->flags, wfMove | wfClose);
  EXPECT_EQ(window->growMode, 0);
  EXPECT_EQ(window->palette, wpCyanWindow);
  EXPECT_EQ(window->options & ofFirstClick, 0);
  TMonthView* view = ViewOf(window);
  ASSERT_NE(view, nullptr);
  // The view is 20 by 8: seven three-cell days less the last gap, and two heading rows above six
  // week rows.
  EXPECT_EQ(view->GetBounds(), TRect(1, 1, 21, 9));
  EXPECT_EQ(window->current, view);

  std::string frameTop;
  for (int x = 1; x < 23; ++x) frameTop += static_cast<char>(platform.display.CharAt(x, 2));
  EXPECT_NE(frameTop.find("Calendar"), std::string::npos);
  EXPECT_EQ(ViewRow(0), "September 2024 \x1e  \x1f ");
  EXPECT_EQ(ViewRow(1), "Su Mo Tu We Th Fr Sa");
  // September 2024 starts on a Sunday, so row 2 holds 1 to 7, row 3 holds 8 to 14, and the 15th
  // opens row 4.
  EXPECT_EQ(ViewRow(4), "15 16 17 18 19 20 21");
  // Today, the 15th, in the highlight colour; its trailing blank is not.
  const uint8_t normal = static_cast<uint8_t>(view->GetColor(6));
  const uint8_t highlight = static_cast<uint8_t>(view->GetColor(7));
  // If the two colours were equal, the checks below would prove nothing.
  ASSERT_NE(normal, highlight);
  EXPECT_EQ(ViewAttr(0, 4), highlight);
  EXPECT_EQ(ViewAttr(1, 4), highlight);
  EXPECT_EQ(ViewAttr(2, 4), normal);
  EXPECT_EQ(ViewAttr(3, 4), normal);
  EXPECT_EQ(ViewAttr(0, 0), normal);
}

TEST_F(MonthWindowTest, PagesByKeysAcrossTheYearEnd) {
  platform.clock.SetDate(2024, 12, 24);
  TMonthWindow* window = Open();
  platform.Key("Down");
  Run();
  EXPECT_EQ(ViewRow(0), "January   2025 \x1e  \x1f ");
  platform.Key("Up").Type("-");
  Run();
  EXPECT_EQ(ViewRow(0), "November  2024 \x1e  \x1f ");
  platform.Type("+");
  Run();
  // December 2024 also starts on a Sunday, so row 5 holds 22 to 28 and the 24th is in its third
  // column.
  EXPECT_EQ(ViewOf(window)->shownMonth, 12);
  // Back on today's month, the 24th is highlighted again.
  EXPECT_EQ(ViewAttr(3 * 2, 5), static_cast<uint8_t>(ViewOf(window)->GetColor(7)));
}

TEST_F(MonthWindowTest, TheMarksPageAndRepeatWhileTheButtonIsHeld) {
  TMonthWindow* window = Open();
  platform.Click(kNextMarkX, kViewTop);
  Run();
  EXPECT_EQ(ViewOf(window)->shownMonth, 10);
  // The press itself pages once and the three repeats page once more each: 10 - 4 = 6.
  platform.Hold(kPreviousMarkX, kViewTop, 3);
  Run();
  EXPECT_EQ(ViewOf(window)->shownMonth, 6);
  EXPECT_EQ(ViewRow(0), "June      2024 \x1e  \x1f ");
  // One cell to the right of the mark and one row below it: both clicks miss.
  platform.Click(kNextMarkX + 1, kViewTop).Click(kNextMarkX, kViewTop + 1);
  Run();
  EXPECT_EQ(ViewOf(window)->shownMonth, 6);
}

TEST_F(MonthWindowTest, TheFirstClickOnAnInactiveCalendarOnlyActivatesIt) {
  TMonthWindow* window = Open();
  // Stands clear of the calendar's columns, so it takes the activation without covering the mark
  // clicked next.
  auto ownedOther = std::make_unique<TWindow>(TRect(40, 5, 70, 15), "Other", wnNoNumber);
  auto* other = ownedOther.get();
  app.InsertWindow(std::move(ownedOther));
  ASSERT_EQ(Desktop->current, other);
  platform.Click(kNextMarkX, kViewTop);
  Run();
  EXPECT_EQ(Desktop->current, window);
  EXPECT_EQ(ViewOf(window)->shownMonth, 9);
  platform.Click(kNextMarkX, kViewTop);
  Run();
  EXPECT_EQ(ViewOf(window)->shownMonth, 10);
}

TEST_F(MonthWindowTest, AStoredCalendarComesBackOnItsMonthWithTodayReadAfresh) {
  // The stream identifies objects by their registered records, so both registrations come before
  // Put and GetAs.
  RegisterWindowsViews();
  RegisterCalendar();
  TMonthWindow* window = Open();
  platform.Key("Down");
  Run();
  TMemoryStream stream;
  stream.Put(window);
  ASSERT_TRUE(stream.Ok());
  // The stream opens with the window's type number, low byte first: 0x25, 0x27 is 0x2725, or
  // 10021.
  EXPECT_EQ(stream.Bytes()[0] | stream.Bytes()[1] << 8, 10021);
  EXPECT_EQ(FindStreamRec(typeid(TMonthView)), FindStreamRec(RMonthView.objType));
  EXPECT_EQ(RMonthView.objType, 10020);
  EXPECT_EQ(RMonthWindow.objType, 10021);
  window->Close();

  // The next day is in October, the month the calendar was left on.
  platform.clock.SetDate(2024, 10, 3);
  // Back to the first byte, since writing left the position at the end.
  stream.Seek(0);
  std::unique_ptr<TMonthWindow> loaded = stream.GetAs<TMonthWindow>();
  ASSERT_NE(loaded, nullptr);
  TMonthView* view = ViewOf(loaded.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->shownYear, 2024);
  EXPECT_EQ(view->shownMonth, 10);
  EXPECT_EQ(view->todayDay, 3);
  app.InsertWindow(std::move(loaded));
  app.FlushScreen();
  EXPECT_EQ(ViewRow(0), "October   2024 \x1e  \x1f ");
  // 3 October 2024 is a Thursday, in the first week row.
  EXPECT_EQ(ViewAttr(12, 2), static_cast<uint8_t>(view->GetColor(7)));
  // A Thursday is column 4, and 4 * 3 = 12, so the two-cell day number covers cells 12 and 13.
  EXPECT_EQ(ViewAttr(13, 2), static_cast<uint8_t>(view->GetColor(7)));
}

}  // namespace
