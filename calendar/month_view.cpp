/*
 * Draws a pageable month grid of 20 by 8 cells: a header, the weekday names and six week rows. The
 * clock is read at construction to set today; the shown month starts there or comes from the
 * stream. Keys and clicks on the header marks step the month through NextMonth and PreviousMonth,
 * then redraw. Draw sets monthLength first, because DrawWeeks depends on it.
 */
#include "calendar/month_view.h"

#include <string>

#include "calendar/month_dates.h"
#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/system/services.h"

namespace {

constexpr int kWidth = 20;
// A 31-day month starting on Saturday needs 6 + 31 = 37 cells, more than the 35 of five weeks.
constexpr int kWeekRows = 6;
constexpr uint8_t kNextMark = 30;      // ▲
constexpr uint8_t kPreviousMark = 31;  // ▼
// Entries of the owning window's palette: scroller normal and selected text.
constexpr uint16_t kNormalColor = 6;
constexpr uint16_t kHighlightColor = 7;

// clang-format off
constexpr const char* MonthTitles[12] = {
    "January   ", "February  ", "March     ", "April     ", "May       ", "June      ",
    "July      ", "August    ", "September ", "October   ", "November  ", "December  "};
// clang-format on
constexpr const char kWeekdayHeader[] = "Su Mo Tu We Th Fr Sa";

// The year right-aligned in four columns, wider when it has more digits.
std::string YearText(uint16_t year) {
  std::string text = std::to_string(year);
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  return text;
}

}  // namespace

TMonthView::TMonthView(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable;
  // Lets a button held down on a mark deliver repeated events, so that HandleEvent keeps paging.
  eventMask |= evMouseAuto;
  ReadToday();
  shownYear = todayYear;
  shownMonth = todayMonth;
}

TMonthView::TMonthView(TStream& s) : TView(s) {
  ReadToday();
  shownYear = s.ReadU16();
  shownMonth = s.ReadU16();
  if (shownMonth < 1 || shownMonth > 12 || shownYear < kFirstYear || shownYear > kLastYear) {
    // After rejecting, the fields fall back to today, so that the view still holds a month to
    // draw.
    s.Reject();
    shownYear = todayYear;
    shownMonth = todayMonth;
  }
}

void TMonthView::Store(TStream& s) const {
  TView::Store(s);
  s.WriteU16(shownYear);
  s.WriteU16(shownMonth);
}

void TMonthView::ReadToday() {
  const TDateTime now = SystemClock().Now();
  todayYear = static_cast<uint16_t>(now.year);
  todayMonth = now.month;
  todayDay = now.day;
}

void TMonthView::NextMonth() {
  if (shownMonth >= 12) {
    // At December of the last year nothing changes; wrapping the month alone would jump back to
    // January of that same year.
    if (shownYear >= kLastYear) return;
    ++shownYear;
    shownMonth = 1;
  } else {
    ++shownMonth;
  }
}

void TMonthView::PreviousMonth() {
  if (shownMonth <= 1) {
    if (shownYear <= kFirstYear) return;
    --shownYear;
    shownMonth = 12;
  } else {
    --shownMonth;
  }
}

void TMonthView::Draw() {
  const uint8_t normal = static_cast<uint8_t>(GetColor(kNormalColor));
  const uint8_t highlight = static_cast<uint8_t>(GetColor(kHighlightColor));
  monthLength = MonthLength(shownMonth, shownYear);
  DrawHeader(normal);
  DrawWeekdayRow(normal);
  DrawWeeks(normal, highlight);
}

void TMonthView::DrawHeader(uint8_t normal) {
  TDrawBuffer b;
  b.MoveChar(0, ' ', normal, kWidth);
  const char* title = (shownMonth >= 1 && shownMonth <= 12) ? MonthTitles[shownMonth - 1] : "";
  // The title's 10 columns, a four-column year and a space put the first mark at column 15 and,
  // after two blanks, the second at 18, where HandleEvent expects the clicks.
  std::string header = std::string(title) + YearText(shownYear) + ' ';
  header += static_cast<char>(kNextMark);
  header += "  ";
  header += static_cast<char>(kPreviousMark);
  b.MoveStr(0, header, normal);
  WriteLine(0, 0, kWidth, 1, b);
}

void TMonthView::DrawWeekdayRow(uint8_t normal) {
  TDrawBuffer b;
  b.MoveChar(0, ' ', normal, kWidth);
  b.MoveStr(0, kWeekdayHeader, normal);
  WriteLine(0, 1, kWidth, 1, b);
}

void TMonthView::DrawWeeks(uint8_t normal, uint8_t highlight) {
  const bool todaysMonth = shownYear == todayYear && shownMonth == todayMonth;
  // The day number of the first cell, zero or less unless the month starts on Sunday. A start on
  // Wednesday (3) gives -2, so three cells stay blank and day 1 lands in column 3, at x = 9.
  int day = 1 - WeekdayOf(1, static_cast<int16_t>(shownMonth), static_cast<int16_t>(shownYear));
  for (int row = 0; row < kWeekRows; ++row) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, kWidth);
    // Days outside the month keep the row's blanks.
    for (int column = 0; column < 7; ++column, ++day) {
      if (day >= 1 && day <= monthLength) {
        const bool isToday = todaysMonth && day == todayDay;
        b.MoveStr(3 * column, DayNumberText(day), isToday ? highlight : normal);
      }
    }
    WriteLine(0, 2 + row, kWidth, 1, b);
  }
}

void TMonthView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(state & sfSelected)) return;
  if (event.what & (evMouseDown | evMouseAuto)) {
    const TPoint where = MakeLocal(event.mouse.where);
    if (where.y == 0 && where.x == kNextMarkColumn) {
      NextMonth();
      DrawView();
      ClearEvent(event);
    } else if (where.y == 0 && where.x == kPreviousMarkColumn) {
      PreviousMonth();
      DrawView();
      ClearEvent(event);
    }
  } else if (event.what == evKeyDown) {
    const uint16_t key = event.keyDown.keyCode;
    const uint8_t ch = event.keyDown.CharCode();
    if (key == kbDown || ch == '+') {
      NextMonth();
      ClearEvent(event);
    } else if (key == kbUp || ch == '-') {
      PreviousMonth();
      ClearEvent(event);
    }
    DrawView();
  }
}
