/*
 * Runs TTerminalInput on a pipe in place of a terminal: a test writes bytes or raises a signal,
 * then checks what Wait, Poll and TakeResize make of it. Each test has its own started input, with
 * output sent to /dev/null. Where something must cut a wait short, the test asks for 5000 ms and
 * has to be back in under 4000.
 */
#include "platform/input/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/input/key_codes.h"

namespace {

// A terminal input reading from a pipe that the test writes to.
class TerminalInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keys), 0);
    output = open("/dev/null", O_WRONLY);
    ASSERT_GE(output, 0);
    input = std::make_unique<TTerminalInput>(keys[0], output);
    input->Start();
  }
  void TearDown() override {
    // The input goes first, while the descriptors it was given are still open.
    input.reset();
    // The value is -1 when the test has closed the write end itself; a second close could hit an
    // unrelated descriptor.
    if (keys[1] >= 0) close(keys[1]);
    close(keys[0]);
    close(output);
  }

  void Type(const std::string& bytes) {
    ASSERT_EQ(write(keys[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Milliseconds that Wait(timeoutMs) took.
  int64_t TimedWait(int timeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    input->Wait(timeoutMs);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
  }

  int keys[2] = {-1, -1};
  int output = -1;
  std::unique_ptr<TTerminalInput> input;
};

TEST_F(TerminalInputTest, WaitWakesForInputAndPollDecodesIt) {
  TEvent event;
  EXPECT_FALSE(input->Poll(event));
  Type("\x1b[1;2D");
  EXPECT_LT(TimedWait(5000), 4000) << "input waiting must end the wait";
  ASSERT_TRUE(input->Poll(event));
  EXPECT_EQ(event.keyDown.keyCode, kbLeft);
  EXPECT_EQ(input->ShiftState(), kbLeftShift);
  EXPECT_FALSE(input->Poll(event));
}

TEST_F(TerminalInputTest, LoneEscEndsTheWaitAtItsDeadline) {
  Type("\x1b");
  TEvent event;
  EXPECT_FALSE(input->Poll(event));
  EXPECT_LT(TimedWait(5000), 4000) << "the lone Esc deadline must shorten the wait";
  // The wait may end a little early; the Esc is there once its time has come.
  for (int tries = 0; tries < 100 && !input->Poll(event); ++tries) input->Wait(50);
  EXPECT_EQ(event.what, evKeyDown);
  EXPECT_EQ(event.keyDown.keyCode, kbEsc);
}

TEST_F(TerminalInputTest, IdleWaitSleeps) {
  EXPECT_GE(TimedWait(100), 90) << "nothing to do must not end the wait early";
}

TEST_F(TerminalInputTest, AClosedTerminalEndsTheProgramAsAHangUp) {
  // With the only write end gone, a read meets end of file. This comes before the death test
  // starts its child, which would otherwise inherit an open copy.
  close(keys[1]);
  keys[1] = -1;
  // The block runs in a child process, so SIGHUP spares the test run. Reaching exit(0) means that
  // no signal came and fails the check.
  EXPECT_EXIT(
      {
        TEvent event;
        input->Poll(event);
        input->Wait(100);
        input->Poll(event);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGHUP), "");
}

TEST_F(TerminalInputTest, ResizeSignalIsTakenOnce) {
  EXPECT_FALSE(input->TakeResize());
  raise(SIGWINCH);
  raise(SIGWINCH);
  EXPECT_TRUE(input->TakeResize());
  EXPECT_FALSE(input->TakeResize());
  raise(SIGWINCH);
  // The signal is raised before the wait begins, so a resize already pending must end it too.
  EXPECT_LT(TimedWait(5000), 4000) << "a resize must end the wait";
  EXPECT_TRUE(input->TakeResize());
}

}  // namespace
