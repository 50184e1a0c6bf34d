#include "platform/system/time_service.h"

#include <ctime>

TDateTime TSystemTimeService::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  TDateTime now;
  now.year = static_cast<int16_t>(local.tm_year + 1900);
  now.month = static_cast<uint8_t>(local.tm_mon + 1);
  now.day = static_cast<uint8_t>(local.tm_mday);
  now.dayOfWeek = static_cast<uint8_t>(local.tm_wday);
  now.hour = static_cast<uint8_t>(local.tm_hour);
  now.minute = static_cast<uint8_t>(local.tm_min);
  now.second = static_cast<uint8_t>(local.tm_sec);
  now.millisecond = static_cast<uint16_t>(ts.tv_nsec / 1000000);
  return now;
}

int64_t TSystemTimeService::MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int MsUntilNextSecond(const TDateTime& now) {
  int left = 1000 - static_cast<int>(now.millisecond);
  return left > 0 ? left : 1;
}
