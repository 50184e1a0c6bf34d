// What the real program does with the user's saved state when things go
// wrong: a hang-up with modified texts, and a desktop save stopped by a
// file-size limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(15);

// The program run in tmux in a directory of its own, under a shell that
// reports its exit status and keeps the pane, so the terminal it leaves can
// still be read.
class SavedStateEndToEnd : public TProgramUnderEachTerm {};

TEST_P(SavedStateEndToEnd, AHangUpRescuesTheModifiedTextsAndSavesTheDesktop) {
  std::ofstream(dir / "notes.txt", std::ios::binary) << "one\r\n";
  const std::string path = (dir / "notes.txt").string();
  {
    TmuxSession tmux(Wrapped(), Options());
    ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
    ASSERT_NO_FATAL_FAILURE(EnterInTheOpenDialog(tmux, "notes.txt"));
    ASSERT_TRUE(WaitForRow(tmux, 1, " " + path + " ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendLiteral("new "));
    ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 1:5 ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"F4"}));
    ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendLiteral("draft"));
    ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 1:6 ")) << tmux.Capture();
    const pid_t program = ProgramPid(tmux);
    ASSERT_GT(program, 0);
    ASSERT_EQ(::kill(program, SIGHUP), 0);
    ASSERT_TRUE(tmux.WaitFor("[exit 129]", kPatience)) << tmux.Capture();
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  }
  EXPECT_EQ(FileBytes(dir / "notes.txt"), "one\r\n");
  EXPECT_EQ(FileBytes(dir / "notes.txt.save"), "new one\r\n");
  EXPECT_EQ(FileBytes(dir / "untitled.save"), "draft");
  EXPECT_EQ(DirectoryNames(),
            (std::vector<std::string>{"QLM.DSK", "notes.txt", "notes.txt.save", "untitled.save"}));

  // The desktop was saved as a quit saves it: the windows come back.
  TmuxSession again(Wrapped(), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(again));
  ASSERT_TRUE(WaitForRow(again, 1, " Untitled ")) << again.Capture();
  ASSERT_TRUE(again.SendKeys({"F6"}));
  ASSERT_TRUE(WaitForRow(again, 1, " " + path + " ")) << again.Capture();
}

// The terminal closed while the DOS shell runs: the text typed before it is
// still rescued once the shell has gone.
TEST_P(SavedStateEndToEnd, AHangUpDuringTheDosShellStillRescuesTheText) {
  {
    TmuxSession::Options options = Options();
    options.environment.push_back({"SHELL", "/bin/sh"});
    TmuxSession tmux(Program(), options);
    ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
    ASSERT_TRUE(tmux.SendKeys({"F4"}));
    ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendLiteral("before the shell"));
    ASSERT_TRUE(WaitForRow(tmux, 23, "╚═☼════ 1:17 ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"M-f"}));
    ASSERT_TRUE(tmux.WaitFor("DOS shell", kPatience)) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"d"}));
    ASSERT_TRUE(tmux.WaitFor("Type EXIT to return...", kPatience)) << tmux.Capture();
    // Closing the session hangs the terminal up, and waits for the program.
  }
  EXPECT_EQ(FileBytes(dir / "untitled.save"), "before the shell");
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"QLM.DSK", "untitled.save"}));
}

// A limit on the size of files (ulimit -f) makes the desktop save fail with
// the stream error instead of killing the program: the terminal is given
// back and the previous desktop file stays as it was.
TEST_P(SavedStateEndToEnd, AFileSizeLimitStopsTheDesktopSaveWithItsError) {
  {
    TmuxSession tmux(Wrapped(), Options());
    ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(tmux.SendKeys({"F4"}));
    ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
    ASSERT_TRUE(tmux.SendKeys({"M-x"}));
    ASSERT_TRUE(tmux.WaitFor("[exit 0]", kPatience)) << tmux.Capture();
  }
  const std::string saved = FileBytes(dir / "QLM.DSK");
  ASSERT_GT(saved.size(), 1100u) << "a desktop larger than the limit below";

  TmuxSession tmux(Wrapped("prlimit --fsize=1000 "), Options());
  ASSERT_NO_FATAL_FAILURE(PassTheAboutBox(tmux));
  ASSERT_TRUE(WaitForRow(tmux, 1, " Untitled ")) << tmux.Capture();
  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitFor("[exit 1]", kPatience)) << tmux.Capture();
  EXPECT_TRUE(HasLine(tmux, "Error: Cannot expand stream")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(FileBytes(dir / "QLM.DSK"), saved);
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"QLM.DSK"}));
}

INSTANTIATE_TEST_SUITE_P(Terms, SavedStateEndToEnd, TermsOfTmuxUsers(), TermTestName);

}  // namespace
