/*
 * Checks the month view's drawn grid, highlighting of today, paging and stored record against a
 * clock that the tests set themselves. The fixture installs that clock before a view is created,
 * because a view takes today's date from it. Views draw into a small buffer, from which the tests
 * read characters and colour indices. Events go straight to the view's handler, without an event
 * loop.
 */
#include "calendar/month_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/key_codes.h"
#include "platform/screen/screen_buffer.h"
#include "platform/streams/stream.h"
#include "platform/system/services.h"
#include "platform/views/group.h"

namespace {

// The date changes when a test assigns now and at no other time, so results do not depend on the
// day the tests run.
class TFixedDate : public TTimeService {
 public:
  TDateTime Now() override { return now; }
  int64_t MonotonicMs() override { return 0; }
  TDateTime now;
};

// A month view that counts its drawings.
class TCountingMonthView : public TMonthView {
 public:
  using TMonthView::TMonthView;
  // Counts first and then draws as usual, so the picture is the same as that of a plain month
  // view.
  void Draw() override {
    ++draws;
    TMonthView::Draw();
  }
  int draws = 0;
};

// A month view at (0, 0) of a root group that draws into a 20 by 8 screen;
// the group has no palette, so the cells carry the view's colour indices:
// 6 normal, 7 highlight.
class MonthViewTest : public ::testing::Test {
 protected:
  MonthViewTest() : buffer(20, 8), root(TRect(0, 0, 20, 8)) {
    // The members are already constructed when this body runs, so the address of clock is valid
    // although clock is set up here for the first time.
    SetSystemClock(&clock);
    root.AttachScreen(&buffer);
    SetToday(2024, 9, 15);
  }
  // Runs before the members are destroyed, so the system does not keep a pointer to a clock that
  // is gone.
  ~MonthViewTest() override { SetSystemClock(nullptr); }

  // Takes plain ints and narrows them here. Call it before creating or loading the view that
  // should see the date.
  void SetToday(int year, int month, int day) {
    clock.now.year = static_cast<int16_t>(year);
    clock.now.month = static_cast<uint8_t>(month);
    clock.now.day = static_cast<uint8_t>(day);
  }
  TCountingMonthView* Open() {
    // The group owns the view; the returned pointer is for the test's use while the fixture lives.
    auto* view = root.Adopt(std::make_unique<TCountingMonthView>(TRect(0, 0, 20, 8)));
    // An unselected view ignores the paging keys.
    view->Select();
    root.Redraw();
    return view;
  }
  // Writes the fields directly, without a range check, and redraws. Today's date in the view is
  // left alone, so the highlight depends on whether the given month contains it.
  void Show(TMonthView* view, uint16_t year, uint16_t month) {
    view->shownYear = year;
    view->shownMonth = month;
    view->DrawView();
  }
  std::string Row(int y) const {
    std::string row;
    for (int x = 0; x < buffer.Width(); ++x) row += static_cast<char>(buffer.At(x, y).ch);
    return row;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < buffer.Height(); ++y) rows.push_back(Row(y));
    return rows;
  }
  // The columns of row `y` drawn in the highlight colour.
  std::vector<int> HighlightedColumns(int y) const {
    // Stays empty when nothing in the row is highlighted; a highlighted day contributes its two
    // digit columns.
    std::vector<int> columns;
    for (int x = 0; x < buffer.Width(); ++x) {
      if (buffer.At(x, y).attr == 7) columns.push_back(x);
    }
    return columns;
  }
  // The event is taken by value, so whatever the handler does to it does not reach the caller.
  void Send(TMonthView* view, TEvent event) { view->HandleEvent(event); }
  TEvent MouseAt(uint16_t what, int x, int y) {
    TEvent event;
    event.what = what;
    event.mouse.buttons = mbLeftButton;
    // The view sits at (0, 0) of the root group, so these coordinates are the same for the view
    // and for the screen.
    event.mouse.where = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return event;
  }

  TFixedDate clock;
  TScreenBuffer buffer;
  TGroup root;
};

// The rows hold the full 20 by 8 picture, blanks included, so leftovers of an earlier drawing are
// noticed.
struct DrawnMonth {
  uint16_t year, month;
  std::vector<std::string> rows;
};

// March 2025 starts on a Saturday and needs all six week rows. The two Februaries cover 29 and 28
// days. July 812 starts on a Sunday like July 2012, three 400-year cycles later, so the Gregorian
// rules apply to early years too; its year is padded to four columns.
TEST_F(MonthViewTest, DrawsMonthsRowByRow) {
  // clang-format off
  const DrawnMonth months[] = {
      {2024, 9,
       {"September 2024 \x1e  \x1f ", "Su Mo Tu We Th Fr Sa", " 1  2  3  4  5  6  7",
        " 8  9 10 11 12 13 14", "15 16 17 18 19 20 21", "22 23 24 25 26 27 28",
        "29 30               ", "                    "}},
      {2025, 3,
       {"March     2025 \x1e  \x1f ", "Su Mo Tu We Th Fr Sa", "                   1",
        " 2  3  4  5  6  7  8", " 9 10 11 12 13 14 15", "16 17 18 19 20 21 22",
        "23 24 25 26 27 28 29", "30 31               "}},
      {2024, 2,
       {"February  2024 \x1e  \x1f ", "Su Mo Tu We Th Fr Sa", "             1  2  3",
        " 4  5  6  7  8  9 10", "11 12 13 14 15 16 17", "18 19 20 21 22 23 24",
        "25 26 27 28 29      ", "                    "}},
      {2023, 2,
       {"February  2023 \x1e  \x1f ", "Su Mo Tu We Th Fr Sa", "          1  2  3  4",
        " 5  6  7  8  9 10 11", "12 13 14 15 16 17 18", "19 20 21 22 23 24 25",
        "26 27 28            ", "                    "}},
      {812, 7,
       {"July       812 \x1e  \x1f ", "Su Mo Tu We Th Fr Sa", " 1  2  3  4  5  6  7",
        " 8  9 10 11 12 13 14", "15 16 17 18 19 20 21", "22 23 24 25 26 27 28",
        "29 30 31            ", "                    "}},
  };
  // clang-format on
  TMonthView* view = Open();
  // One view draws the months in turn, so the sixth week row of March 2025 must be blanked again
  // for February 2024.
  for (const auto& m : months) {
    Show(view, m.year, m.month);
    EXPECT_EQ(Rows(), m.rows) << m.month << "/" << m.year;
  }
}

TEST_F(MonthViewTest, OpensOnTodaysMonthWithTodayHighlighted) {
  TMonthView* view = Open();
  EXPECT_EQ(view->shownYear, 2024);
  EXPECT_EQ(view->shownMonth, 9);
  EXPECT_EQ(view->options & ofSelectable, ofSelectable);
  EXPECT_EQ(view->eventMask, 0x0119);
  // The 15th stands in row 4, Sunday's column: two highlighted cells.
  EXPECT_EQ(HighlightedColumns(4), (std::vector<int>{0, 1}));
  for (int y : {0, 1, 2, 3, 5, 6, 7}) EXPECT_TRUE(HighlightedColumns(y).empty()) << y;
}

TEST_F(MonthViewTest, HighlightsOnlyInTodaysMonthAndYear) {
  // The 30th is a Monday in the fifth week: week rows start at row 2 and days are three columns
  // apart, which gives row 6 and columns 3 and 4.
  SetToday(2024, 9, 30);
  TMonthView* view = Open();
  EXPECT_EQ(HighlightedColumns(6), (std::vector<int>{3, 4}));
  // A neighbouring month of the same year, then the same month of other years: month and year both
  // have to match.
  for (auto [year, month] : {std::pair{2024, 10}, std::pair{2023, 9}, std::pair{2025, 9}}) {
    Show(view, static_cast<uint16_t>(year), static_cast<uint16_t>(month));
    for (int y = 0; y < 8; ++y) EXPECT_TRUE(HighlightedColumns(y).empty()) << month << "/" << year;
  }
  // Paging away and back brings the highlight back.
  Show(view, 2024, 9);
  Send(view, TEvent::Key(kbDown));
  EXPECT_TRUE(HighlightedColumns(6).empty());
  Send(view, TEvent::Key(kbUp));
  EXPECT_EQ(HighlightedColumns(6), (std::vector<int>{3, 4}));
}

TEST_F(MonthViewTest, PagesByKeysAndMarksAcrossYearEnds) {
  TMonthView* view = Open();
  struct Step {
    TEvent event;
    uint16_t year, month;
  };
  Show(view, 2024, 11);
  // The steps build on one another, each starting from the month the previous one left. The mark
  // in column 15 pages forward and the one in column 18 back. Automatic repeats while the button
  // is held page as well, but releasing it does not.
  const Step steps[] = {
      {TEvent::Key(kbDown), 2024, 12},
      {TEvent::Key('+'), 2025, 1},
      {TEvent::Key(kbUp), 2024, 12},
      {TEvent::Key('-'), 2024, 11},
      {TEvent::Key(kbGrayPlus), 2024, 12},
      {MouseAt(evMouseDown, 15, 0), 2025, 1},
      {MouseAt(evMouseAuto, 15, 0), 2025, 2},
      {MouseAt(evMouseDown, 18, 0), 2025, 1},
      {MouseAt(evMouseAuto, 18, 0), 2024, 12},
      // Anywhere else, and other keys, change nothing.
      {MouseAt(evMouseDown, 16, 0), 2024, 12},
      {MouseAt(evMouseDown, 15, 1), 2024, 12},
      {MouseAt(evMouseUp, 15, 0), 2024, 12},
      {TEvent::Key(kbLeft), 2024, 12},
      {TEvent::Key(kbPgDn), 2024, 12},
      {TEvent::Key('x'), 2024, 12},
  };
  for (const auto& step : steps) {
    Send(view, step.event);
    EXPECT_EQ(view->shownYear, step.year);
    EXPECT_EQ(view->shownMonth, step.month);
  }
  EXPECT_EQ(Row(0), "December  2024 \x1e  \x1f ");
}

TEST_F(MonthViewTest, RedrawsAfterEveryKey) {
  TCountingMonthView* view = Open();
  // Taken after Open, whose selecting and redrawing may already have drawn the view.
  const int before = view->draws;
  for (uint16_t key : {uint16_t(kbDown), uint16_t('x'), uint16_t(kbTab), uint16_t(kbF1)}) {
    Send(view, TEvent::Key(key));
  }
  // One drawing for each of the four keys, although only Down changes the month.
  EXPECT_EQ(view->draws, before + 4);
}

TEST_F(MonthViewTest, AnUnselectedViewDoesNotPage) {
  TMonthView* view = Open();
  view->SetState(sfSelected, false);
  Send(view, TEvent::Key(kbDown));
  EXPECT_EQ(view->shownMonth, 9);
}

TEST_F(MonthViewTest, PagingStopsAtTheCalendarsFirstAndLastYear) {
  TMonthView* view = Open();
  // January of year 1 is the earliest month, so Up must leave both fields as they are and not wrap
  // to December.
  Show(view, 1, 1);
  Send(view, TEvent::Key(kbUp));
  EXPECT_EQ(view->shownYear, 1);
  EXPECT_EQ(view->shownMonth, 1);
  Show(view, 9999, 12);
  Send(view, TEvent::Key(kbDown));
  EXPECT_EQ(view->shownYear, 9999);
  EXPECT_EQ(view->shownMonth, 12);
  // At the upper limit the view still pages the other way.
  Send(view, TEvent::Key(kbUp));
  EXPECT_EQ(view->shownMonth, 11);
}

std::vector<uint8_t> StoredBytes(const TMonthView& view) {
  TMemoryStream stream;
  // Calls Store directly, so no type number precedes the view record.
  view.Store(stream);
  return stream.Bytes();
}

TEST_F(MonthViewTest, StoresTheShownMonthAndLoadsItWithTodayReadAfresh) {
  TMonthView view(TRect(1, 1, 21, 9));
  view.shownYear = 2024;
  view.shownMonth = 12;
  const std::vector<uint8_t> bytes = StoredBytes(view);
  // 22 bytes of view record, then year and month as two bytes each, low byte first: 2024 is 0x07E8
  // and appears as E8 07.
  ASSERT_EQ(bytes.size(), 26u);
  EXPECT_EQ(bytes[20], 0x19);  // event mask 0x0119
  EXPECT_EQ(bytes[21], 0x01);
  EXPECT_EQ(bytes[22], 0xE8);  // 2024
  EXPECT_EQ(bytes[23], 0x07);
  EXPECT_EQ(bytes[24], 12);
  EXPECT_EQ(bytes[25], 0);

  // The clock moves on between storing and loading, so the 24th found below can only come from the
  // clock.
  SetToday(2024, 12, 24);
  TMemoryStream stream(bytes);
  TMonthView loaded(stream);
  EXPECT_TRUE(stream.Ok());
  EXPECT_EQ(loaded.shownYear, 2024);
  EXPECT_EQ(loaded.shownMonth, 12);
  EXPECT_EQ(loaded.todayYear, 2024);
  EXPECT_EQ(loaded.todayMonth, 12);
  EXPECT_EQ(loaded.todayDay, 24);
  // Storing again gives the same bytes although today has changed, so today's date is no part of
  // the record.
  EXPECT_EQ(StoredBytes(loaded), bytes);
}

TEST_F(MonthViewTest, LoadRejectsMonthsAndYearsOutOfRange) {
  TMonthView view(TRect(1, 1, 21, 9));
  const std::vector<uint8_t> good = StoredBytes(view);
  struct Case {
    uint16_t year, month;
    bool rejected;
  };
  // Years 1 to 9999 and months 1 to 12 are accepted, and both ends are tried. Year 65535 would be
  // -1 if read as a signed number and must be refused too.
  for (const auto& c :
       {Case{2024, 0, true}, Case{2024, 13, true}, Case{0, 5, true}, Case{10000, 5, true},
        Case{65535, 1, true}, Case{1, 1, false}, Case{9999, 12, false}}) {
    // Each case starts from a good record and replaces just year and month. Year 10000, for
    // example, is 0x2710 and is written as 10 27.
    std::vector<uint8_t> bytes = good;
    bytes[22] = static_cast<uint8_t>(c.year);
    bytes[23] = static_cast<uint8_t>(c.year >> 8);
    bytes[24] = static_cast<uint8_t>(c.month);
    bytes[25] = static_cast<uint8_t>(c.month >> 8);
    TMemoryStream stream(bytes);
    TMonthView loaded(stream);
    EXPECT_EQ(stream.Rejected(), c.rejected) << c.month << "/" << c.year;
  }
}

}  // namespace
