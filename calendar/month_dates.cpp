#include "calendar/month_dates.h"

namespace {

constexpr uint16_t MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

// Zeller's congruence with March as the first month of the year; C++'s
// division truncates toward zero and its remainder follows the dividend, as
// the rule expects.
int16_t WeekdayOf(int16_t day, int16_t month, int16_t year) {
  if (month < 3) {
    month = static_cast<int16_t>(month + 10);
    year = static_cast<int16_t>(year - 1);
  } else {
    month = static_cast<int16_t>(month - 2);
  }
  const int16_t century = static_cast<int16_t>(year / 100);
  const int16_t y = static_cast<int16_t>(year % 100);
  int16_t w = static_cast<int16_t>(
      ((26 * month - 2) / 10 + day + y + y / 4 + century / 4 - 2 * century) % 7);
  if (w < 0) w = static_cast<int16_t>(w + 7);
  return w;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

uint16_t MonthLength(uint16_t month, int year) {
  if (month < 1 || month > 12) return 0;
  uint16_t length = MonthDays[month - 1];
  if (month == 2 && IsLeapYear(year)) ++length;
  return length;
}

std::string DayNumberText(int n) {
  std::string text = std::to_string(n);
  if (text.size() < 2) text.insert(text.begin(), ' ');
  return text;
}
