/*
 * Checks how a program is told apart from others that had its process id. The first test gives
 * fixed process status lines to the parser, which yields a start time and whether the process has
 * ended. The second takes the stamp of the test program itself, changes one part at a time, and
 * asks whether such a program runs.
 */
#include "platform/system/process_table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProcessTableTest, ReadsTheStartTimeAndTheStateOfAProcess) {
  struct Case {
    // The name in parentheses may itself hold spaces and parentheses, as in `7 (a) b) (c d) S`, so
    // fields count from the last `)`: the state is the first after it, the start time the
    // twentieth.
    const char* stat;
    bool parsed;
    uint64_t startTime;
    bool ended;
  };
  // clang-format off
  const Case cases[] = {
      {"24128 (cat) R 24126 24126 9002 0 -1 4194304 99 0 0 0 0 0 0 0 20 0 1 0 66854 3133440 374\n", true, 66854, false},
      {"7 (a) b) (c d) S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 123456789012 1 2\n",                 true, 123456789012, false},
      {"8 (gone) Z 1 8 8 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 555 0 0\n",                                true, 555, true},
      {"9 (short) S 1 9 9 0 -1 0 0 0\n",                                                             false, 0, false},
      {"10 no parentheses S 1 2 3\n",                                                                false, 0, false},
      {"11 (bad) S 1 11 11 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12x 0 0\n",                               false, 0, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    uint64_t startTime = 0;
    bool ended = false;
    ASSERT_EQ(ParseProcessStat(c.stat, startTime, ended), c.parsed) << c.stat;
    if (!c.parsed) continue;
    EXPECT_EQ(startTime, c.startTime) << c.stat;
    EXPECT_EQ(ended, c.ended) << c.stat;
  }
}

TEST(ProcessTableTest, TellsARunningProgramFromOneThatEndedOrCameLater) {
  TSystemProcessTable processes;
  const TProcessStamp self = processes.Self();
  EXPECT_EQ(self.pid, static_cast<int32_t>(::getpid()));
  EXPECT_NE(self.startTime, 0u);
  EXPECT_FALSE(self.bootId.empty());
  EXPECT_TRUE(processes.IsRunning(self));

  TProcessStamp later = self;
  // Id and boot still match, so the start time alone must give the difference away.
  later.startTime += 1;
  EXPECT_FALSE(processes.IsRunning(later)) << "the same id, given to a later program";
  TProcessStamp earlierBoot = self;
  earlierBoot.bootId = "another boot";
  EXPECT_FALSE(processes.IsRunning(earlierBoot));

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // `_exit` skips the exit handlers and buffered output that the child copied from the test
  // program.
  if (child == 0) ::_exit(0);
  const TProcessStamp childStamp{static_cast<int32_t>(child), 0, self.bootId};
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(processes.IsRunning(childStamp)) << "ended and reaped";
}

}  // namespace
