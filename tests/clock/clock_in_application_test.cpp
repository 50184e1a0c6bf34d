/*
 * Runs a whole application with the clock in its top row and checks that idle passes keep it
 * current, even while a modal message box waits. Steps queued with platform.Then run in order
 * between the other scripted input, so they can move the clock or look at the screen while
 * RunScript is still running.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/message_box.h"
#include "tests/clock/counting_clock.h"
#include "tests/support/headless.h"

namespace {

constexpr uint16_t cmShowBox = 3000;

// The clock application with a command that opens a message box.
class TClockBoxApplication : public TClockApplication {
 public:
  void HandleEvent(TEvent& event) override {
    TClockApplication::HandleEvent(event);
    if (event.what == evCommand && event.message.command == cmShowBox) {
      // MessageBox returns when the box is closed, so the flag is true exactly while its modal
      // loop runs.
      boxOpen = true;
      MessageBox("Hello", {}, mfInformation | mfOKButton);
      boxOpen = false;
      ClearEvent(event);
    }
  }
  bool boxOpen = false;
};

class ClockInApplicationTest : public ::testing::Test {
 protected:
  ClockInApplicationTest() { platform.clock.SetTime(9, 5, 7); }
  // The clock's nine cells: eight characters of time and a trailing blank.
  std::string ClockText() const {
    std::string text;
    for (int x = 71; x < 80; ++x) text += static_cast<char>(platform.display.CharAt(x, 0));
    return text;
  }

  THeadless platform;
  TClockBoxApplication app;
};

TEST_F(ClockInApplicationTest, ShowsTheTimeInFrontOfTheMenuBarFromTheFirstIdlePass) {
  platform.Then([&] {
    EXPECT_EQ(ClockText(), "09:05:07 ");
    EXPECT_EQ(platform.AttrAt(71, 0), app.GetColor(2) & 0xFF);
    EXPECT_EQ(app.First(), app.clock);
  });
  RunScript(app, platform);
  EXPECT_EQ(app.clock->GetBounds(), TRect(71, 0, 80, 1));
}

TEST_F(ClockInApplicationTest, RedrawsOncePerSecondWhateverTheNumberOfIdlePasses) {
  int drawsAtStart = 0;
  // The first tick has already drawn by now, so later draws are counted from this baseline.
  platform.Then([&] { drawsAtStart = app.clock->draws; });
  // Forty idle passes over four seconds.
  for (int i = 0; i < 40; ++i) platform.Then([&] { platform.clock.AdvanceMs(100); });
  platform.Then([&] {
    // 40 * 100 ms is four seconds, from 09:05:07 to 09:05:11, with one draw for each new second.
    EXPECT_EQ(app.clock->draws - drawsAtStart, 4);
    EXPECT_EQ(ClockText(), "09:05:11 ");
  });
  RunScript(app, platform);
}

TEST_F(ClockInApplicationTest, TicksAcrossMidnightAndWhileAMessageBoxWaits) {
  platform.clock.SetTime(23, 59, 59);
  platform.Command(cmShowBox);
  platform.Then([&] {
    ASSERT_TRUE(app.boxOpen);
    EXPECT_EQ(ClockText(), "23:59:59 ");
    // The new time shows up at the next step, after an idle pass has ticked the clock.
    platform.clock.AdvanceMs(1000);
  });
  platform.Then([&] {
    EXPECT_TRUE(app.boxOpen);
    EXPECT_EQ(ClockText(), "00:00:00 ");
  });
  platform.Key("Enter");
  platform.Then([&] { EXPECT_FALSE(app.boxOpen); });
  RunScript(app, platform);
}

}  // namespace
