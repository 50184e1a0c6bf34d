/*
 * Replays typing against the recovery timer in simulated milliseconds, without waiting for real
 * time. A helper reports each change, asks at every millisecond whether a write is due and
 * confirms the write, which starts the timer afresh. One test compares the resulting times
 * exactly, one checks the limits over generated rhythms, and the last asks for the deadline
 * directly.
 */
#include "platform/system/recovery_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The times at which the writes happen when the changes come at `changes`
// (milliseconds, in order) and the program looks at the timer every
// millisecond, until `end`.
std::vector<int64_t> WritesFor(const std::vector<int64_t>& changes, int64_t end) {
  TRecoveryTimer timer;
  std::vector<int64_t> writes;
  size_t next = 0;
  for (int64_t now = 0; now <= end; ++now) {
    // Changes are reported before the timer is asked, so one that falls on the millisecond of a
    // write belongs to that write. The loop also takes several changes at the same time.
    while (next < changes.size() && changes[next] == now) {
      timer.NoteChange(now);
      ++next;
    }
    if (timer.Due(now)) {
      writes.push_back(now);
      timer.NoteWritten(now);
    }
  }
  return writes;
}

std::vector<int64_t> Every(int64_t stepMs, int64_t from, int64_t to) {
  std::vector<int64_t> times;
  for (int64_t t = from; t <= to; t += stepMs) times.push_back(t);
  return times;
}

TEST(RecoveryTimerTest, WritesAfterASecondOfQuietOrTwoSecondsOfTyping) {
  struct Case {
    const char* what;
    std::vector<int64_t> changes;
    std::vector<int64_t> writes;
  };
  // A write comes 1000 after the latest change but at most 2000 after the first one waiting. With
  // 0, 999 and 1998 the quiet would end at 2998, so the write comes at 2000; the change at 2500
  // then waits alone until 3500.
  const Case cases[] = {
      {"nothing changes", {}, {}},
      {"one key", {100}, {1100}},
      {"a short burst", {100, 300, 500}, {1500}},
      {"two bursts", {0, 500, 3000}, {1500, 4000}},
      {"keys just under a second apart", {0, 999, 1998, 2500}, {2000, 3500}},
      {"typing that goes on", Every(200, 0, 5800), {2000, 4200, 6400}},
  };
  for (const Case& c : cases) EXPECT_EQ(WritesFor(c.changes, 10000), c.writes) << c.what;
}

// Whatever the rhythm of the typing, every change is written within two
// seconds, and writes are at least a second apart.
TEST(RecoveryTimerTest, NoChangeWaitsOverTwoSecondsAndWritesKeepASecondApart) {
  uint32_t seed = 12345;
  for (int pattern = 0; pattern < 20; ++pattern) {
    std::vector<int64_t> changes;
    int64_t at = 0;
    for (int key = 0; key < 200; ++key) {
      seed = seed * 1103515245u + 12345u;
      // Odd patterns step by 0 to 399, too fast for a second of quiet; even ones step by up to
      // 1499, so both limits come into play.
      at += (seed >> 16) % (pattern % 2 ? 400 : 1500);
      changes.push_back(at);
    }
    // The 3000 beyond the last change leave room for its write, due within 2000.
    const std::vector<int64_t> writes = WritesFor(changes, at + 3000);
    for (size_t i = 1; i < writes.size(); ++i)
      EXPECT_GE(writes[i] - writes[i - 1], 1000) << "pattern " << pattern;
    for (int64_t change : changes) {
      // The first write at or after a change is the one that holds it.
      const auto held = std::lower_bound(writes.begin(), writes.end(), change);
      ASSERT_NE(held, writes.end()) << "pattern " << pattern << ": change at " << change;
      EXPECT_LE(*held - change, 2000) << "pattern " << pattern << ": change at " << change;
    }
  }
}

TEST(RecoveryTimerTest, HasADeadlineOnlyWhileAChangeWaits) {
  TRecoveryTimer timer;
  EXPECT_FALSE(timer.Pending());
  EXPECT_EQ(timer.Deadline(), -1);
  EXPECT_EQ(timer.MsUntilDeadline(5000), -1);
  timer.NoteChange(5000);
  EXPECT_EQ(timer.Deadline(), 6000);
  EXPECT_EQ(timer.MsUntilDeadline(5400), 600);
  // A deadline already past gives 0, since -1 means that no change waits.
  EXPECT_EQ(timer.MsUntilDeadline(7000), 0);
  timer.NoteWritten(6000);
  EXPECT_EQ(timer.Deadline(), -1);
  EXPECT_FALSE(timer.Due(100000));
}

}  // namespace
