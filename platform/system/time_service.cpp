/*
 * Reads the system clocks, converts between C calendar time and the platform's date record, and
 * works out the wait for the next second.
 */
#include "platform/system/time_service.h"

#include <ctime>

TDateTime DateTimeOf(const tm& time, uint16_t millisecond) {
  TDateTime result;
  // tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes year 2024,
  // month 1.
  result.year = static_cast<int16_t>(time.tm_year + 1900);
  result.month = static_cast<uint8_t>(time.tm_mon + 1);
  result.day = static_cast<uint8_t>(time.tm_mday);
  result.dayOfWeek = static_cast<uint8_t>(time.tm_wday);
  result.hour = static_cast<uint8_t>(time.tm_hour);
  result.minute = static_cast<uint8_t>(time.tm_min);
  result.second = static_cast<uint8_t>(time.tm_sec);
  result.millisecond = millisecond;
  return result;
}

tm CalendarTimeOf(const TDateTime& now) {
  tm result{};
  result.tm_year = now.year - 1900;
  result.tm_mon = now.month - 1;
  result.tm_mday = now.day;
  result.tm_wday = now.dayOfWeek;
  result.tm_hour = now.hour;
  result.tm_min = now.minute;
  result.tm_sec = now.second;
  return result;
}

TDateTime TSystemTimeService::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return DateTimeOf(local, static_cast<uint16_t>(ts.tv_nsec / 1000000));
}

int64_t TSystemTimeService::MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int MsUntilNextSecond(const TDateTime& now) {
  // At millisecond 250 this leaves 750. A millisecond of 1000 or more would leave nothing or less,
  // so 1 is returned and the wait is never zero.
  int left = 1000 - static_cast<int>(now.millisecond);
  return left > 0 ? left : 1;
}
