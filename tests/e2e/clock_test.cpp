#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// The clock's cells on the top row: the time in columns 71 to 78, a blank in 79.
constexpr size_t kClockColumn = 71;
constexpr size_t kClockWidth = 8;

// Runs the real program in tmux, in a directory of its own holding the
// smallest desktop file.
class ClockEndToEnd : public TProgramUnderEachTerm {
 protected:
  static std::string TopRow(const std::string& screen) {
    return screen.substr(0, screen.find('\n'));
  }
  static std::string ClockText(const std::string& screen) {
    const std::string row = TopRow(screen);
    return row.size() >= kClockColumn + kClockWidth ? row.substr(kClockColumn, kClockWidth) : "";
  }
};

// Seconds since midnight of a "hh:mm:ss" text, or -1 when it is no such text.
int SecondsOfDay(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return -1;
  for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) {
    if (text[i] < '0' || text[i] > '9') return -1;
  }
  const int hour = std::stoi(text.substr(0, 2));
  const int minute = std::stoi(text.substr(3, 2));
  const int second = std::stoi(text.substr(6, 2));
  if (hour > 23 || minute > 59 || second > 59) return -1;
  return hour * 3600 + minute * 60 + second;
}

int LocalSecondsOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// How far apart two times of day are, across midnight too.
int SecondsApart(int a, int b) {
  const int d = (a - b + 86400) % 86400;
  return std::min(d, 86400 - d);
}

TEST_P(ClockEndToEnd, ShowsTheTimeOfDayInTheTopRightCornerAndChangesEverySecond) {
  TmuxSession tmux(Wrapped(), Options());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("Quillmar.")) << tmux.Capture();

  // The clock runs while the modal About box waits.
  std::string under = ClockText(tmux.Capture());
  ASSERT_GE(SecondsOfDay(under), 0) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitFor([&](const std::string& s) { return ClockText(s) != under; },
                           std::chrono::milliseconds(1500)))
      << tmux.Capture();

  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([](const std::string& s) {
    return s.find("Quillmar.") == std::string::npos;
  })) << tmux.Capture();

  const std::string screen = tmux.Capture();
  const std::string row = TopRow(screen);
  ASSERT_EQ(row.size(), 80u) << screen;
  const std::string shown = ClockText(screen);
  const int shownSeconds = SecondsOfDay(shown);
  ASSERT_GE(shownSeconds, 0) << "top row: [" << row << "]";
  EXPECT_LE(SecondsApart(shownSeconds, LocalSecondsOfDay()), 2) << shown;
  EXPECT_EQ(row[kClockColumn - 1], ' ') << row;
  EXPECT_EQ(row[kClockColumn + kClockWidth], ' ') << row;
  EXPECT_NE(row.find("File  Edit  Search  Tools  Window  General"), std::string::npos) << row;

  // Once the clock has stepped, the next step follows about a second later,
  // by exactly one second.
  std::string first;
  ASSERT_TRUE(tmux.WaitFor(
      [&](const std::string& s) {
        first = ClockText(s);
        return first != shown;
      },
      std::chrono::milliseconds(1500)))
      << tmux.Capture();
  std::string second;
  ASSERT_TRUE(tmux.WaitFor(
      [&](const std::string& s) {
        second = ClockText(s);
        return second != first;
      },
      std::chrono::milliseconds(1500)))
      << tmux.Capture();
  EXPECT_EQ(SecondsApart(SecondsOfDay(second), SecondsOfDay(first)), 1)
      << first << " then " << second;

  tmux.SendKeys({"M-x"});
  EXPECT_TRUE(tmux.WaitFor("[exit 0]")) << tmux.Capture();
}

INSTANTIATE_TEST_SUITE_P(Terms, ClockEndToEnd, TermsOfTmuxUsers(), TermTestName);

}  // namespace
