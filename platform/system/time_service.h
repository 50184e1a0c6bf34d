#pragma once
#include <cstdint>
#include <ctime>

// The local date and time of day, as the DOS date and time services give them.
struct TDateTime {
  int16_t year = 0;
  uint8_t month = 1;      // 1..12
  uint8_t day = 1;        // 1..31
  uint8_t dayOfWeek = 0;  // 0 = Sunday
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint16_t millisecond = 0;
};

// The date and time `time` holds, with the milliseconds the C calendar
// time leaves out.
TDateTime DateTimeOf(const tm& time, uint16_t millisecond);

// The C calendar time of `now`, to the second, for timegm and mktime.
tm CalendarTimeOf(const TDateTime& now);

// Where the platform reads the wall clock and a monotonic clock; tests replace it
// to run the clock and the calendar at any date and second.
class TTimeService {
 public:
  virtual ~TTimeService() = default;
  virtual TDateTime Now() = 0;        // local time (localtime_r)
  virtual int64_t MonotonicMs() = 0;  // for timeouts: double click, auto-repeat, lone Esc
};

// The machine's own clocks.
class TSystemTimeService : public TTimeService {
 public:
  TDateTime Now() override;
  int64_t MonotonicMs() override;
};

// Milliseconds until the wall-clock second changes, as seen at `now`.
int MsUntilNextSecond(const TDateTime& now);
