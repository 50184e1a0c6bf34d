/*
 * Checks the clock view against a time source that moves only when a test sets it. TickAt sets the
 * time and ticks the view once, after which a test compares the cells in the screen buffer and the
 * number of draws the counting view has recorded. The fixture installs its clock as the system
 * clock, so that has to happen before the first tick and be undone before the clock goes away.
 */
#include "clock/time_view.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen_buffer.h"
#include "platform/system/services.h"
#include "platform/views/group.h"
#include "tests/clock/counting_clock.h"

namespace {

// Time stands still between calls to Set, which changes the time of day and leaves the date fields
// alone.
class TSetClock : public TTimeService {
 public:
  TDateTime Now() override { return now; }
  int64_t MonotonicMs() override { return 0; }
  void Set(int hour, int minute, int second, int millisecond = 0) {
    now.hour = static_cast<uint8_t>(hour);
    now.minute = static_cast<uint8_t>(minute);
    now.second = static_cast<uint8_t>(second);
    now.millisecond = static_cast<uint16_t>(millisecond);
  }
  TDateTime now;
};

// The clock in the 9 rightmost columns of a one-row screen of 20; the root
// group has no palette, so the clock's cells carry its colour index, 2.
class TimeViewTest : public ::testing::Test {
 protected:
  TimeViewTest() : buffer(20, 1), root(TRect(0, 0, 20, 1)) {
    SetSystemClock(&clock);
    root.AttachScreen(&buffer);
    view = root.Adopt(std::make_unique<TCountingTimeView>(TRect(11, 0, 20, 1)));
    root.Redraw();
    // Forget the draw made by the first Redraw, so that tests count only draws caused by ticks.
    view->draws = 0;
  }
  // Runs before the members are destroyed, so the system never holds a pointer to a dead clock.
  ~TimeViewTest() override { SetSystemClock(nullptr); }

  std::string Clock() const {
    std::string text;
    for (int x = 11; x < 20; ++x) text += static_cast<char>(buffer.At(x, 0).ch);
    return text;
  }
  void TickAt(int hour, int minute, int second, int millisecond = 0) {
    clock.Set(hour, minute, second, millisecond);
    view->Tick();
  }

  TSetClock clock;
  TScreenBuffer buffer;
  // Declared after the buffer it draws into, and therefore destroyed before it.
  TGroup root;
  TCountingTimeView* view = nullptr;
};

TEST(TwoDigits, PadsOneDigitNumbersOnly) {
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(10), "10");
  EXPECT_EQ(TwoDigits(59), "59");
  // Longer numbers are not cut down to two digits.
  EXPECT_EQ(TwoDigits(123), "123");
}

TEST_F(TimeViewTest, ShowsNothingBeforeTheFirstTick) {
  // No real hour, minute or second equals 0xFFFF, so the first tick is bound to see a change.
  EXPECT_EQ(view->lastHour, 0xFFFF);
  EXPECT_EQ(view->lastMinute, 0xFFFF);
  EXPECT_EQ(view->lastSecond, 0xFFFF);
  EXPECT_EQ(view->refreshSeconds, 1);
  EXPECT_TRUE(view->timeText.empty());
  EXPECT_EQ(Clock(), "         ");
  EXPECT_EQ(view->options & ofSelectable, 0);
}

TEST_F(TimeViewTest, ShowsTheTimeOfDayInTheMenuBarsColour) {
  TickAt(9, 5, 7);
  EXPECT_EQ(Clock(), "09:05:07 ");
  EXPECT_EQ(view->timeText, "09:05:07");
  EXPECT_EQ(buffer.At(11, 0).attr, 2);
  // The last cell is the blank after the eight characters of the time; it is coloured too.
  EXPECT_EQ(buffer.At(19, 0).attr, 2);
}

TEST_F(TimeViewTest, FollowsTheSecondsAcrossMinuteHourAndDay) {
  struct Step {
    int hour, minute, second;
    const char* shown;
  };
  // clang-format off
  const Step steps[] = {
      {23, 59, 59, "23:59:59 "}, {0, 0, 0, "00:00:00 "}, {14, 30, 59, "14:30:59 "},
      {14, 31, 0, "14:31:00 "},  {14, 31, 1, "14:31:01 "},
  };
  // clang-format on
  int draws = 0;
  for (const auto& step : steps) {
    TickAt(step.hour, step.minute, step.second);
    EXPECT_EQ(Clock(), step.shown);
    // Exactly one more draw per step, even where only the seconds differ.
    EXPECT_EQ(view->draws, ++draws) << step.shown;
  }
}

TEST_F(TimeViewTest, RedrawsOncePerSecondWhateverTheNumberOfTicks) {
  for (int second = 10; second < 13; ++second) {
    // A hundred ticks in each of three seconds: 300 ticks, but 3 draws.
    for (int ms = 0; ms < 1000; ms += 10) TickAt(12, 0, second, ms);
  }
  EXPECT_EQ(view->draws, 3);
  EXPECT_EQ(Clock(), "12:00:12 ");
}

}  // namespace
