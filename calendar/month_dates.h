#pragma once
#include <cstdint>
#include <string>

// The Gregorian calendar rules the month view draws by.

// The weekday of a date, 0 for Sunday to 6 for Saturday.
int16_t WeekdayOf(int16_t day, int16_t month, int16_t year);
// Divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(int year);
// The number of days of `month` (1 to 12) in `year`.
uint16_t MonthLength(uint16_t month, int year);
// `n` right-aligned in two columns.
std::string DayNumberText(int n);
