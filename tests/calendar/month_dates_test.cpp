/*
 * Tests the calendar arithmetic: weekdays, leap years, month lengths and the two-column day text.
 * Fixed dates cover the ends of the range, years 1 and 9999, and a day-by-day walk compares the
 * results with the C library.
 */
#include "calendar/month_dates.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Weekdays count from Sunday as 0: 1 September 2024 was a Sunday. Year 1 follows the Gregorian
// rules extended backwards.
TEST(WeekdayOf, KnownDates) {
  struct Case {
    int16_t day, month, year, weekday;
  };
  // clang-format off
  const Case cases[] = {
      {1, 1, 2024, 1},  {1, 9, 2024, 0},  {1, 3, 2025, 6},  {1, 2, 2024, 4},
      {29, 2, 2000, 2}, {1, 1, 1900, 1},  {31, 12, 1999, 5}, {1, 1, 1, 1},
      {31, 12, 9999, 5},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(WeekdayOf(c.day, c.month, c.year), c.weekday)
        << c.day << "." << c.month << "." << c.year;
  }
}

// Walks day by day through four centuries and more, comparing weekday, day
// and month length with the C library's own calendar.
TEST(WeekdayOf, AgreesWithTheCLibraryDayByDay) {
  // Works in UTC, where each day has 24 hours in time_t, so adding a fixed step moves exactly one
  // date on. tm_year counts from 1900, hence -100 for 1800.
  tm start{};
  start.tm_year = 1800 - 1900;
  start.tm_mon = 0;
  start.tm_mday = 1;
  start.tm_hour = 12;
  const time_t first = timegm(&start);
  int checked = 0;
  for (time_t t = first;; t += 24 * 60 * 60) {
    tm date{};
    gmtime_r(&t, &date);
    const int year = date.tm_year + 1900;
    if (year > 2250) break;
    const int month = date.tm_mon + 1;
    ASSERT_EQ(WeekdayOf(static_cast<int16_t>(date.tm_mday), static_cast<int16_t>(month),
                        static_cast<int16_t>(year)),
              date.tm_wday)
        << date.tm_mday << "." << month << "." << year;
    // The last day of a month is followed by the first of the next.
    tm next{};
    const time_t tomorrow = t + 24 * 60 * 60;
    gmtime_r(&tomorrow, &next);
    if (next.tm_mday == 1) {
      ASSERT_EQ(MonthLength(static_cast<uint16_t>(month), year), date.tm_mday)
          << month << "/" << year;
    }
    ++checked;
  }
  // The years 1800 to 2250 have about 164,700 days; the limit catches a loop that ended early.
  EXPECT_GT(checked, 160000);
}

TEST(MonthLength, FebruaryFollowsTheGregorianLeapYears) {
  struct Case {
    int year;
    bool leap;
  };
  // A century year is a leap year only if 400 divides it: 2000 and 2400 are, 1900 and 2100 are
  // not.
  for (const auto& c : {Case{2024, true}, Case{2000, true}, Case{2400, true}, Case{2023, false},
                        Case{1900, false}, Case{2100, false}}) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(MonthLength(2, c.year), c.leap ? 29 : 28) << c.year;
  }
  const uint16_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (uint16_t m = 1; m <= 12; ++m) EXPECT_EQ(MonthLength(m, 2023), lengths[m - 1]) << m;
}

TEST(DayNumberText, RightAlignsInTwoColumns) {
  EXPECT_EQ(DayNumberText(1), " 1");
  EXPECT_EQ(DayNumberText(9), " 9");
  EXPECT_EQ(DayNumberText(10), "10");
  EXPECT_EQ(DayNumberText(31), "31");
}

}  // namespace
